#!/usr/bin/env bash
# unixODBC's isql connects to a data source of the built driver and quits.
# Without -3 isql declares itself an ODBC 2 application.
# Usage: isql_connect.sh <path of libqvodbc.so>
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)

output=$(echo quit | "$root/scripts/with-demo-dsn" "$1" isql -v QvDemo 2>&1) || {
  echo "isql failed:"; echo "$output"; exit 1
}
echo "$output"
grep -q "Connected!" <<<"$output" || { echo "isql did not report a connection"; exit 1; }
