// Where and how to reach the database server: the values that a connection,
// a stored data source and the setup dialog each hold under the same keys,
// so that handing them from one to another is a single assignment.
#pragma once

#include "support/JString.h"

struct ServerValues {
    JString ZEV_HOSTNAME;
    JString ZEV;
    JString ZEV_PROTOCOL;
    JString ZEV_PORT;
    JString ZEV_OSUSER;
    JString ZEV_OSPASSWORD;
    JString KEY_STORE;
    JString KEY_STORE_PASSPHRASE;
    JString TRUST_STORE;
    JString TRUST_STORE_PASSPHRASE;
    JString ZEV_IDENTITY2;
    JString ZEV_TENANT;
    JString PROPERTIES;
};
