// Test Connection of the setup dialog: connects with the dialog's values
// through the driver's own entry points, in this process and without the
// Driver Manager, runs the demo query and lists its first rows.
#pragma once

#include <string>

#include <sql.h>

#include "support/JString.h"

class SetupDialog;

class ConnectionTest {
public:
    // Text longer than this is cut.
    static constexpr std::size_t maxText = 2047;

    // Connects to the data source, queries, lists at most three rows and
    // disconnects. Writes the outcome into text; answers whether it passed.
    bool testConnection(const JString &dataSourceName, std::u16string &text);

    // Judges one step's return code: true to go on. On anything but
    // SQL_SUCCESS, text becomes the step's label, " failed" or " succeeded
    // with information", and the records of the handle (when one is given).
    bool checkTestStep(SQLRETURN code, SQLHANDLE handle, std::u16string &text,
                       const char16_t *label, SQLSMALLINT handleType);
};

// Tests the values in the dialog's fields: through a data source made for
// the test and removed after it, so that nothing the user may still cancel
// is stored under the dialog's name. Answers whether it passed, with the
// text to show.
bool testDialogValues(const SetupDialog &dialog, std::u16string &text);
