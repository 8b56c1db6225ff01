// One machine data source's values as configuration carries them: between
// the installer's attribute list, the data source's section of odbc.ini and
// the setup dialog. Pass phrases are held in the clear here and scrambled
// only when written.
#pragma once

#include <sqltypes.h>

#include "connect/ServerValues.h"
#include "support/JString.h"

class SetupDialog;

class DsnAttributes : public ServerValues {
public:
    // All values empty.
    DsnAttributes() = default;
    // For one installer call: its parent window (may be null), the driver
    // name and the attribute list, which is borrowed for the call (null
    // counts as an empty list).
    DsnAttributes(HWND window, const char16_t *driverName, const char16_t *attributeList);

    // The key's value in the section of odbc.ini named by DSN; empty when
    // absent. At most 338 characters are read.
    JString readIniValue(const char16_t *key) const;

    // Sets every stored value from the section named by DSN, an absent key
    // emptying its value. A pass phrase in its scrambled form is made plain.
    void loadFromIni();

    // Writes the values into the section named by DSN, pass phrases
    // scrambled (an empty one as an empty value). A value that cannot be
    // stored (a line break, a pass phrase the scrambler cannot hold) writes
    // nothing at all: the answer is false and the reason is posted as an
    // installer error and traced.
    bool saveToIni() const;

    // Why saveToIni would refuse the values, or an empty text.
    JString storageProblem() const;

    // Configuration through the installer and the setup dialog.

    // The value of the attribute list's item for key: the first item whose
    // first character equals the key's and whose rest equals the key's
    // without regard to case, followed by '=' after any blanks and tabs.
    // Empty when the list has no such item.
    JString getAttribute(const char16_t *key) const;
    // Sets each stored value that the attribute list names (an item given
    // empty empties its value); the others keep theirs.
    void takeGivenAttributes();
    // Adds the data source of the attribute list: written at once when no
    // user can be asked and DSN is given, through the setup dialog
    // otherwise. False when it could not be stored (the reason is posted as
    // an installer error); a cancelled dialog is no failure.
    bool addDsn();
    // Shows the setup dialog filled with these values and saves them after
    // OK: 1 saved, 0 cancelled, -1 the dialog could not be shown or the
    // values not stored (the reason posted as an installer error).
    int showDialog();
    // Takes the dialog's values and stores them as a data source of its
    // driver; false, with the reason posted, when they cannot be stored.
    bool saveFromDialog(const SetupDialog &dialog);
    void takeFromDialog(const SetupDialog &dialog);
    // Registers DSN with the installer under the driver name and writes the
    // values; nothing is written when a value cannot be stored.
    bool writeDataSource() const;

    HWND window = nullptr;
    JString driverName;
    const char16_t *attributeList = nullptr;
    JString DSN;
};
