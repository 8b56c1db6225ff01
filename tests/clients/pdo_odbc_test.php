<?php
// PHP's PDO with pdo_odbc on the driver through unixODBC, as a PHP program
// uses it: the DSN "odbc:QvDemo", prepared statements with bindValue and
// execute arrays, NULLs, a PARAM_LOB stream, long text read back in pieces,
// and errorInfo.
// Run with the driver's private data source QvDemo (scripts/with-demo-dsn).

require __DIR__ . '/php_checks.php';

// PDO asks unixODBC for its cursor library wherever the driver's cursor only
// reads forward, and unixODBC 2.3.11 then hands the driver the cursor
// library's own handles. The driver refuses them (SQL_INVALID_HANDLE) instead
// of taking them for its own: with PDO's defaults every call that reaches it
// fails, without a state (there is no handle to keep one on), and the
// process goes on.
part('defaults: calls fail, nothing ends the process', function () {
    $pdo = new PDO('odbc:QvDemo');
    check($pdo->getAttribute(PDO::ATTR_ERRMODE) === PDO::ERRMODE_EXCEPTION,
          'exceptions are the default error mode');
    $calls = ['query' => fn() => $pdo->query('select 1'),
              'prepare' => fn() => $pdo->prepare('select 1'),
              'exec' => fn() => $pdo->exec('create table pdo_never (id integer)'),
              'server information' => fn() => $pdo->getAttribute(PDO::ATTR_SERVER_INFO)];
    foreach ($calls as $name => $call) {
        check($call() === false, "$name fails");
        check($pdo->errorInfo() === ['00000', null, null], "$name leaves no state",
              $pdo->errorInfo());
    }
});

// The driver's own cursor serves every statement: what this README tells PDO
// users to ask for.
$pdo = new PDO('odbc:QvDemo', null, null,
               [PDO::ODBC_ATTR_USE_CURSOR_LIBRARY => PDO::ODBC_SQL_USE_DRIVER]);

part('server information', function () use ($pdo) {
    check($pdo->getAttribute(PDO::ATTR_SERVER_INFO) === 'H2', 'DBMS name',
          $pdo->getAttribute(PDO::ATTR_SERVER_INFO));
    $one = $pdo->query('select 1')->fetchColumn();
    check($one === '1', 'select 1', $one);
});

$pdo->exec('create table pdo_values (id integer primary key, amount decimal(12, 2),'
           . ' ratio double, note varchar(120000), noted date, stamp timestamp(3))');

// Values as PHP hands them over and reads them back: text. Decimals and
// doubles keep their exact text; dates and timestamps read in ODBC's forms.
// 19,001 bytes: every letter after the first is two bytes and starts at an
// odd byte, so each border of PDO's 8192-byte pieces cuts one in two.
$accented = 'x' . str_repeat('àéîõü', 1900);
$rows = [
    'plain' => ['1', '1234.56', '0.125', 'plain ASCII', '2024-02-29', '2024-02-29 13:45:30.125'],
    'non-ASCII' => ['2', '-0.05', '1.0E300', 'Grüße, Ελλάδα, 日本語', '1999-12-31',
                    '1999-12-31 23:59:59.999'],
    'emoji' => ['3', '99999.99', '-2.5E-300', 'clef 𝄞, smile 😀', '2000-01-01',
                '2000-01-01 00:00:00'],
    // Longer than PDO's bound column buffers (255 bytes): read in pieces.
    '300 bytes' => ['4', '0.00', '0.0', str_repeat('é', 100) . str_repeat('x', 100), '1970-01-01',
                    '1970-01-01 00:00:00.001'],
    '100 KB' => ['5', '-99999.99', '3.5', str_repeat('Grüße 😀 ', 8000), '9999-12-31',
                 '9999-12-31 23:59:59.999'],
    'NULLs' => ['6', null, null, null, null, null],
];

part('inserts with execute arrays', function () use ($pdo, $rows) {
    $insert = $pdo->prepare('insert into pdo_values values (?, ?, ?, ?, ?, ?)');
    foreach (['plain', 'non-ASCII', 'emoji'] as $name)
        check($insert->execute($rows[$name]), "insert $name");
});

part('inserts with bindValue', function () use ($pdo, $rows) {
    $insert = $pdo->prepare('insert into pdo_values (id, amount, ratio, note, noted, stamp)'
                            . ' values (:id, :amount, :ratio, :note, :noted, :stamp)');
    foreach (['300 bytes', '100 KB', 'NULLs'] as $name) {
        [$id, $amount, $ratio, $note, $noted, $stamp] = $rows[$name];
        $insert->bindValue(':id', (int)$id, PDO::PARAM_INT);
        foreach (['amount' => $amount, 'ratio' => $ratio, 'note' => $note, 'noted' => $noted,
                  'stamp' => $stamp] as $key => $value)
            $insert->bindValue(":$key", $value, $value === null ? PDO::PARAM_NULL : PDO::PARAM_STR);
        check($insert->execute(), "insert $name");
    }
});

part('values read back', function () use ($pdo, $rows) {
    $read = $pdo->query('select id, amount, ratio, note, noted, stamp from pdo_values order by id')
                ->fetchAll(PDO::FETCH_NUM);
    check(count($read) === count($rows), 'every row', count($read));
    foreach (array_values($rows) as $i => $row) {
        $name = array_keys($rows)[$i];
        $got = $read[$i] ?? [];
        check(($got[0] ?? null) === $row[0], "id of $name", $got[0] ?? null);
        check(($got[1] ?? null) === $row[1], "decimal of $name", $got[1] ?? null);
        $ratio = $got[2] ?? null;
        check($row[2] === null ? $ratio === null : (float)$ratio === (float)$row[2],
              "double of $name", $ratio);
        $note = $got[3] ?? null;
        check($note === $row[3], "text of $name",
              is_string($note) && strlen($note) > 80
                  ? strlen($note) . ' bytes, from byte ' . strspn($note ^ $row[3], "\0") . ' on differing'
                  : $note);
        check(($got[4] ?? null) === $row[4], "date of $name", $got[4] ?? null);
        check(($got[5] ?? null) === $row[5], "timestamp of $name", $got[5] ?? null);
    }
});

part('text parameter finds its row', function () use ($pdo, $rows) {
    $find = $pdo->prepare('select id from pdo_values where note = ?');
    foreach (['non-ASCII', 'emoji', '300 bytes'] as $name) {
        $find->execute([$rows[$name][3]]);
        check($find->fetchColumn() === $rows[$name][0], "finds $name");
    }
    $find->execute([null]);
    check($find->fetchColumn() === false, 'NULL equals nothing');
});

// PDO sends a stream in pieces of 8192 bytes through SQLPutData: letters of
// two bytes fall across the pieces' borders.
part('PARAM_LOB stream of accented text', function () use ($pdo, $accented) {
    $stream = fopen('php://memory', 'w+b');
    fwrite($stream, $accented);
    rewind($stream);
    $insert = $pdo->prepare('insert into pdo_values (id, note) values (7, ?)');
    $insert->bindParam(1, $stream, PDO::PARAM_LOB);
    check($insert->execute(), 'insert');
    $note = $pdo->query('select note from pdo_values where id = 7')->fetchColumn();
    check($note === $accented, 'read back whole',
          is_string($note) ? strlen($note) . ' bytes, from byte '
                             . strspn($note ^ $accented, "\0") . ' on differing' : $note);
});

// An empty stream gets no piece at all, and unixODBC refuses the
// SQLParamData that follows (ODBC asks for one SQLPutData at least); an
// empty string bound as PARAM_LOB goes as one empty piece.
part('PARAM_LOB: an empty stream and an empty string', function () use ($pdo) {
    $insert = $pdo->prepare('insert into pdo_values (id, note) values (?, ?)');
    $stream = fopen('php://memory', 'w+b');
    $insert->bindValue(1, 8);
    $insert->bindParam(2, $stream, PDO::PARAM_LOB);
    try {
        $insert->execute();
        check(false, 'empty stream fails');
    } catch (PDOException $e) {
        check($e->errorInfo[0] === 'HY010', 'empty stream: state', $e->errorInfo);
    }
    // unixODBC leaves that statement waiting for data: a new one.
    $insert = $pdo->prepare('insert into pdo_values (id, note) values (?, ?)');
    $insert->bindValue(1, 9);
    $insert->bindValue(2, '', PDO::PARAM_LOB);
    check($insert->execute(), 'empty string');
    $rows = $pdo->query('select id, note from pdo_values where id in (8, 9)')
                ->fetchAll(PDO::FETCH_NUM);
    check($rows === [['9', '']], 'only the empty string is stored, as empty text', $rows);
});

part('missing table', function () use ($pdo) {
    try {
        $pdo->query('select * from pdo_nosuch');
        check(false, 'fails');
    } catch (PDOException $e) {
        // PDO declares itself an ODBC 3 application: the state as recorded.
        check($e->errorInfo[0] === '42S02', 'state', $e->errorInfo);
        check(str_contains($e->getMessage(), 'pdo_nosuch'), 'message names the table',
              $e->getMessage());
        check($pdo->errorInfo()[0] === '42S02', 'errorInfo', $pdo->errorInfo());
    }
});

part('each statement commits', function () use ($pdo) {
    // No transaction control: the client commits every statement.
    $pdo->exec('create table pdo_commits (id integer)');
    $pdo->exec('insert into pdo_commits values (1)');
    check($pdo->query('select count(*) from pdo_commits')->fetchColumn() === '1', 'committed');
    $pdo->exec('drop table pdo_commits');
});

$pdo->exec('drop table pdo_values');
$pdo = null;
finish();
