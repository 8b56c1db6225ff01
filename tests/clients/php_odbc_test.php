<?php
// PHP's odbc extension on the driver through unixODBC, as a PHP program uses
// it: odbc_prepare/odbc_execute, values as PHP strings, odbc_tables and
// odbc_columns, long text, intervals and arrays as text, ten thousand rows.
// Run with the driver's private data source QvDemo (scripts/with-demo-dsn).

require __DIR__ . '/php_checks.php';

function all_rows($result): array
{
    $rows = [];
    while ($row = odbc_fetch_array($result))
        $rows[] = $row;
    return $rows;
}

$c = odbc_connect('QvDemo', '', '');
check($c !== false, 'connects');

// PHP is an ODBC 2 application: dates and timestamps have ODBC 2's codes,
// SQL_DATE (9) and SQL_TIMESTAMP (11), in every catalog.
part('type listing', function () use ($c) {
    $types = array_column(all_rows(odbc_gettypeinfo($c)), 'DATA_TYPE', 'TYPE_NAME');
    foreach (['INTEGER' => 4, 'DOUBLE PRECISION' => 8, 'CHARACTER VARYING' => 12, 'DATE' => 9,
              'TIMESTAMP' => 11] as $name => $code)
        check(($types[$name] ?? null) === (string)$code, "type $name", $types[$name] ?? null);
    foreach ([SQL_DATE => 'DATE', SQL_TIMESTAMP => 'TIMESTAMP'] as $code => $name) {
        $listed = all_rows(odbc_gettypeinfo($c, $code));
        check(($listed[0]['TYPE_NAME'] ?? null) === $name, "type info of $code", $listed);
        check(array_unique(array_column($listed, 'DATA_TYPE')) === [(string)$code],
              "type info of $code lists its code", array_column($listed, 'DATA_TYPE'));
    }
});

odbc_exec($c, 'create table php_values (id integer primary key, amount decimal(12, 2),'
              . ' big bigint, ratio double, note varchar(200), noted date,'
              . ' stamp timestamp(3), at time)');

$rows = [
    ['1', '1234.56', '9007199254740993', '0.125', 'plain ASCII', '2024-02-29',
     '2024-02-29 13:45:30.125', '13:45:30'],
    ['2', '-0.05', '-42', '1.0E300', 'Grüße, Ελλάδα, 日本語', '1999-12-31',
     '1999-12-31 23:59:59.999', '00:00:00'],
    ['3', '99999.99', '0', '-2.5E-300', 'clef 𝄞, smile 😀', '2000-01-01',
     '2000-01-01 00:00:00', '23:59:59'],
    ['4', null, null, null, null, null, null, null],
];

part('prepared inserts', function () use ($c, $rows) {
    $insert = odbc_prepare($c, 'insert into php_values values (?, ?, ?, ?, ?, ?, ?, ?)');
    foreach ($rows as $row)
        check(odbc_execute($insert, $row), "insert {$row[0]}");
    // The client counts no rows.
    check(odbc_num_rows($insert) === -1, 'no row count', odbc_num_rows($insert));
});

part('values read back', function () use ($c, $rows) {
    $result = odbc_exec($c, 'select id, amount, big, note from php_values order by id');
    // Decimals and bigints are doubles with their exact text.
    $types = [];
    for ($i = 1; $i <= 4; $i++)
        $types[] = odbc_field_type($result, $i);
    check($types === ['INTEGER', 'DECIMAL', 'BIGINT', 'CHARACTER VARYING'], 'type names', $types);
    $read = all_rows($result);
    check(count($read) === 4, 'four rows', count($read));
    foreach ($rows as $i => $row) {
        $got = array_values($read[$i] ?? []);
        check($got === [$row[0], $row[1], $row[2], $row[4]], "row {$row[0]}", $got);
    }
    $find = odbc_prepare($c, 'select id from php_values where note = ?');
    odbc_execute($find, [$rows[2][4]]);
    check(odbc_result($find, 1) === '3', 'text parameter finds its row');
});

part('dates and doubles as text', function () use ($c, $rows) {
    $read = all_rows(odbc_exec($c, 'select ratio, noted, stamp, at from php_values order by id'));
    foreach ($rows as $i => $row) {
        $got = array_values($read[$i]);
        check($got[0] === null ? $row[3] === null : (float)$got[0] === (float)$row[3],
              "double of {$row[0]}", $got[0]);
        // A time is text, in ODBC's text form.
        check(array_slice($got, 1) === [$row[5], $row[6], $row[7]], "date, timestamp, time of {$row[0]}",
              $got);
    }
});

part('catalog', function () use ($c) {
    $tables = all_rows(odbc_tables($c, null, null, 'php_values', 'TABLE'));
    check(count($tables) === 1 && $tables[0]['TABLE_NAME'] === 'php_values', 'odbc_tables',
          $tables);
    $columns = all_rows(odbc_columns($c, null, null, 'php_values'));
    check(array_column($columns, 'COLUMN_NAME') ===
          ['id', 'amount', 'big', 'ratio', 'note', 'noted', 'stamp', 'at'], 'odbc_columns names',
          array_column($columns, 'COLUMN_NAME'));
    check(array_column($columns, 'DATA_TYPE') === ['4', '8', '8', '8', '12', '9', '11', '12'],
          'odbc_columns types', array_column($columns, 'DATA_TYPE'));
    // ODBC 2 has no date-time subcodes: SQL_DATA_TYPE is the type's own code.
    check(array_column($columns, 'SQL_DATA_TYPE') === ['4', '8', '8', '8', '12', '9', '11', '12'],
          'odbc_columns SQL_DATA_TYPE', array_column($columns, 'SQL_DATA_TYPE'));
    check(array_column($columns, 'SQL_DATETIME_SUB') === array_fill(0, 8, null),
          'odbc_columns SQL_DATETIME_SUB', array_column($columns, 'SQL_DATETIME_SUB'));
    $keys = all_rows(odbc_primarykeys($c, null, '', 'php_values'));
    check(array_column($keys, 'COLUMN_NAME') === ['id'], 'odbc_primarykeys', $keys);
});

part('missing table', function () use ($c) {
    check(@odbc_exec($c, 'select * from php_nosuch') === false, 'fails');
    // PHP declares itself an ODBC 2 application: unixODBC answers 42S02 as S0002.
    check(odbc_error($c) === 'S0002', 'state', odbc_error($c));
    check(str_contains(odbc_errormsg($c), 'php_nosuch'), 'message names the table');
});

part('long text', function () use ($c) {
    $text = str_repeat('x€𝄞', 2500);
    odbc_exec($c, 'create table php_long (id integer, body varchar(10000))');
    odbc_execute(odbc_prepare($c, 'insert into php_long values (1, ?)'), [$text]);
    // The column's octet length gives room for the whole value.
    $result = odbc_exec($c, 'select body from php_long');
    check(odbc_fetch_row($result), 'a row');
    check(odbc_result($result, 1) === $text, 'whole');
    odbc_exec($c, 'drop table php_long');
});

part('intervals and arrays as whole text', function () use ($c) {
    // The extension sizes its buffer from the column's described length:
    // each longest value must arrive whole, not cut and padded with garbage.
    $columns = [
        ['interval year', "INTERVAL '-99' YEAR", "INTERVAL '-99' YEAR"],
        ['interval day to second', "INTERVAL '-99 23:59:59.999999' DAY TO SECOND",
         "INTERVAL '-99 23:59:59.999999' DAY TO SECOND"],
        ['interval day(5) to second(9)', "INTERVAL '-99999 23:59:59.999999999' DAY(5) TO SECOND(9)",
         "INTERVAL '-99999 23:59:59.999999999' DAY TO SECOND"],
        ['integer array[3]', 'ARRAY[-2147483648, -2147483648, -2147483648]',
         '[-2147483648, -2147483648, -2147483648]'],
        ['character varying(5) array[2]', "ARRAY['abcde', 'fghij']", '[abcde, fghij]'],
    ];
    $definitions = $literals = [];
    foreach ($columns as $i => [$type, $literal])
        [$definitions[], $literals[]] = ["c$i $type", $literal];
    odbc_exec($c, 'create table php_texts (' . implode(', ', $definitions) . ')');
    odbc_exec($c, 'insert into php_texts values (' . implode(', ', $literals) . ')');
    $row = odbc_fetch_array(odbc_exec($c, 'select * from php_texts'));
    foreach ($columns as $i => [$type, , $text])
        check(($row["c$i"] ?? null) === $text, $type, $row["c$i"] ?? null);
    odbc_exec($c, 'drop table php_texts');
});

part('ten thousand rows', function () use ($c) {
    $result = odbc_exec($c, 'select "X", \'row \' || "X" from system_range(1, 10000)');
    $count = $sum = 0;
    $last = null;
    while (odbc_fetch_row($result)) {
        $count++;
        $sum += (int)odbc_result($result, 1);
        $last = odbc_result($result, 2);
    }
    check($count === 10000, 'every row', $count);
    check($sum === 10000 * 10001 / 2, 'every value', $sum);
    check($last === 'row 10000', 'in order', $last);
});

part('forward only', function () use ($c) {
    // The cursor reads forward only and says so: odbc_fetch_row with a row
    // number reads the next row instead of positioning.
    $result = odbc_exec($c, 'select "X" from system_range(1, 5)');
    check(odbc_fetch_row($result, 3) && odbc_result($result, 1) === '1', 'row 3 asked, first read');
    check(odbc_fetch_row($result, 1) && odbc_result($result, 1) === '2', 'row 1 asked, next read');
});

part('each statement commits', function () use ($c) {
    // Switching autocommit off answers 01S02 and autocommit stays on.
    @odbc_autocommit($c, false);
    check(odbc_autocommit($c) === 1, 'autocommit stays on', odbc_autocommit($c));
    odbc_exec($c, 'create table php_commits (id integer)');
    odbc_exec($c, 'insert into php_commits values (1)');
    check(odbc_rollback($c), 'rollback answers success');
    check(odbc_result(odbc_exec($c, 'select count(*) from php_commits'), 1) === '1',
          'and undoes nothing');
});

odbc_exec($c, 'drop table php_values');
odbc_close($c);
finish();
