// A statement's text as the database reads it, as far as the driver must
// know it: whether it calls a procedure, and how many parameter markers it
// holds. Quoted texts and names ('...', "..."), $$-quoted texts, line
// comments (-- and //) and block comments, which nest, hide what they hold.
// Blanks are the ones the client reads: white space and every Unicode space,
// no-break spaces included.
#pragma once

#include <string>

struct StatementText {
    // "{call name(...)}", "{? = call name(...)}" or "call name(...)".
    bool procedureCall = false;
    bool returnsValue = false;  // "{? = call ...}": its first marker takes the return value
    // The text the client prepares. An escape call is handed over in one
    // plain form, "{[? = ]call name(argument, ...)}", without comments and
    // with nothing after its brace (a closing ';' and comments dropped), so
    // that the client's translation meets no text that it could read
    // otherwise than the driver; any other text as it was written.
    std::u16string text;
    // The parameter markers, '?' outside quotes and comments.
    int markers = 0;
};

StatementText readStatementText(const std::u16string &sql);
