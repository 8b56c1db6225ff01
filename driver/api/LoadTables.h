// What the driver builds when it is loaded, before any ODBC call.
#pragma once

#include "platform/Mutex.h"

// Guards the making of environments.
Mutex &globalMutex();
