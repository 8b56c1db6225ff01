# Perl DBI with DBD::ODBC on the driver through unixODBC, as a Perl program
# uses it: placeholders, a prepared insert run with NULLs between values,
# execute_array, the catalog methods, type_info_all,
# long text read in pieces, values read whole in their own C type, and a
# large result in batches.
# Run with the driver's private data source QvDemo (scripts/with-demo-dsn).
use strict;
use warnings;
use utf8;
use DBI qw(:sql_types);
use Encode qw(encode_utf8 decode_utf8);
use Test::More;

my %attributes = (RaiseError => 1, PrintError => 0, AutoCommit => 1);
my $dbh = DBI->connect('dbi:ODBC:DSN=QvDemo', '', '', \%attributes);
ok($dbh, 'connects');

# Debian's DBD::ODBC is built without its Unicode support: text travels as
# SQL_C_CHAR in the program's code set (UTF-8 here), and Perl sees bytes.
my $wide = $dbh->{odbc_has_unicode};
sub to_db { my ($text) = @_; return $wide || !defined $text ? $text : encode_utf8($text) }
sub from_db { my ($bytes) = @_; return $wide || !defined $bytes ? $bytes : decode_utf8($bytes) }

# A subtest whose failure of the client (RaiseError) fails it, not the script.
sub part {
    my ($name, $code) = @_;
    subtest $name => sub { eval { $code->(); 1 } or fail("$name: $@") };
}

part 'type listing' => sub {
    my $all = $dbh->type_info_all;
    my $index = $all->[0];
    my %types = map { $_->[$index->{DATA_TYPE}] => $_->[$index->{TYPE_NAME}] } @$all[1 .. $#$all];
    for my $type (SQL_INTEGER, SQL_SMALLINT, SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_DATE,
                  SQL_TYPE_TIMESTAMP) {
        ok(exists $types{$type}, "type $type listed");
    }
    is(($dbh->type_info(SQL_TYPE_DATE))[0]->{TYPE_NAME}, 'DATE', 'type_info of one type');
    # DBI takes a code's first type: the database's own of that kind.
    my %own = (SQL_VARCHAR, 'CHARACTER VARYING', SQL_DOUBLE, 'DOUBLE PRECISION',
               SQL_SMALLINT, 'SMALLINT', SQL_INTEGER, 'INTEGER', SQL_TYPE_TIMESTAMP, 'TIMESTAMP');
    for my $type (sort { $a <=> $b } keys %own) {
        is(($dbh->type_info($type))[0]->{TYPE_NAME}, $own{$type}, "first type of $type");
    }
    # A table built from type_info, as DBD::ODBC's own tests build theirs.
    my $text = ($dbh->type_info(SQL_VARCHAR))[0];
    is($text->{CREATE_PARAMS}, 'LENGTH', 'the text type takes a length');
    ok($dbh->do("create table dbi_typed (c $text->{TYPE_NAME}($text->{COLUMN_SIZE}))"),
       'its size declares a column');
    $dbh->do('drop table dbi_typed');
};

$dbh->do('create table dbi_values (id integer primary key, amount decimal(12, 2),'
         . ' big bigint, ratio double, note varchar(200), noted date, stamp timestamp(3),'
         . ' at time)');

my @rows = (
    [1, '1234.56', '9007199254740993', 0.125, 'plain ASCII', '2024-02-29',
     '2024-02-29 13:45:30.125', '13:45:30'],
    [2, '-0.05', '-42', 1e300, 'Grüße, Ελλάδα, 日本語', '1999-12-31',
     '1999-12-31 23:59:59.999', '00:00:00'],
    [3, '99999.99', '0', -2.5e-300, 'clef 𝄞, smile 😀', '2000-01-01',
     '2000-01-01 00:00:00', '23:59:59'],
    [4, undef, undef, undef, undef, undef, undef, undef],
);

part 'placeholders and execute_array' => sub {
    my $insert = $dbh->prepare('insert into dbi_values values (?, ?, ?, ?, ?, ?, ?, ?)');
    my @first = @{$rows[0]};
    $first[4] = to_db($first[4]);
    # The client counts no rows: -1, "unknown" to DBI.
    is($insert->execute(@first), -1, 'execute answers an unknown count');
    is($insert->rows, -1, 'rows is unknown');
    my @columns;
    for my $row (@rows[1 .. $#rows]) {
        push @{$columns[$_]}, ($_ == 4 ? to_db($row->[$_]) : $row->[$_]) for 0 .. 7;
    }
    my @status;
    my ($tuples, $count) = $insert->execute_array({ArrayTupleStatus => \@status}, @columns);
    is($tuples, 3, 'execute_array ran every tuple');
    is($count, -1, 'with no count of rows');
    is_deeply(\@status, [-1, -1, -1], 'each tuple unknown, none failed');
};

part 'execute_array as one parameter array' => sub {
    # DBD::ODBC's own array operations bind every tuple at once
    # (SQL_ATTR_PARAMSET_SIZE): each set runs on its own, a failing one
    # marked in its status.
    my $arrays = DBI->connect('dbi:ODBC:DSN=QvDemo', '', '',
                              {%attributes, RaiseError => 0, odbc_array_operations => 1});
    $arrays->do('create table dbi_arrays (id integer primary key, name varchar(20))');
    my @status;
    my $tuples = $arrays->prepare('insert into dbi_arrays values (?, ?)')
        ->execute_array({ArrayTupleStatus => \@status}, [1, 2, 1, 3], ['one', 'two', 'again', 'three']);
    is($tuples, undef, 'a failed tuple fails the call');
    is_deeply([@status[0, 1, 3]], [-1, -1, -1], 'the other tuples ran');
    is(ref $status[2] && $status[2][2], '23000', 'the failed tuple has its state');
    is($arrays->selectrow_array('select count(*) from dbi_arrays'), 3, 'three rows');
    $arrays->do('drop table dbi_arrays');
    $arrays->disconnect;
};

part 'one prepared insert, NULLs between values' => sub {
    # A run with NULLs changes nothing of how the statement's next values are
    # stored: binary as the bytes of its hexadecimal text, JSON as JSON.
    $dbh->do('create table dbi_runs (id integer, b varbinary(8), j json, s timestamp(6),'
             . ' i interval day to second)');
    my @value = ('00FF10', '{"a":[1,2]}', '2024-01-02 10:11:12.5',
                 "INTERVAL '-99 23:59:59.999999' DAY TO SECOND");
    my $insert = $dbh->prepare('insert into dbi_runs values (?, ?, ?, ?, ?)');
    $insert->execute(1, undef, undef, undef, undef);
    $insert->execute(2, @value);
    $insert->execute(3, undef, undef, undef, undef);
    $insert->execute(4, @value);
    my $read = $dbh->selectall_arrayref('select id, b, j, s, i from dbi_runs order by id');
    is_deeply($read, [[1, undef, undef, undef, undef], [2, @value], [3, undef, undef, undef, undef],
                      [4, @value]], 'every run stored as given');
    $dbh->do('drop table dbi_runs');
};

part 'values read back' => sub {
    my $select = $dbh->prepare('select id, amount, big, note from dbi_values order by id');
    $select->execute;
    # Decimals and bigints are doubles with their exact text.
    is_deeply($select->{TYPE}, [SQL_INTEGER, SQL_DOUBLE, SQL_DOUBLE, SQL_VARCHAR], 'column types');
    my $read = $select->fetchall_arrayref;
    is(scalar @$read, 4, 'four rows');
    for my $i (0 .. $#rows) {
        my ($expected, $got) = ($rows[$i], $read->[$i]);
        my $id = $expected->[0];
        is($got->[0], $id, "id $id");
        is($got->[1], $expected->[1], "decimal text of $id");
        is($got->[2], $expected->[2], "bigint text of $id");
        is(from_db($got->[3]), $expected->[4], "text of $id");
    }
    is($dbh->selectrow_array('select id from dbi_values where note = ?', undef, to_db($rows[2][4])),
       3, 'text parameter finds its row');
};

part 'dates, times and doubles as text' => sub {
    my $select = $dbh->prepare('select ratio, noted, stamp, at from dbi_values order by id');
    $select->execute;
    # Time is text.
    is_deeply($select->{TYPE}, [SQL_DOUBLE, SQL_TYPE_DATE, SQL_TYPE_TIMESTAMP, SQL_VARCHAR],
              'column types');
    my $read = $select->fetchall_arrayref;
    for my $i (0 .. $#rows) {
        my ($expected, $got) = ($rows[$i], $read->[$i]);
        my $id = $expected->[0];
        if (defined $expected->[3]) {
            cmp_ok($got->[0], '==', $expected->[3], "double of $id");
        } else {
            is($got->[0], undef, "null double of $id");
        }
        is($got->[1], $expected->[5], "date of $id");
        is($got->[2], $expected->[6], "timestamp of $id");
        # A time is text, in ODBC's text form.
        is($got->[3], $expected->[7], "time of $id");
    }
};

part 'interval seconds' => sub {
    my $select = $dbh->prepare(q{select interval '90.5' second, interval '-0.000000001' second(2, 9)});
    $select->execute;
    is_deeply($select->{TYPE}, [SQL_INTERVAL_SECOND, SQL_INTERVAL_SECOND], 'column types');
    is_deeply($select->fetchrow_arrayref, ['90.5', '-0.000000001'], 'read with their fraction');
    $select->finish;
};

part 'catalog' => sub {
    my $tables = $dbh->table_info(undef, undef, 'dbi_values', 'TABLE')->fetchall_arrayref({});
    is_deeply([map { [$_->{TABLE_NAME}, $_->{TABLE_TYPE}] } @$tables], [['dbi_values', 'TABLE']],
              'table_info of one table');
    is_deeply([$dbh->primary_key(undef, undef, 'dbi_values')], ['id'], 'primary_key');
    my $keys = $dbh->primary_key_info(undef, undef, 'wwplm320')->fetchall_arrayref({});
    is_deeply([map { $_->{COLUMN_NAME} } sort { $a->{KEY_SEQ} <=> $b->{KEY_SEQ} } @$keys],
              [qw(company_nr strc hous seqn)], 'primary_key_info in key order');
};

part 'catalog enumeration' => sub {
    # The database has neither catalogs nor schemas: empty strings and % name none.
    my $tables = $dbh->table_info('', '', 'dbi_values', '')->fetchall_arrayref({});
    is(scalar @$tables, 1, 'empty catalog and schema restrict nothing');
    $tables = $dbh->table_info('%', '%', 'dbi_values', 'TABLE')->fetchall_arrayref({});
    is(scalar @$tables, 1, '% catalog and schema restrict nothing');
    my $types = $dbh->table_info('', '', '', '%')->fetchall_arrayref({});
    ok((grep { $_->{TABLE_TYPE} eq 'TABLE' } @$types), 'table types enumerated');
    is_deeply([grep { defined $_->{TABLE_NAME} } @$types], [], 'and no table');
    is(scalar @{$dbh->table_info('%', '', '', '')->fetchall_arrayref}, 0, 'no catalog');
    is(scalar @{$dbh->table_info('', '%', '', '')->fetchall_arrayref}, 0, 'no schema');
    is(scalar @{$dbh->table_info('', '', '', '')->fetchall_arrayref}, 0,
       'an empty table name names no table');
};

part 'names passed back' => sub {
    # table_info names no catalog or schema; its values are taken back as they came.
    my ($row) = @{$dbh->table_info(undef, undef, 'dbi_values', 'TABLE')->fetchall_arrayref({})};
    is_deeply([$row->{TABLE_CAT}, $row->{TABLE_SCHEM}], [undef, undef], 'no catalog or schema');
    my @names = ($row->{TABLE_CAT}, $row->{TABLE_SCHEM}, $row->{TABLE_NAME});
    is(scalar @{$dbh->table_info(@names, 'TABLE')->fetchall_arrayref}, 1, 'table_info again');
    is(scalar @{$dbh->column_info(@names, '%')->fetchall_arrayref}, 8, 'column_info');
    is_deeply([$dbh->primary_key(@names)], ['id'], 'primary_key');
};

part 'column_info and tables' => sub {
    ok((grep { /dbi_values/ } $dbh->tables(undef, undef, '%', 'TABLE')), 'every table listed');
    my $columns = $dbh->column_info(undef, undef, 'dbi_values', '%')->fetchall_arrayref({});
    is_deeply([map { $_->{COLUMN_NAME} } @$columns],
              [qw(id amount big ratio note noted stamp at)], 'names');
    is_deeply([map { $_->{DATA_TYPE} } @$columns],
              [SQL_INTEGER, SQL_DOUBLE, SQL_DOUBLE, SQL_DOUBLE, SQL_VARCHAR, SQL_TYPE_DATE,
               SQL_TYPE_TIMESTAMP, SQL_VARCHAR], 'types');
    is($columns->[4]{COLUMN_SIZE}, 200, 'size');
};

part 'a number and a date read whole end' => sub {
    # odbc_lob_read reads until SQL_NO_DATA: a value that is no text comes
    # in one piece, in its own C type (99 is SQL_C_DEFAULT), then it ends.
    my $select = $dbh->prepare('select amount, noted from dbi_values where id = 1',
                               {odbc_defer_binding => 1});
    $select->execute;
    $select->bind_col($_, undef, {TreatAsLOB => 1}) for 1, 2;
    $select->fetch;
    my %pieces;
    for my $column (1, 2) {
        my ($piece, $calls) = ('', 0);
        while ($calls < 5 && $select->odbc_lob_read($column, \$piece, 8, {TYPE => 99})) {
            $calls++;
            $pieces{$column} = $piece;
        }
        is($calls, 1, "column $column in one piece, then the end");
    }
    is(unpack('d', $pieces{1}), 1234.56, 'the decimal as a double');
    is(join('-', unpack('s S S', $pieces{2})), '2024-2-29', 'the date as its structure');
    $select->finish;
};

part 'missing table' => sub {
    local $dbh->{RaiseError} = 0;
    ok(!$dbh->prepare('select * from dbi_nosuch'), 'prepare fails');
    is($dbh->state, '42S02', 'with 42S02');
    like($dbh->errstr, qr/dbi_nosuch/, 'naming the table');
    is($dbh->selectrow_array('select count(*) from wwplm330'), 3, 'the connection goes on');
};

part 'long text in pieces' => sub {
    my $text = 'x€𝄞' x 2500;
    $dbh->do('create table dbi_long (id integer, body varchar(10000))');
    $dbh->do('insert into dbi_long values (1, ?)', undef, to_db($text));
    my $select = $dbh->prepare('select body from dbi_long', {odbc_defer_binding => 1});
    $select->execute;
    $select->bind_col(1, undef, {TreatAsLOB => 1});
    $select->fetch;
    my ($piece, $whole, $pieces) = ('', '', 0);
    while (my $length = $select->odbc_lob_read(1, \$piece, 1000)) {
        $whole .= $piece;
        $pieces++;
    }
    is($pieces, 21, 'in pieces of at most 999 bytes');
    is(from_db($whole), $text, 'joined into the whole text');
    $dbh->do('drop table dbi_long');
};

part 'ten thousand rows in batches' => sub {
    my $select = $dbh->prepare(q{select "X", 'row ' || "X" from system_range(1, 10000)});
    $select->execute;
    my ($count, $sum, $last, $batches) = (0, 0, undef, 0);
    while (my $batch = $select->fetchall_arrayref(undef, 1000)) {
        last unless @$batch;
        $batches++;
        $count += @$batch;
        $sum += $_->[0] for @$batch;
        $last = $batch->[-1][1];
    }
    is($batches, 10, 'ten batches');
    is($count, 10000, 'every row');
    is($sum, 10000 * 10001 / 2, 'every value');
    is($last, 'row 10000', 'in order');
};

part 'each statement commits' => sub {
    # Switching autocommit off answers 01S02 and autocommit stays on.
    my $manual = DBI->connect('dbi:ODBC:DSN=QvDemo', '', '',
                              {%attributes, AutoCommit => 0, PrintWarn => 0});
    ok($manual->{AutoCommit}, 'autocommit stays on');
    $manual->do('create table dbi_commits (id integer)');
    $manual->do('insert into dbi_commits values (1)');
    ok($manual->rollback, 'rollback answers success');
    is($manual->selectrow_array('select count(*) from dbi_commits'), 1, 'and undoes nothing');
    is($manual->do('delete from dbi_commits'), -1, 'do counts no rows');
    $manual->disconnect;
};

$dbh->do('drop table dbi_values');
$dbh->disconnect;
done_testing();
