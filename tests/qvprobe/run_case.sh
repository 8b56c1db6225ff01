#!/usr/bin/env bash
# Runs one case of the test console against the demo database, with standard
# input closed, and checks its exit code and output.
# Usage: run_case.sh <qvprobe> <libqvodbc.so> <case>
set -uo pipefail
qvprobe=$1 driver=$2 case=$3
root=$(cd "$(dirname "$0")/../.." && pwd)

# Runs qvprobe with the given arguments in the private data-source set-up.
probe() {
  output=$("$root/scripts/with-demo-dsn" "$driver" "$qvprobe" "$@" <&- 2>&1)
  code=$?
  echo "$output"
}
fail() { echo "FAILED: $*"; exit 1; }
expect_code() { [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"; }
expect() { [[ "$output" == *"$1"* ]] || fail "no text: $1"; }
expect_not() { [[ "$output" != *"$1"* ]] || fail "text that should not be there: $1"; }

case $case in
usage)
  probe
  expect_code 1
  [ "$(head -n 3 <<<"$output")" = $'Korrin for ODBC Test Tool\n\nUsage: ' ] ||
    fail "the banner and the usage text come first"
  expect $'\tqvprobeA Orvex_QV_ODBC -s "select * from kkorg620 where company_nr=0" 10'
  expect_not "Press ENTER"
  ;;
refused-login)
  # With a host the login goes to the database (without one the stand-in
  # opens the demo database as it is): the operating-system user and pass
  # phrase given on the command line, which the demo database refuses.
  probe QvDemo -b -P TovoLogin -H localhost -O 0 -u demo -w Not-The-Pass-Phrase-4711
  expect_code 1
  expect "SQLDriverConnect failed"
  # The failure is followed by the diagnostic record that the Driver Manager reports.
  grep -A1 -xF "SQLDriverConnect failed" <<<"$output" | tail -n 1 |
    grep -qE '^28000 \(.+\) -?[0-9]+$' || fail "no refused login (28000) after the failure"
  expect "Test FAILED: "
  expect_not "Not-The-Pass-Phrase-4711"
  expect_not "Press ENTER"
  ;;
default)
  probe QvDemo -d "select 1"
  expect_code 0
  expect_not "Execute Query"
  ;;
information)
  # The battery's information test, as far as it goes: the answers of the
  # driver and the Driver Manager, by name, and every Y/N answer Y or N.
  probe QvDemo -b
  section=$(sed -n '/^Test Info:/,/^OK$/p' <<<"$output")
  [ "$(tail -n 1 <<<"$section")" = "OK" ] || fail "the information test did not end with OK"
  output=$section
  expect $'\tSQL_API_SQLGETINFO             (  45): yes'
  expect $'\tSQL_DRIVER_VER                       = \'10.05.3113\''
  expect $'\tSQL_DRIVER_ODBC_VER                  = \'03.50\''
  expect $'\tSQL_DBMS_NAME                        = \'H2\''
  expect $'\tSQL_TXN_CAPABLE                      = SQL_TC_NONE'
  expect $'\tSQL_SCROLL_OPTIONS                   = SQL_SO_FORWARD_ONLY'
  expect $'\tSQL_FORWARD_ONLY_CURSOR_ATTRIBUTES1  = SQL_CA1_NEXT SQL_CA1_POS_POSITION'
  expect $'\tSQL_STATIC_CURSOR_ATTRIBUTES1        = -'
  expect $'\tSQL_NULL_COLLATION                   = SQL_NC_LOW'
  expect_not "Error: SQLGetInfo"
  [ "$(grep -c $'^\tSQL_[A-Z0-9_]* *=' <<<"$section")" -ge 165 ] || fail "fewer than 165 items"
  ;;
battery)
  # Every test of the battery against the demo database, ending with the
  # verdict; the unknown table is the one error it expects.
  probe QvDemo -b
  expect_code 0
  for section in "Test Connect: OK" "Test Info:" "Test MetaData:" "Test Queries:" \
                 "Test Parameter Queries:" "Test Multithreaded:" "Test Errors:"; do
    expect "$section"
  done
  expect "SQLExecDirect failed as expected"
  expect $'\n42S02 ('
  [ "$(tail -n 1 <<<"$output")" = "Test succeeded, no errors found" ] ||
    fail "the battery did not end with its success line"
  expect_not "Press ENTER"
  ;;
company-listing)
  # The default test without a query lists the demo companies, then asks for
  # the key press that closed standard input answers at once.
  probe QvDemo -d
  expect_code 0
  expect "Connection succesful"
  for company in 100 200 300; do expect "company = $company"; done
  expect "name=Demo Company Europe"
  ;;
timed-query)
  # One query run ten times: a timing line per run, the total, no prompt.
  probe QvDemo -s "select * from kkorg610 where company_nr=0" 10
  expect_code 0
  [ "$(grep -cE '^[0-9]+;4; *[0-9]+\.[0-9]+$' <<<"$output")" -eq 10 ] ||
    fail "not ten timing lines of four rows"
  expect "Query returns 10 x 4 rows in"
  expect "Test succeeded, no errors found"
  expect_not "Press ENTER"
  ;;
*)
  fail "unknown case $case"
  ;;
esac
echo "passed"
