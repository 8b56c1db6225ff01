<?php
// PHP's odbc extension in the locale of a container or service (LC_ALL=C) and
// under a German LANG: connecting leaves PHP's locale and its number
// formatting as they were, and text with characters beyond ASCII is stored
// and read back as written, in a statement's text and as a parameter; bytes
// that are no text in the locale's code set are refused.
// Run with the driver's private data source QvDemo (scripts/with-demo-dsn).

require __DIR__ . '/php_checks.php';

$before = [setlocale(LC_ALL, 0), sprintf('%.2f', 3.14)];
$c = odbc_connect('QvDemo', '', '');
check($c !== false, 'connects');

part('locale kept', function () use ($before) {
    $after = [setlocale(LC_ALL, 0), sprintf('%.2f', 3.14)];
    check($after === $before, 'locale and number formatting as before connecting', $after);
    check($after[1] === '3.14', 'a decimal point', $after[1]);
});

part('text beyond ASCII', function () use ($c) {
    // unixODBC widens a statement's text to UCS-2: a character beyond the
    // BMP goes as a parameter only.
    $cases = ['literal' => [1, "h\u{e9}llo \u{2603}", 7],
              'parameter' => [2, "h\u{e9}llo \u{2603} \u{1F600}", 10]];  // an emoji is two units
    odbc_exec($c, 'create table php_locale (id integer, t varchar(40))');
    try {
        odbc_exec($c, "insert into php_locale values (1, '{$cases['literal'][1]}')");
        odbc_execute(odbc_prepare($c, 'insert into php_locale values (2, ?)'), [$cases['parameter'][1]]);
        $result = odbc_exec($c, 'select id, t, char_length(t) from php_locale order by id');
        foreach ($cases as $how => [$id, $text, $units]) {
            $row = odbc_fetch_array($result);
            check(($row['id'] ?? null) === (string)$id, "row of the $how", $row);
            check(($row['t'] ?? null) === $text, "text of the $how read back", bin2hex($row['t'] ?? ''));
            check((int)($row['CHAR_LENGTH(t)'] ?? 0) === $units, "characters of the $how stored", $row);
        }
    } finally {
        odbc_exec($c, 'drop table php_locale');
    }
});

part('text in another code set', function () use ($c) {
    // A script saved in Latin-1 hands over Latin-1 bytes, which are no UTF-8:
    // refused, and nothing stored, rather than stored with a '?' each.
    odbc_exec($c, 'create table php_latin1 (id integer, t varchar(40))');
    try {
        $insert = odbc_prepare($c, 'insert into php_latin1 values (1, ?)');
        check(@odbc_execute($insert, ["Gr\xFC\xDFe"]) === false, 'refused');
        check(odbc_error($c) === '22021', 'state', odbc_error($c));
        check(str_contains(odbc_errormsg($c), 'byte offset 2'), 'message names the byte',
              odbc_errormsg($c));
        $row = odbc_fetch_array(odbc_exec($c, 'select count(*) as n from php_latin1'));
        check(($row['N'] ?? $row['n'] ?? null) === '0', 'nothing stored', $row);
    } finally {
        odbc_exec($c, 'drop table php_latin1');
    }
});

finish();
