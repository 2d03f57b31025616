/*
 * Compiles and matches Jet LIKE patterns, and rewrites Jet SQL text as SQLite's. A pattern becomes
 * a token list once, and matches() then walks that list against a text. SQL goes through
 * tokenize(), which gives tokens their SQLite spelling as it cuts them; translateBooleans() then
 * adjusts comparisons with TRUE on the finished list, and join() glues the texts back together.
 * parseRecordSource() uses the same tokens to split a single-table SELECT into table, select list
 * and rest. Bad input ends in a null pattern or a JetError.
 */
#include "platform/jet/jet_sql.h"

#include "platform/jet/jet_error.h"
#include "platform/jet/jet_value.h"

#include <QDateTime>

namespace jet {

namespace {} // namespace

// One step of a compiled pattern. ch holds the folded character of a Literal; ranges holds the
// inclusive, folded bounds of a Set, with a single character c stored as the pair (c, c).
struct LikePattern::Token {
    enum Kind { Star, AnyChar, Digit, Literal, Set } kind = Literal;
    char16_t ch = 0;
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> ranges;
};

namespace {

using PatternToken = LikePattern::Token;

// Folds one UTF-16 unit, so that pattern and text compare without regard to case: 'A' (65) gives
// 'a' (97). A character outside the basic plane is two units and takes two "?" in a pattern.
char16_t fold(char16_t c) {
    // Most text is ASCII, whose folding needs no table.
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toCaseFolded().unicode();
}

bool compilePattern(QStringView p, std::vector<PatternToken>& out) {
    for (qsizetype i = 0; i < p.size(); ++i) {
        const char16_t c = p[i].unicode();
        PatternToken t;
        if (c == u'*') {
            if (!out.empty() && out.back().kind == PatternToken::Star)
                continue; // runs of stars mean one star
            t.kind = PatternToken::Star;
        } else if (c == u'?') {
            t.kind = PatternToken::AnyChar;
        } else if (c == u'#') {
            t.kind = PatternToken::Digit;
        } else if (c == u'[') {
            qsizetype j = i + 1;
            t.kind = PatternToken::Set;
            // "!" negates only when something other than "]" follows it, so "[!]" is a set holding
            // the exclamation mark itself.
            if (j < p.size() && p[j] == u'!' && j + 1 < p.size() && p[j + 1] != u']') {
                t.negated = true;
                ++j;
            }
            bool closed = false;
            for (; j < p.size(); ++j) {
                const char16_t s = p[j].unicode();
                if (s == u']') {
                    closed = true;
                    break;
                }
                // A "-" makes a range only between two characters: "[a-c]" gives the pair (a, c),
                // while "[a-]" gives a and the minus sign as two single characters.
                if (j + 2 < p.size() && p[j + 1] == u'-' && p[j + 2] != u']') {
                    t.ranges.emplace_back(fold(s), fold(p[j + 2].unicode()));
                    j += 2;
                } else {
                    t.ranges.emplace_back(fold(s), fold(s));
                }
            }
            if (!closed)
                return false;
            i = j;
            if (t.ranges.empty())
                continue; // "[]" stands for the empty text
        } else {
            t.kind = PatternToken::Literal;
            t.ch = fold(c);
        }
        out.push_back(std::move(t));
    }
    return true;
}

bool matchesOne(const PatternToken& t, char16_t c) {
    switch (t.kind) {
    case PatternToken::AnyChar:
        return true;
    case PatternToken::Digit:
        return c >= u'0' && c <= u'9';
    case PatternToken::Literal:
        return fold(c) == t.ch;
    case PatternToken::Set: {
        const char16_t f = fold(c);
        bool in = false;
        for (const auto& [lo, hi] : t.ranges)
            if (f >= lo && f <= hi) {
                in = true;
                break;
            }
        // Negation flips the answer: for "[!x-z]" the letter y is in the range and fails, while a
        // is outside it and matches.
        return in != t.negated;
    }
    case PatternToken::Star:
        break;
    }
    return false;
}

} // namespace

// Constructor and destructor are defined here, where Token is complete: the vector of tokens
// cannot be built or destroyed in a file that knows only the header.
LikePattern::LikePattern() = default;
LikePattern::~LikePattern() = default;

std::unique_ptr<LikePattern> LikePattern::compile(QStringView pattern) {
    std::unique_ptr<LikePattern> p(new LikePattern);
    if (!compilePattern(pattern, p->tokens_))
        return nullptr;
    return p;
}

bool LikePattern::matches(QStringView text) const {
    // Every token but the star takes exactly one character, so one remembered
    // star is enough: the walk stays linear in text times pattern.
    const std::vector<PatternToken>& tokens = tokens_;
    const size_t m = tokens.size();
    qsizetype ti = 0;
    size_t pi = 0;
    qsizetype starText = 0;
    size_t starToken = SIZE_MAX;
    while (ti < text.size()) {
        if (pi < m && tokens[pi].kind == PatternToken::Star) {
            starToken = pi++;
            starText = ti;
        } else if (pi < m && matchesOne(tokens[pi], text[ti].unicode())) {
            ++pi;
            ++ti;
        } else if (starToken != SIZE_MAX) {
            // The star swallows one character more and the walk resumes behind it. With "a*bc"
            // against "abbc", a matches, the star is noted at text position 1, b matches there,
            // and c fails against the b at 2. The retry starts at 2, where b and c match to the
            // end.
            pi = starToken + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over match the empty run, so "a*" matches "a". Other tokens left over mean the
    // text ended too soon; an empty pattern matches the empty text alone.
    while (pi < m && tokens[pi].kind == PatternToken::Star)
        ++pi;
    return pi == m;
}

bool likeMatch(QStringView text, QStringView pattern, bool* invalid) {
    const auto compiled = LikePattern::compile(pattern);
    if (invalid)
        *invalid = !compiled;
    return compiled && compiled->matches(text);
}

// "]" needs no brackets, as compilePattern() takes it literally outside a set: "50#]" becomes
// "50[#]]".
QString likeEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'*' || c == u'?' || c == u'#' || c == u'[') {
            out += u'[';
            out += c;
            out += u']';
        } else {
            out += c;
        }
    }
    return out;
}

QString quoteString(const QString& text) {
    QString out = text;
    out.replace(u'"', QStringLiteral("\"\""));
    return u'"' + out + u'"';
}

// Month comes first, as translateDate() reads it: 5 March 2024 gives "#03/05/2024#". An invalid
// date formats as empty text and gives "##", which translateDate() refuses.
QString dateLiteral(const QDate& date) {
    return u'#' + date.toString("MM/dd/yyyy") + u'#';
}

namespace {

// Quoted is a name in double quotes, String a literal in single quotes, dates included. Boolean
// exists only until translateBooleans() turns it into a Number.
enum class Tok { Space, Word, Quoted, String, Number, Symbol, Boolean };

struct Token {
    Tok kind;
    QString text; // translated
};

[[noreturn]] void syntaxError(const QString& what, const QString& sql) {
    throw JetError(errSyntax, QStringLiteral("Syntax error (%1) in query expression '%2'.").arg(what, sql));
}

// Tries the formats in order and takes the first that fits the whole text, so "3/5/2024 9:30" is 5
// March and gives '2024-03-05 09:30:00'. A slash form is read month first whatever the regional
// settings are; a date without a time becomes midnight.
QString translateDate(const QString& inside, const QString& sql) {
    static const char* const formats[] = {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy",
                                          "yyyy-M-d H:mm:ss", "yyyy-M-d H:mm", "yyyy-M-d"};
    const QString s = inside.trimmed();
    for (const char* f : formats) {
        const QString format = QString::fromLatin1(f);
        QDateTime dt;
        if (format.contains('H'))
            dt = QDateTime::fromString(s, format);
        else if (QDate d = QDate::fromString(s, format); d.isValid())
            dt = QDateTime(d, QTime(0, 0));
        if (dt.isValid())
            return u'\'' + dateToStorage(dt) + u'\'';
    }
    syntaxError(QStringLiteral("invalid date literal #%1#").arg(inside), sql);
}

bool isEquality(const Token& t) {
    return t.kind == Tok::Symbol && (t.text == u"=" || t.text == u"<>");
}

// The next (step 1) or previous (step -1) token that is not blank, or -1.
qsizetype solidNeighbour(const std::vector<Token>& tokens, qsizetype from, int step) {
    for (qsizetype k = from + step; k >= 0 && k < qsizetype(tokens.size()); k += step)
        if (tokens[size_t(k)].kind != Tok::Space)
            return k;
    return -1;
}

// A Yes/No field holds 0 for false and any other value for true: another
// program writing the file stores Jet's -1, this one 1. So "= TRUE" becomes
// "<> 0" and "<> TRUE" becomes "= 0"; everywhere else (an assignment after
// SET, a value list) TRUE is the stored 1 and FALSE is 0.
void translateBooleans(std::vector<Token>& tokens) {
    // True between SET and WHERE. "UPDATE t SET a = TRUE WHERE b = TRUE" becomes "UPDATE t SET a =
    // 1 WHERE b <> 0": flipping the first "=" would break the assignment.
    bool assigning = false;
    for (qsizetype k = 0; k < qsizetype(tokens.size()); ++k) {
        Token& t = tokens[size_t(k)];
        if (t.kind == Tok::Word) {
            if (t.text.compare(QLatin1String("SET"), Qt::CaseInsensitive) == 0)
                assigning = true;
            else if (t.text.compare(QLatin1String("WHERE"), Qt::CaseInsensitive) == 0)
                assigning = false;
            continue;
        }
        if (t.kind != Tok::Boolean)
            continue;
        const bool isTrueWord = t.text == u"TRUE";
        t.kind = Tok::Number;
        t.text = isTrueWord ? QStringLiteral("1") : QStringLiteral("0");
        if (!isTrueWord || assigning)
            continue;
        // The left neighbour is tried first, then the right, so "TRUE = x" is rewritten as well,
        // to "0 <> x". Without an equality on either side the 1 stays.
        qsizetype op = solidNeighbour(tokens, k, -1);
        if (op < 0 || !isEquality(tokens[size_t(op)]))
            op = solidNeighbour(tokens, k, 1);
        if (op < 0 || !isEquality(tokens[size_t(op)]))
            continue;
        Token& comparison = tokens[size_t(op)];
        comparison.text = comparison.text == u"=" ? QStringLiteral("<>") : QStringLiteral("=");
        t.text = QStringLiteral("0");
    }
}

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n && sql[i].isSpace())
        ++i;
    auto isWordChar = [](QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; };
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            qsizetype j = i;
            while (j < n && sql[j].isSpace())
                ++j;
            out.push_back({Tok::Space, QStringLiteral(" ")});
            i = j;
        } else if (c == u'"' || c == u'\'') {
            QString value;
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += sql[j++];
            }
            if (!closed)
                syntaxError(QStringLiteral("missing closing quote"), sql);
            // Doubled delimiters were undone above; now the apostrophes are doubled for the
            // single-quoted form: "it's ""x""" becomes 'it''s "x"'.
            value.replace(u'\'', QStringLiteral("''"));
            out.push_back({Tok::String, u'\'' + value + u'\''});
            i = j + 1;
        } else if (c == u'#') {
            const qsizetype end = sql.indexOf(u'#', i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("missing closing #"), sql);
            out.push_back({Tok::String, translateDate(sql.mid(i + 1, end - i - 1), sql)});
            i = end + 1;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            if (end < 0)
                syntaxError(QStringLiteral("missing closing ]"), sql);
            QString name = sql.mid(i + 1, end - i - 1);
            name.replace(u'"', QStringLiteral("\"\""));
            out.push_back({Tok::Quoted, u'"' + name + u'"'});
            i = end + 1;
        } else if (c.isDigit() || (c == u'.' && i + 1 < n && sql[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && (sql[j].isDigit() || sql[j] == u'.'))
                ++j;
            out.push_back({Tok::Number, sql.mid(i, j - i)});
            i = j;
        } else if (isWordChar(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            QString word = sql.mid(i, j - i);
            const QString upper = word.toUpper();
            // The upper-case spelling is stored because translateBooleans() compares with exactly
            // "TRUE". A bracketed [TRUE] took the branch for names and stays a name.
            if (upper == u"TRUE" || upper == u"FALSE")
                out.push_back({Tok::Boolean, upper});
            else
                out.push_back({Tok::Word, word});
            i = j;
        } else {
            QString sym(c);
            if (i + 1 < n && ((c == u'<' && (sql[i + 1] == u'>' || sql[i + 1] == u'=')) ||
                              (c == u'>' && sql[i + 1] == u'=')))
                sym += sql[++i];
            else if (c == u'&')
                sym = QStringLiteral("||");
            out.push_back({Tok::Symbol, sym});
            ++i;
        }
    }
    // A trailing ";" ends the statement in Jet; anything after it is refused
    // later by the engine.
    while (!out.empty() && (out.back().kind == Tok::Space || out.back().text == u";")) {
        if (out.back().text == u";") {
            out.pop_back();
            break;
        }
        out.pop_back();
    }
    translateBooleans(out);
    return out;
}

QString join(const std::vector<Token>& tokens, size_t from, size_t to) {
    QString s;
    for (size_t k = from; k < to && k < tokens.size(); ++k)
        s += tokens[k].text;
    return s.trimmed();
}

// The kind is checked first, so a bracketed [FROM] or a literal "from" is not taken for the
// keyword.
bool isWord(const Token& t, const char* word) {
    return t.kind == Tok::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

} // namespace

QString translateSql(const QString& jetSql) {
    return join(tokenize(jetSql), 0, SIZE_MAX);
}

// Splits the source into the parts from which openSet() builds its two statements, one for the row
// ids and one that reads a row by id. The table comes back quoted in every case, and openSet()
// relies on that when it strips the quotes.
RecordSourceQuery parseRecordSource(const QString& source) {
    std::vector<Token> tokens = tokenize(source);
    std::vector<Token> solid;
    for (auto& t : tokens)
        if (t.kind != Tok::Space)
            solid.push_back(t);
    if (solid.empty())
        throw JetError(errInvalidStatement, QStringLiteral("The record source is empty."));
    if (solid.size() == 1 && (solid[0].kind == Tok::Word || solid[0].kind == Tok::Quoted)) {
        QString table = solid[0].text;
        if (solid[0].kind == Tok::Word)
            table = u'"' + table + u'"';
        return {table, QStringLiteral("*"), QString()};
    }
    if (!isWord(solid[0], "SELECT"))
        throw JetError(errInvalidStatement,
                       QStringLiteral("Invalid SQL statement; expected 'SELECT' in '%1'.").arg(source));
    // Index 0 is the SELECT word, so 0 can stand for "not found". Counting parentheses skips the
    // FROM of a subquery in the select list, as in SELECT (SELECT Max(x) FROM b) FROM a.
    size_t from = 0;
    int depth = 0;
    for (size_t k = 1; k < tokens.size(); ++k) {
        const Token& t = tokens[k];
        if (t.text == u"(")
            ++depth;
        else if (t.text == u")")
            --depth;
        else if (depth == 0 && isWord(t, "FROM")) {
            from = k;
            break;
        }
    }
    auto unsupported = [&source](const QString& why) {
        return JetError(errNotSupported,
                        QStringLiteral("Operation is not supported for this type of object (%1): '%2'.")
                            .arg(why, source));
    };
    if (from == 0)
        throw unsupported(QStringLiteral("no FROM clause"));
    size_t k = from + 1;
    while (k < tokens.size() && tokens[k].kind == Tok::Space)
        ++k;
    if (k >= tokens.size() || (tokens[k].kind != Tok::Word && tokens[k].kind != Tok::Quoted))
        throw unsupported(QStringLiteral("no table after FROM"));
    RecordSourceQuery q;
    q.table = tokens[k].kind == Tok::Word ? u'"' + tokens[k].text + u'"' : tokens[k].text;
    q.columns = join(tokens, 1, from);
    q.rest = join(tokens, k + 1, SIZE_MAX);
    for (const char* bad : {"DISTINCT", "DISTINCTROW", "TOP"})
        if (q.columns.startsWith(QLatin1String(bad), Qt::CaseInsensitive))
            throw unsupported(QString::fromLatin1(bad));
    // The statement that reads a row binds its one parameter to the row id; a mark in the select
    // list would take that place.
    if (q.columns.contains(u'?'))
        throw unsupported(QStringLiteral("parameter in the select list"));
    for (size_t r = k + 1; r < tokens.size(); ++r) {
        const Token& t = tokens[r];
        if (t.kind == Tok::Space)
            continue;
        if (t.text == u";")
            throw JetError(errTrailingCharacters,
                           QStringLiteral("Characters found after end of SQL statement."));
        // The first token after the table decides: a comma, an alias or a second table is neither
        // WHERE nor ORDER and is refused here.
        const bool first = r == k + 1 || join(tokens, k + 1, r).isEmpty();
        if (first && !isWord(t, "WHERE") && !isWord(t, "ORDER"))
            throw unsupported(QStringLiteral("more than one table or an alias"));
        // These words are refused anywhere in the rest, inside a subquery's parentheses too.
        for (const char* bad : {"JOIN", "GROUP", "UNION", "HAVING"})
            if (isWord(t, bad))
                throw unsupported(QString::fromLatin1(bad));
    }
    return q;
}

} // namespace jet
