#!/usr/bin/env bash
# unixODBC's isql connects to a data source of the built driver and quits.
# Usage: isql_connect.sh <path of libqvodbc.so>
set -euo pipefail
driver=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cat >"$dir/odbcinst.ini" <<EOF
[Orvex QV ODBC Driver]
Driver=$driver
EOF
cat >"$dir/odbc.ini" <<EOF
[ODBC Data Sources]
QvDemo=Orvex QV ODBC Driver

[QvDemo]
Driver=Orvex QV ODBC Driver
EOF
export ODBCSYSINI=$dir ODBCINSTINI=odbcinst.ini ODBCINI=$dir/odbc.ini

output=$(echo quit | isql -v QvDemo 2>&1) || {
  echo "isql failed:"; echo "$output"; exit 1
}
echo "$output"
grep -q "Connected!" <<<"$output" || { echo "isql did not report a connection"; exit 1; }
