// The attribute string built from a connection's values for the database
// client.
#pragma once

#include "connect/ConnectionKeys.h"
#include "support/JString.h"

// The attribute string handed to ODBC_Connection.create: empty without a
// host; otherwise the server pairs, the group of the login protocol, then
// ';' and PROPERTIES as given. A value holding ';' would add keys of its own,
// so it is refused with an OdbcError (08001) naming its key.
JString buildAttributeString(const ConnectionValues &values);
