#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The Jet SQL dialect that the windows write, turned into SQLite's.
//
// | Jet                          | SQLite                                  |
// |------------------------------|-----------------------------------------|
// | "text" ("" inside)           | 'text' ('' inside)                      |
// | #mm/dd/yyyy[ hh:mm[:ss]]#    | 'yyyy-mm-dd hh:mm:ss' (the stored form)  |
// | x = TRUE, x <> TRUE          | x <> 0, x = 0 (any non-zero is true)     |
// | TRUE, FALSE elsewhere        | 1, 0 (the stored Yes/No values)          |
// | [name]                       | "name"                                   |
// | x LIKE "a*b?c#[!x-z]"        | the same; like() is our Jet matcher      |
// Table and field names need nothing: SQLite matches them without regard to
// case, as Jet does. Positional "?" marks parameters for bound values.
namespace jet {

// Jet LIKE: "*" any run, "?" any one character, "#" one digit, "[abc]",
// "[a-z]", "[!...]" one character of (not of) a set; "[*]" matches a star.
// Letters match without regard to case. *invalid is set for an unclosed "[".
bool likeMatch(QStringView text, QStringView pattern, bool* invalid = nullptr);

// A pattern compiled once, for a query that matches it against many rows.
class LikePattern {
public:
    ~LikePattern();
    // Null for an invalid pattern (an unclosed "[").
    static std::unique_ptr<LikePattern> compile(QStringView pattern);
    bool matches(QStringView text) const;
    struct Token;

private:
    LikePattern();
    std::vector<Token> tokens_;
};

// Text that matches itself in a LIKE pattern: each "*", "?", "#" and "["
// enclosed in brackets.
QString likeEscape(const QString& text);
// A Jet string literal: the text in double quotes, inner quotes doubled.
QString quoteString(const QString& text);
// A Jet date literal: "#mm/dd/yyyy#".
QString dateLiteral(const QDate& date);

// The whole text translated; throws JetError on an unclosed literal or a date
// literal that is no date.
QString translateSql(const QString& jetSql);

// A record source: a table name, or a single-table SELECT whose rows the
// record set can key by row id.
struct RecordSourceQuery {
    QString table;   // as written, quoted for SQLite
    QString columns; // the select list, translated
    QString rest;    // WHERE / ORDER BY part, translated (may be empty)
};
// Throws JetError for a statement that is no SELECT, or a SELECT the record
// set cannot key (joins, grouping, DISTINCT, TOP, unions).
RecordSourceQuery parseRecordSource(const QString& source);

} // namespace jet
