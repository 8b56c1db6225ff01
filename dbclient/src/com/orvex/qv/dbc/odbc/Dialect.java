package com.orvex.qv.dbc.odbc;

import com.orvex.qv.dbc.base.database.DatabaseException;
import java.util.ArrayList;
import java.util.List;
import java.util.Locale;

/**
 * Translates the constructs of the server's SQL dialect that the embedded database does not
 * speak. Works on tokens, so string literals, quoted identifiers and comments pass untouched:
 *   ... as set with N rows        -> ... FETCH FIRST N ROWS ONLY
 *   text_content(x)               -> the text numbered x, from the qv_text table
 *   enum_description(column)      -> the description of the column's value, from qv_enum
 *   user (a column name)          -> "user" (bare, the database reads it as the current user)
 *   a blank the database may not read as one (a no-break space) -> ' '
 * A translated call that is a select item without an alias keeps the call as its column name.
 */
final class Dialect {
    private Dialect() {
    }

    static String rewrite(String sql) throws DatabaseException {
        List<String> tokens = tokenize(sql);
        StringBuilder out = new StringBuilder(sql.length() + 32);
        rewrite(tokens, 0, tokens.size(), out);
        return out.toString();
    }

    private static void rewrite(List<String> tokens, int from, int to, StringBuilder out) throws DatabaseException {
        // parenthesis depth, and the depth of the select list being read (-1: none)
        int depth = 0;
        int selectListDepth = -1;
        for (int i = from; i < to; i++) {
            String token = tokens.get(i);
            int[] setWithRows = matchWords(tokens, i, to, "as", "set", "with", null, "rows");
            if (setWithRows != null) {
                out.append("FETCH FIRST ").append(tokens.get(setWithRows[3])).append(" ROWS ONLY");
                i = setWithRows[4];
            } else if (isFunctionCall(tokens, i, to, "text_content") || isFunctionCall(tokens, i, to, "enum_description")) {
                int open = next(tokens, i + 1, to);
                int close = closing(tokens, open, to);
                out.append(lookup(token, tokens, open, close));
                rewrite(tokens, open + 1, close, out);
                out.append("))");
                nameSelectItem(tokens, i, close, to, depth == selectListDepth, out);
                i = close;
            } else if (token.equalsIgnoreCase("user")) {
                out.append("\"user\"");
            } else if (isBlank(token.charAt(0))) {
                out.append(plainBlanks(token));
            } else {
                if (token.equals("(")) {
                    depth++;
                } else if (token.equals(")")) {
                    depth--;
                } else if (token.equalsIgnoreCase("select")) {
                    selectListDepth = depth;
                } else if (token.equalsIgnoreCase("from") && depth == selectListDepth) {
                    selectListDepth = -1;
                }
                out.append(token);
            }
        }
    }

    /** The head of the subquery that replaces a call; the argument and "))" follow it. */
    private static String lookup(String function, List<String> tokens, int open, int close) throws DatabaseException {
        if (function.equalsIgnoreCase("text_content")) {
            return "(SELECT qv_t.qv_body FROM qv_text qv_t WHERE qv_t.qv_number = (";
        }
        return "(SELECT qv_e.qv_description FROM qv_enum qv_e WHERE qv_e.qv_column = '"
                + enumColumn(tokens, open + 1, close) + "' AND qv_e.qv_value = (";
    }

    /**
     * A translated call that stands as a select item without an alias of its own is named
     * after the call as written, not after the subquery that replaced it.
     */
    private static void nameSelectItem(List<String> tokens, int start, int close, int to, boolean inSelectList,
            StringBuilder out) {
        int after = next(tokens, close + 1, to);
        boolean unnamed = after == to || tokens.get(after).equals(",") || tokens.get(after).equalsIgnoreCase("from");
        if (inSelectList && unnamed) {
            String call = String.join("", tokens.subList(start, close + 1));
            out.append(" AS \"").append(call.replace("\"", "\"\"")).append('"');
        }
    }

    /** Positions of the words (null matches any number) from i on, blanks between them, or null. */
    private static int[] matchWords(List<String> tokens, int i, int to, String... words) {
        int[] at = new int[words.length];
        int position = i;
        for (int w = 0; w < words.length; w++) {
            if (w > 0) {
                position = next(tokens, position + 1, to);
            }
            if (position >= to) {
                return null;
            }
            String token = tokens.get(position);
            boolean matches = words[w] == null ? isNumber(token) : token.equalsIgnoreCase(words[w]);
            if (!matches) {
                return null;
            }
            at[w] = position;
        }
        return at;
    }

    private static boolean isFunctionCall(List<String> tokens, int i, int to, String name) {
        if (!tokens.get(i).equalsIgnoreCase(name)) {
            return false;
        }
        int open = next(tokens, i + 1, to);
        return open < to && tokens.get(open).equals("(");
    }

    /** The column whose enumeration describes the value: the last name of a column reference. */
    private static String enumColumn(List<String> tokens, int from, int to) throws DatabaseException {
        String column = null;
        for (int i = from; i < to; i++) {
            String token = tokens.get(i);
            if (isBlank(token) || token.equals(".")) {
                continue;
            }
            if (!isIdentifier(token)) {
                throw new DatabaseException("enum_description takes a column name", "42000", 0);
            }
            column = token;
        }
        if (column == null) {
            throw new DatabaseException("enum_description takes a column name", "42000", 0);
        }
        return column.toLowerCase(Locale.ROOT);
    }

    /** The first token from i on that is not blank or a comment. */
    private static int next(List<String> tokens, int i, int to) {
        while (i < to && isBlank(tokens.get(i))) {
            i++;
        }
        return i;
    }

    private static int closing(List<String> tokens, int open, int to) throws DatabaseException {
        int depth = 0;
        for (int i = open; i < to; i++) {
            String token = tokens.get(i);
            if (token.equals("(")) {
                depth++;
            } else if (token.equals(")") && --depth == 0) {
                return i;
            }
        }
        throw new DatabaseException("Missing closing parenthesis", "42000", 0);
    }

    /**
     * Splits into words, numbers, blanks, comments, quoted texts and single characters, as the
     * database reads them: line comments start with -- or //, block comments nest, and $$ quotes
     * a text as ' does.
     */
    static List<String> tokenize(String sql) {
        List<String> tokens = new ArrayList<>();
        int i = 0;
        int n = sql.length();
        while (i < n) {
            char c = sql.charAt(i);
            int end;
            if (c == '\'' || c == '"') {
                end = quotedEnd(sql, i, c);
            } else if (sql.startsWith("$$", i)) {
                end = sql.indexOf("$$", i + 2);
                end = end < 0 ? n : end + 2;
            } else if (sql.startsWith("--", i) || sql.startsWith("//", i)) {
                end = i;
                while (end < n && sql.charAt(end) != '\n' && sql.charAt(end) != '\r') {
                    end++;
                }
            } else if (sql.startsWith("/*", i)) {
                end = blockCommentEnd(sql, i);
            } else if (isBlank(c)) {
                end = i + 1;
                while (end < n && isBlank(sql.charAt(end))) {
                    end++;
                }
            } else if (Character.isLetterOrDigit(c) || c == '_') {
                end = i + 1;
                while (end < n && (Character.isLetterOrDigit(sql.charAt(end)) || sql.charAt(end) == '_' || sql.charAt(end) == '$')) {
                    end++;
                }
            } else {
                end = i + 1;
            }
            tokens.add(sql.substring(i, end));
            i = end;
        }
        return tokens;
    }

    /** End of a block comment, the comments nested in it included; an unclosed one runs to the end. */
    private static int blockCommentEnd(String sql, int start) {
        int depth = 0;
        int i = start;
        while (i < sql.length()) {
            if (sql.startsWith("/*", i)) {
                depth++;
                i += 2;
            } else if (sql.startsWith("*/", i)) {
                i += 2;
                if (--depth == 0) {
                    return i;
                }
            } else {
                i++;
            }
        }
        return sql.length();
    }

    /** End of a quoted text; a doubled quote stays inside it; an unclosed one runs to the end. */
    private static int quotedEnd(String sql, int start, char quote) {
        int i = start + 1;
        while (i < sql.length()) {
            if (sql.charAt(i) == quote) {
                if (i + 1 < sql.length() && sql.charAt(i + 1) == quote) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            i++;
        }
        return sql.length();
    }

    /** Whether a token is blanks or a comment. */
    static boolean isBlank(String token) {
        return isBlank(token.charAt(0)) || token.startsWith("--") || token.startsWith("//")
                || token.startsWith("/*");
    }

    /**
     * Whether a character separates words as a blank does: white space, no-break and other
     * Unicode spaces, line and paragraph separators. The driver reads the same set
     * (StatementText.cpp), so both take a text for the same call; DialectTest checks that.
     */
    static boolean isBlank(char c) {
        return Character.isWhitespace(c) || Character.isSpaceChar(c);
    }

    /** The text without the blanks at its ends. */
    static String trim(String text) {
        int first = 0;
        int last = text.length();
        while (first < last && isBlank(text.charAt(first))) {
            first++;
        }
        while (last > first && isBlank(text.charAt(last - 1))) {
            last--;
        }
        return text.substring(first, last);
    }

    /**
     * Blanks as the database reads them: it reads a space, tab, line feed and carriage return,
     * but never gets past a no-break or other Unicode space outside quotes.
     */
    private static String plainBlanks(String blanks) {
        StringBuilder plain = new StringBuilder(blanks.length());
        for (int i = 0; i < blanks.length(); i++) {
            char c = blanks.charAt(i);
            plain.append(c == ' ' || c == '\t' || c == '\n' || c == '\r' ? c : ' ');
        }
        return plain.toString();
    }

    private static boolean isNumber(String token) {
        return token.chars().allMatch(Character::isDigit);
    }

    private static boolean isIdentifier(String token) {
        return Character.isLetter(token.charAt(0)) || token.charAt(0) == '_';
    }
}
