// The default test: connects with nothing but the data source name and
// reports at most three companies, all into a message buffer that the
// caller prints. It counts no errors.
#pragma once

#include <sql.h>
#include <sqlext.h>

#include <cstddef>

class DefaultTest {
public:
    // True when every step, the final frees included, passed its check.
    bool run(const char *dataSourceName, char *message, std::size_t size);

private:
    // Writes a failed or informational call into the message; true when the
    // caller may go on.
    bool check(SQLRETURN code, SQLHANDLE handle, char *message, std::size_t size,
               const char *label, SQLSMALLINT handleType);
};
