<?php
// What the PHP client tests share: checks that count failures, parts that
// fail on an exception or a PHP warning, and the summary with its exit code.

$failures = 0;

function check(bool $ok, string $what, $got = null): void
{
    global $failures;
    if (!$ok) {
        $failures++;
        echo "FAIL: $what", $got === null ? '' : ': got ' . var_export($got, true), "\n";
    }
}

// One part of a test. An exception (PDO's way of reporting an ODBC failure)
// or a PHP warning (the odbc extension's way) fails it, unless silenced with @.
function part(string $name, callable $body): void
{
    global $failures;
    set_error_handler(function ($level, $message) {
        if (!(error_reporting() & $level))
            return false;  // silenced with @
        throw new ErrorException($message);
    });
    try {
        $body();
        echo "ok: $name\n";
    } catch (Throwable $e) {
        $failures++;
        echo "FAIL: $name: ", get_class($e), ': ', $e->getMessage(), "\n";
    } finally {
        restore_error_handler();
    }
}

function finish(): void
{
    global $failures;
    echo $failures ? "$failures failed\n" : "all passed\n";
    exit($failures ? 1 : 0);
}
