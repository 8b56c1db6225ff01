// How the driver reads a statement's text, over every character: the blanks
// the client reads, and only those, separate the words of a call escape as a
// space does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

#include "handles/StatementText.h"
#include "TestText.h"

namespace {

bool isJavaBlank(char16_t c)
{
    return std::find(std::begin(javaBlanks), std::end(javaBlanks), c) != std::end(javaBlanks);
}

std::string codePoint(char16_t c)
{
    char name[8];
    std::snprintf(name, sizeof name, "U+%04X", (unsigned)c);
    return name;
}

// Each character between the pieces: a blank leaves the call that the pieces
// make alone; any other character makes it another call or none (after the
// brace, a ';' closes the call).
TEST(StatementTextTest, BlanksAndOnlyBlanksSeparateTheWordsOfACall)
{
    struct Case {
        const char *name;
        std::u16string before, after;
        bool semicolonCloses;
    };
    const Case cases[] = {
        {"before the call", u"", u"{call f}", false},
        {"after the word call", u"{call", u"f}", false},
        {"after the name", u"{call f", u"}", false},
        {"after the brace", u"{call f}", u"", true},
    };
    for (const Case &c : cases) {
        std::vector<std::string> misread;
        for (unsigned code = 0; code <= 0xFFFF; ++code) {
            const char16_t ch = (char16_t)code;
            const StatementText read = readStatementText(c.before + ch + c.after);
            const bool asSpace = read.procedureCall && read.text == u"{call f()}";
            if (asSpace != (isJavaBlank(ch) || (c.semicolonCloses && ch == u';')))
                misread.push_back(codePoint(ch));
        }
        EXPECT_EQ(std::vector<std::string>{}, misread) << c.name;
    }
}

}  // namespace
