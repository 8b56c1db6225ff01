#include "handles/StatementText.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

namespace {

// Java's white space (Character.isWhitespace) and space characters
// (Character.isSpaceChar), no-break spaces among them: what a text pasted from
// anywhere may hold between its words. The client (Dialect.isBlank) reads the
// same set, and its test reads this list to check that they agree.
constexpr char16_t blankCharacters[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x001C, 0x001D, 0x001E, 0x001F, 0x0020,
    0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
    0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool isBlank(char16_t c)
{
    // Most of a text is printable ASCII, and none of that is a blank.
    if (c > u' ' && c < 0xA0)
        return false;
    return std::find(std::begin(blankCharacters), std::end(blankCharacters), c) !=
           std::end(blankCharacters);
}

enum class TokenKind { blank, comment, quoted, word, symbol };

struct Token {
    TokenKind kind;
    std::size_t begin, end;
};

// Letters beyond ASCII only ever continue a name here; blanks never do.
bool startsWord(char16_t c)
{
    return c == u'_' || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= u'0' && c <= u'9') || (c >= 0x80 && !isBlank(c));
}

bool continuesWord(char16_t c) { return startsWord(c) || c == u'$'; }

// Splits the text as the database's lexer does. An unclosed quote or
// comment runs to the end of the text.
std::vector<Token> tokenize(const std::u16string &s)
{
    std::vector<Token> tokens;
    const std::size_t n = s.size();
    auto at = [&](std::size_t k) { return k < n ? s[k] : u'\0'; };
    for (std::size_t i = 0; i < n;) {
        const std::size_t begin = i;
        const char16_t c = s[i];
        TokenKind kind = TokenKind::symbol;
        if (c == u'\'' || c == u'"') {
            // A doubled quotation mark stays inside.
            kind = TokenKind::quoted;
            for (++i; i < n; ++i) {
                if (s[i] == c && at(i + 1) != c) {
                    ++i;
                    break;
                }
                if (s[i] == c)
                    ++i;
            }
        } else if (c == u'$' && at(i + 1) == u'$') {
            kind = TokenKind::quoted;
            std::size_t close = s.find(u"$$", i + 2);
            i = close == std::u16string::npos ? n : close + 2;
        } else if ((c == u'-' || c == u'/') && at(i + 1) == c) {
            kind = TokenKind::comment;
            while (i < n && s[i] != u'\n' && s[i] != u'\r')
                ++i;
        } else if (c == u'/' && at(i + 1) == u'*') {
            kind = TokenKind::comment;
            int depth = 0;
            while (i < n) {
                if (s[i] == u'/' && at(i + 1) == u'*') {
                    ++depth;
                    i += 2;
                } else if (s[i] == u'*' && at(i + 1) == u'/') {
                    i += 2;
                    if (--depth == 0)
                        break;
                } else {
                    ++i;
                }
            }
        } else if (isBlank(c)) {
            kind = TokenKind::blank;
            while (i < n && isBlank(s[i]))
                ++i;
        } else if (startsWord(c)) {
            kind = TokenKind::word;
            while (i < n && continuesWord(s[i]))
                ++i;
        } else {
            ++i;
        }
        tokens.push_back(Token{kind, begin, i});
    }
    return tokens;
}

std::u16string trimmed(const std::u16string &s)
{
    std::size_t first = 0, last = s.size();
    while (first < last && isBlank(s[first]))
        ++first;
    while (last > first && isBlank(s[last - 1]))
        --last;
    return s.substr(first, last - first);
}

class Reader {
public:
    Reader(const std::u16string &sql, const std::vector<Token> &tokens) : sql(sql), tokens(tokens) {}

    std::size_t size() const { return tokens.size(); }

    // The first token from k on that is neither a blank nor a comment.
    std::size_t significant(std::size_t k) const
    {
        while (k < tokens.size() &&
               (tokens[k].kind == TokenKind::blank || tokens[k].kind == TokenKind::comment))
            ++k;
        return k;
    }

    // Whether token k is the word or symbol, in any case.
    bool is(std::size_t k, const char16_t *word) const
    {
        if (k >= tokens.size() || tokens[k].kind == TokenKind::quoted)
            return false;
        std::size_t i = tokens[k].begin;
        for (; *word; ++word, ++i) {
            if (i == tokens[k].end)
                return false;
            char16_t c = sql[i];
            if (c >= u'A' && c <= u'Z')
                c = (char16_t)(c - u'A' + u'a');
            if (c != *word)
                return false;
        }
        return i == tokens[k].end;
    }

    // Token k as the plain form writes it: a comment stands as a blank.
    std::u16string piece(std::size_t k) const
    {
        if (tokens[k].kind == TokenKind::comment)
            return u" ";
        return sql.substr(tokens[k].begin, tokens[k].end - tokens[k].begin);
    }

private:
    const std::u16string &sql;
    const std::vector<Token> &tokens;
};

// Reads "{[? =] call name[(arguments)]}[;]" with nothing but blanks and
// comments around it into its plain form; false when the text is not that.
bool readEscapeCall(const Reader &r, StatementText &result)
{
    std::size_t k = r.significant(0);
    if (!r.is(k, u"{"))
        return false;
    k = r.significant(k + 1);
    bool returnsValue = false;
    if (r.is(k, u"?")) {
        k = r.significant(k + 1);
        if (!r.is(k, u"="))
            return false;
        k = r.significant(k + 1);
        returnsValue = true;
    }
    if (!r.is(k, u"call"))
        return false;
    std::u16string name;
    for (k = r.significant(k + 1); k < r.size() && !r.is(k, u"(") && !r.is(k, u"}"); ++k)
        name += r.piece(k);
    name = trimmed(name);
    std::u16string arguments;
    if (r.is(k, u"(")) {
        int depth = 0;
        std::u16string argument;
        for (++k; k < r.size() && !(depth == 0 && r.is(k, u")")); ++k) {
            if (depth == 0 && r.is(k, u",")) {
                arguments += trimmed(argument) + u", ";
                argument.clear();
                continue;
            }
            depth += r.is(k, u"(") ? 1 : r.is(k, u")") ? -1 : 0;
            argument += r.piece(k);
        }
        if (k == r.size())
            return false;
        arguments += trimmed(argument);
        k = r.significant(k + 1);
    }
    if (name.empty() || !r.is(k, u"}"))
        return false;
    k = r.significant(k + 1);
    if (r.is(k, u";"))
        k = r.significant(k + 1);
    if (k != r.size())
        return false;
    result.procedureCall = true;
    result.returnsValue = returnsValue;
    result.text = (returnsValue ? u"{? = call " : u"{call ") + name + u"(" + arguments + u")}";
    return true;
}

}  // namespace

StatementText readStatementText(const std::u16string &sql)
{
    std::vector<Token> tokens = tokenize(sql);
    Reader reader(sql, tokens);
    StatementText result;
    for (std::size_t k = 0; k < tokens.size(); ++k)
        result.markers += reader.is(k, u"?");
    if (readEscapeCall(reader, result))
        return result;
    result.text = sql;
    // A call statement without the escape's braces goes to the client as
    // it is.
    result.procedureCall = reader.is(reader.significant(0), u"call");
    return result;
}
