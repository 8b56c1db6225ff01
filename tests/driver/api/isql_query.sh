#!/usr/bin/env bash
# unixODBC's isql runs a query through the built driver and prints its rows.
# Usage: isql_query.sh <path of libqvodbc.so>
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)

query="select comp, cnam, ccur from kkorg610 where company_nr = 0 order by comp"
output=$(echo "$query" | "$root/scripts/with-demo-dsn" "$1" isql -v -b QvDemo 2>&1) || {
  echo "isql failed:"; echo "$output"; exit 1
}
echo "$output"
for expected in "Demo Company Europe" "Demo Company Africa" "ZAR" "4 rows fetched"; do
  grep -q "$expected" <<<"$output" || { echo "isql did not print: $expected"; exit 1; }
done
