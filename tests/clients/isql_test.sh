#!/usr/bin/env bash
# unixODBC's consoles on the driver: isql (narrow, as an ODBC 2 application
# without -3), whose statements unixODBC widens from the locale's code set
# (UTF-8 here), and iusql, which widens each byte by itself. Each runs a
# batch of statements and prints the rows delimited. Stored text is checked
# with ASCII answers (lengths, character codes): read back through the same
# console, a changed text would look the same.
# Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
set -uo pipefail

# isql keeps what it was typed in $HOME/.isql_history: a home of the test's own.
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT

failures=0
check() {  # name, expected text, output
  if ! grep -qF -- "$2" <<<"$3"; then
    failures=$((failures + 1))
    echo "FAIL: $1: no line with: $2"
    echo "$3" | head -20
  fi
}
part() {  # name
  echo "part: $1"
}

if part "connects as an ODBC 2 application"; then
  out=$(echo quit | isql -v QvDemo 2>&1)
  check "connect" "Connected!" "$out"
fi

if part "query"; then
  out=$(echo "select comp, cnam, ccur from kkorg610 where company_nr = 0 order by comp" |
        isql -v -b QvDemo 2>&1)
  for expected in "Demo Company Europe" "Demo Company Africa" "ZAR" "4 rows fetched" \
                  "SQLRowCount returns -1"; do
    check "query" "$expected" "$out"
  done
fi

# Each console is a process of its own with its own in-memory database: the
# table lives for one session.
session=$(isql -v -b -d'|' QvDemo 2>&1 <<'SQL'
create table isql_values (id integer primary key, amount decimal(12, 2), ratio double, note varchar(200), noted date, stamp timestamp(3))
insert into isql_values values (1, 1234.56, 0.125, 'Grüße, Ελλάδα, 日本語', DATE '2024-02-29', TIMESTAMP '2024-02-29 13:45:30.125')
insert into isql_values values (2, -0.05, -2.5, 'plain', {d '1999-12-31'}, {ts '1999-12-31 23:59:59.5'})
insert into isql_values values (3, null, null, null, null, null)
select id, amount, ratio, note from isql_values order by id
select id, noted, stamp from isql_values order by id
select 'stored', id, char_length(note), ascii(substring(note, 3, 1)), ascii(substring(note, 18, 1)) from isql_values where id = 1
help
help isql_values
SQL
)

if part "values read back"; then
  check "values" "1|1234.56|0.125|Grüße, Ελλάδα, 日本語" "$session"
  check "characters stored" "stored|1|18|252|35486" "$session"
  check "values" "2|-0.05|-2.5|plain" "$session"
  check "nulls" "3|||" "$session"
fi

if part "dates and timestamps as text"; then
  check "dates" "1|2024-02-29|2024-02-29 13:45:30.125" "$session"
  check "dates" "2|1999-12-31|1999-12-31 23:59:59.5" "$session"
fi

if part "catalog"; then
  check "tables" "|isql_values|TABLE|" "$session"
  check "columns" "|isql_values|amount|8|DECIMAL|" "$session"
  # Without -3 the console is an ODBC 2 application, with ODBC 2's date and
  # timestamp codes (SQL_DATE 9, SQL_TIMESTAMP 11); with -3 ODBC 3's.
  check "ODBC 2 columns" "|isql_values|noted|9|DATE|10||0||1|||9|||" "$session"
  check "ODBC 2 columns" "|isql_values|stamp|11|TIMESTAMP|23||3||1|||11|||" "$session"
  out=$(isql -v -b -3 -d'|' QvDemo 2>&1 <<'SQL'
create table isql_dates (noted date, stamp timestamp(3))
help isql_dates
SQL
)
  check "ODBC 3 columns" "|isql_dates|noted|91|DATE|10||0||1|||9|1|" "$out"
  check "ODBC 3 columns" "|isql_dates|stamp|93|TIMESTAMP|23||3||1|||9|3|" "$out"
fi

if part "missing table"; then
  # isql without -3 is an ODBC 2 application: unixODBC answers 42S02 as S0002.
  out=$(echo "select * from isql_nosuch" | isql -v -b QvDemo 2>&1)
  check "ODBC 2 state" "[S0002]" "$out"
  out=$(echo "select * from isql_nosuch" | isql -v -b -3 QvDemo 2>&1)
  check "ODBC 3 state" "[42S02]" "$out"
  check "message" "isql_nosuch" "$out"
fi

# What applications meet in unixODBC itself, as the README tells them: a
# character beyond the Basic Multilingual Plane in isql's statement makes
# unixODBC widen every byte of that statement, and iusql widens every byte
# of any statement, sign-extended. The driver never sees the bytes.
if part "statement text beyond the Basic Multilingual Plane"; then
  out=$(isql -v -b -d'|' QvDemo 2>&1 <<'SQL'
select 'kept', char_length('Grüße ok'), ascii(substring('Grüße ok', 3, 1))
select 'widened', char_length('Grüße 😀 ok'), ascii(substring('Grüße 😀 ok', 3, 1))
SQL
)
  check "without" "kept|8|252" "$out"
  check "with" "widened|15|195" "$out"
  out=$(echo "select 'iusql', char_length('Grüße'), ascii(substring('Grüße', 3, 1))" |
        iusql -v -b -d'|' QvDemo 2>&1)
  check "iusql" "iusql|7|65475" "$out"
fi

if part "ten thousand rows"; then
  out=$(echo 'select "X" from system_range(1, 10000)' | isql -v -b -3 -d'|' QvDemo 2>&1)
  lines=$(wc -l <<<"$out")
  [ "$lines" -eq 10000 ] || { failures=$((failures + 1)); echo "FAIL: $lines lines"; }
  [ "$(tail -1 <<<"$out")" = 10000 ] || { failures=$((failures + 1)); echo "FAIL: last row"; }
fi

[ "$failures" -eq 0 ] && echo "all passed" || echo "$failures failed"
exit $((failures > 0))
