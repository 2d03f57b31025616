/*
 * Runs a small line language against automation objects. feed gathers a for-block up to its
 * closing next and gives it to runLoop; other lines go straight to execute, which answers "ok", "=
 * value", "? reason" for a line it cannot read, or "! number source: description" for an
 * automation error. Parser turns text into names, members and values, and evaluate follows a chain
 * such as a.b(1).c, invoking each link on the result of the one before. names_ holds what the
 * script has named and advised_ the event subscriptions; hold and drop keep the two in step.
 */
#include "tools/automation-host/script_host.h"

#include "platform/automation/automation_error.h"
#include "platform/automation/connection_point.h"
#include "platform/automation/create_object.h"
#include "platform/automation/enumerator.h"
#include "platform/automation/type_info.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>
#include <variant>

using automation::Args;
using automation::AutomationError;
using automation::DispatchObject;
using automation::InvokeKind;
using automation::Variant;

namespace {

// The deepest nesting of list literals, and of for-blocks, a script may
// use; deeper ones are refused with "?" instead of exhausting the stack.
constexpr int kMaxNesting = 64;

// A line the host cannot read; answered "? reason".
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Ends the reading of a line from any depth of the parser; execute or runLoop catches the
// exception and prints the reason. Being noreturn, it can stand as the last statement of functions
// that return a value.
[[noreturn]] void bad(const QString& why) {
    throw ScriptError(why.toStdString());
}

bool isNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// The command word in lower case, so "GET" and "get" are the same command. An empty line gives an
// empty word.
QString firstWord(const QString& line) {
    return line.section(u' ', 0, 0, QString::SectionSkipEmpty).toLower();
}

// Reads expressions and literals of one line.
class Parser {
public:
    explicit Parser(const QString& text) : t_(text) {}

    void skipBlanks() {
        while (p_ < t_.size() && (t_[p_] == u' ' || t_[p_] == u'\t'))
            ++p_;
    }
    bool atEnd() {
        skipBlanks();
        return p_ >= t_.size();
    }
    // At the end of the text this gives a null character, which equals none of the characters the
    // callers test for, so their loops stop without a bounds check of their own.
    QChar peek() {
        skipBlanks();
        return p_ < t_.size() ? t_[p_] : QChar();
    }
    // Columns count from 1 within the text given to this parser, which may be just a part of the
    // line: for "put" the value is parsed apart from its target. On "(1" a missing ")" is reported
    // at column 3.
    void expect(QChar c) {
        if (peek() != c)
            bad(QStringLiteral("expected '%1' at column %2").arg(c).arg(p_ + 1));
        ++p_;
    }
    QString name() {
        skipBlanks();
        if (p_ >= t_.size() || !isNameStart(t_[p_]))
            bad(QStringLiteral("expected a name at column %1").arg(p_ + 1));
        const qsizetype start = p_;
        while (p_ < t_.size() && isNameChar(t_[p_]))
            ++p_;
        return t_.mid(start, p_ - start);
    }
    // A member: a name or "#" and a dispatch number (hexadecimal with 0x, or decimal).
    std::variant<QString, automation::DispId> member() {
        if (peek() != u'#')
            return name();
        ++p_;
        const qsizetype start = p_;
        // Letters that are no digits are taken in too, so that a mistyped number is refused and
        // quoted as a whole.
        while (p_ < t_.size() && (t_[p_].isLetterOrNumber() || t_[p_] == u'-'))
            ++p_;
        const QString text = t_.mid(start, p_ - start);
        bool ok = false;
        qint64 v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toLongLong(&ok, 16)
                                                                             : text.toLongLong(&ok, 10);
        // Both the signed and the unsigned spelling of a 32-bit number are accepted: #-4 and
        // #0xFFFFFFFC end up as the same bits.
        if (!ok || v < std::numeric_limits<int32_t>::min() ||
            v > qint64(std::numeric_limits<uint32_t>::max()))
            bad(QStringLiteral("bad dispatch number \"#%1\"").arg(text));
        return automation::DispId(uint32_t(v));
    }
    // A literal argument; nothing (before "," or ")") is an omitted argument.
    Variant literal(const QMap<QString, Variant>& names) {
        // The first character decides the kind of value. An omitted argument still takes its
        // place: f(1,,2) passes three arguments, the second a default Variant.
        const QChar c = peek();
        if (c.isNull() || c == u',' || c == u')')
            return Variant();
        // Chr( and ChrW( are tested before plain words, which would otherwise be looked up as held
        // names and refused.
        if (c == u'"' || charFunction() > 0)
            return Variant::string(text());
        if (c == u'[')
            return listLiteral(names);
        if (c == u'#')
            return dateLiteral();
        if (c.isDigit() || c == u'-' || c == u'+' || c == u'.')
            return number();
        // These three words are matched in any case and win over held names; a held name has to be
        // written exactly as it was given.
        const QString word = name();
        if (word.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return Variant::boolean(true);
        if (word.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return Variant::boolean(false);
        if (word.compare(QLatin1String("Nothing"), Qt::CaseInsensitive) == 0)
            return Variant::object(nullptr);
        auto it = names.constFind(word);
        if (it == names.constEnd())
            bad(QStringLiteral("unknown name \"%1\"").arg(word));
        return it.value();
    }

    // "(" ARG, ... ")" after a member, or nothing: the arguments of one call.
    Args arguments(const QMap<QString, Variant>& names) {
        Args args;
        expect(u'(');
        // "()" passes no arguments at all. Without this test literal would see the ")" and add one
        // omitted argument.
        if (peek() == u')') {
            expect(u')');
            return args;
        }
        while (true) {
            args.append(literal(names));
            if (peek() == u',') {
                expect(u',');
                continue;
            }
            expect(u')');
            return args;
        }
    }

private:
    // The length of "Chr(" or "ChrW(" at the read position, else 0.
    int charFunction() {
        // The parenthesis is part of the match, so a held name that merely begins with Chr is not
        // taken for the function. The result is 4 for Chr( and 5 for ChrW(, which is how text
        // tells them apart.
        skipBlanks();
        for (const QLatin1String f : {QLatin1String("Chr("), QLatin1String("ChrW(")})
            if (QStringView(t_).mid(p_).startsWith(f, Qt::CaseInsensitive))
                return int(f.size());
        return 0;
    }
    // A text: pieces joined by "&", each a quoted string, Chr(N) (an ASCII
    // character, 0 to 127) or ChrW(N) (a UTF-16 code unit, 0 to 65535).
    // This is how the host writes characters that would break its line.
    QString text() {
        QString s;
        while (true) {
            if (peek() == u'"') {
                s += stringLiteral();
            } else if (const int length = charFunction()) {
                const bool wide = length == 5;
                p_ += length;
                const Variant code = number();
                expect(u')');
                const double n = code.toDouble();
                // A Double is refused even when whole, so 65.0 and 1E1 are no character codes. The
                // range is checked before the cast to 16 bits, which would silently wrap a larger
                // number.
                if (code.kind() == Variant::Kind::Double || n < 0 || n > (wide ? 65535 : 127))
                    bad(QStringLiteral("%1 takes a whole number from 0 to %2")
                            .arg(wide ? "ChrW" : "Chr")
                            .arg(wide ? 65535 : 127));
                s += QChar(char16_t(n));
            } else {
                bad(QStringLiteral("expected a string at column %1").arg(p_ + 1));
            }
            // After "&" the loop demands another piece, so a text ending in "&" is an error.
            if (peek() != u'&')
                return s;
            ++p_;
        }
    }

    // [A, B, ...]: the run time's collection, as AddGroupMessage takes it.
    Variant listLiteral(const QMap<QString, Variant>& names) {
        // Counts depth, not the number of lists: [[1], [2]] reaches 2, because Leave lowers the
        // count on each way out of a list, an exception included.
        if (++depth_ > kMaxNesting)
            bad(QStringLiteral("lists nested deeper than %1").arg(kMaxNesting));
        struct Leave {
            int& depth;
            ~Leave() { --depth; }
        } leave{depth_};
        expect(u'[');
        auto items = std::make_shared<QList<Variant>>();
        if (peek() == u']') {
            expect(u']');
            return Variant::collection(items);
        }
        while (true) {
            // Unlike a call, a list has no omitted elements: [1,,2] and [1,] are refused here,
            // before literal could take the gap for an omitted argument.
            if (peek() == u',' || peek() == u']')
                bad(QStringLiteral("expected a value in the list at column %1").arg(p_ + 1));
            items->append(literal(names));
            if (peek() == u',') {
                expect(u',');
                continue;
            }
            expect(u']');
            return Variant::collection(items);
        }
    }
    QString stringLiteral() {
        // The caller has already seen the quote at the read position. From here the characters are
        // read directly rather than through peek, which would skip blanks that belong to the text.
        ++p_; // opening quote
        QString s;
        while (true) {
            if (p_ >= t_.size())
                bad(QStringLiteral("unterminated string"));
            if (t_[p_] == u'"') {
                // A doubled quote stands for one quote and does not end the string: "a""b" reads
                // as a"b.
                if (p_ + 1 < t_.size() && t_[p_ + 1] == u'"') {
                    s.append(u'"');
                    p_ += 2;
                    continue;
                }
                ++p_;
                return s;
            }
            s.append(t_[p_++]);
        }
    }
    Variant dateLiteral() {
        ++p_;
        const qsizetype end = t_.indexOf(u'#', p_);
        if (end < 0)
            bad(QStringLiteral("unterminated date"));
        const QString text = t_.mid(p_, end - p_).trimmed();
        p_ = end + 1;
        // Each form has to fit the whole text, so a date with seconds fails the first and matches
        // the second. A date alone means midnight, and an impossible day such as 2024-02-30 fits
        // none.
        for (const char* form : {"yyyy-MM-dd HH:mm", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd"}) {
            const QDateTime d = QDateTime::fromString(text, QString::fromLatin1(form));
            if (d.isValid())
                return Variant::date(d);
        }
        bad(QStringLiteral("bad date \"#%1#\"").arg(text));
    }
    Variant number() {
        static const QRegularExpression form(QStringLiteral("[-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?"));
        // Anchoring makes the number start exactly at the read position; an unanchored search
        // would skip ahead to digits further on.
        const auto m = form.match(t_, p_, QRegularExpression::NormalMatch,
                                  QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch())
            bad(QStringLiteral("bad number at column %1").arg(p_ + 1));
        const QString text = m.captured(0);
        p_ += text.size();
        bool ok = false;
        // A whole number takes the narrowest type that holds it: 32767 is a 16-bit integer, 32768
        // a Long, and 2147483648 falls through to Double. A point or an exponent makes it a Double
        // at once, so 1.0 is not an integer.
        if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'E')) {
            const qint64 v = text.toLongLong(&ok);
            if (ok && v >= std::numeric_limits<int16_t>::min() && v <= std::numeric_limits<int16_t>::max())
                return Variant::integer(int16_t(v));
            if (ok && v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
                return Variant::fromLong(int32_t(v));
        }
        const double d = text.toDouble(&ok);
        // Refuses a number too large for a double, such as 1E999.
        if (!ok || !std::isfinite(d))
            bad(QStringLiteral("bad number \"%1\"").arg(text));
        return Variant::fromDouble(d);
    }

    QString t_;
    // Index of the next unread character; it equals the length of the text once everything is
    // read.
    qsizetype p_ = 0;
    int depth_ = 0;
};

// Splits "target = value" at the first "=" outside a string.
std::pair<QString, QString> splitAssignment(const QString& text) {
    // A doubled quote inside a string flips the flag twice and so leaves it unchanged. In
    // a.b("x=1") = 2 the split falls at the second "=". Either side may come back empty; the
    // callers deal with that.
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'"')
            quoted = !quoted;
        else if (text[i] == u'=' && !quoted)
            return {text.left(i).trimmed(), text.mid(i + 1).trimmed()};
    }
    bad(QStringLiteral("expected \"=\""));
}

// A value without an object, such as Nothing, becomes an automation error, so the script sees a
// "!" answer rather than "?".
std::shared_ptr<DispatchObject> objectOf(const Variant& v) {
    auto obj = v.toObject();
    if (!obj)
        throw AutomationError::runtime(automation::ErrObjectNotSet);
    return obj;
}

} // namespace

// One event subscription. The weak pointer keeps the subscription from prolonging the object's
// life; the cookie is what unadvise needs to end it.
struct ScriptHost::Advised {
    std::weak_ptr<DispatchObject> object;
    int cookie = 0;
};

ScriptHost::ScriptHost(Output out) : out_(std::move(out)) {}

// The sinks call back into this host, and an object may live on elsewhere after it, so the
// subscriptions still open are ended here.
ScriptHost::~ScriptHost() {
    for (auto& [raw, a] : advised_)
        if (auto obj = a->object.lock())
            if (auto* cp = obj->connectionPoint())
                cp->unadvise(a->cookie);
}

// For the letters a and b with a line feed between them the result is "a" & Chr(10) & "b", which
// Parser::text reads back.
QString ScriptHost::quoted(const QString& text) {
    // A control character would end or cut the answer line, and a lone
    // surrogate has no UTF-8 form: those go as Chr(N) and ChrW(N) pieces
    // joined by " & ", which the host reads back as the same text.
    QStringList pieces;
    QString run;
    bool inRun = false;
    auto closeRun = [&] {
        if (inRun)
            pieces.append(u'"' + run + u'"');
        run.clear();
        inRun = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Two surrogates that form one character stay together in the quoted run; one without its
        // partner goes out as ChrW.
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            closeRun();
            pieces.append(QStringLiteral("Chr(%1)").arg(c.unicode()));
        } else if (c.isSurrogate() && !pair) {
            closeRun();
            pieces.append(QStringLiteral("ChrW(%1)").arg(c.unicode()));
        } else {
            inRun = true;
            run += c == u'"' ? QStringLiteral("\"\"") : QString(c);
            // Takes the second half along and moves past it, so the next round does not see it as
            // a lone surrogate.
            if (pair)
                run += text[++i];
        }
    }
    closeRun();
    // An empty text has no pieces, yet the answer must still show a string.
    return pieces.isEmpty() ? QStringLiteral("\"\"") : pieces.join(QStringLiteral(" & "));
}

QString ScriptHost::format(const Variant& value) {
    const Variant& v = value.deref();
    switch (v.kind()) {
    case Variant::Kind::Empty:
        return QStringLiteral("Empty");
    case Variant::Kind::Null:
        return QStringLiteral("Null");
    case Variant::Kind::String:
        return quoted(v.toString());
    case Variant::Kind::Double: {
        // Fifteen significant digits hide binary rounding: the sum of 0.1 and 0.2 prints as 0.3.
        QString s = QString::number(v.toDouble(), 'g', 15);
        s.replace(u'e', u'E');
        return s;
    }
    case Variant::Kind::Object: {
        auto obj = v.toObject();
        return obj ? QStringLiteral("<object ") + obj->className() + u'>' : QStringLiteral("Nothing");
    }
    case Variant::Kind::Collection:
        return QStringLiteral("<collection>");
    default:
        return v.toString();
    }
}

// Takes one line of the script. While a for-block is open its lines are stored, not run, and the
// block gives no answer until its last next arrives.
void ScriptHost::feed(const QString& raw) {
    const QString line = raw.trimmed();
    if (loopDepth_ > 0) {
        const QString word = firstWord(line);
        if (word == QLatin1String("for")) {
            // Too deep a block is read to its end and then refused whole.
            if (++loopDepth_ > kMaxNesting)
                loopTooDeep_ = true;
        } else if (word == QLatin1String("next") && --loopDepth_ == 0) {
            const QString header = loopHeader_;
            const QStringList body = loopBody_;
            loopBody_.clear();
            if (std::exchange(loopTooDeep_, false))
                out_(QStringLiteral("? for blocks nested deeper than %1").arg(kMaxNesting));
            else
                runLoop(header, body);
            return;
        }
        // A block already refused stores no more lines, though its for and next lines are still
        // counted to find its end.
        if (!loopTooDeep_)
            loopBody_.append(line);
        return;
    }
    if (firstWord(line) == QLatin1String("for")) {
        loopHeader_ = line;
        loopDepth_ = 1;
        return;
    }
    execute(line);
}

// To be called after the last line: a block still open is reported and discarded without running.
void ScriptHost::finish() {
    if (loopDepth_ > 0) {
        out_(QStringLiteral("? for without next"));
        loopDepth_ = 0;
        loopTooDeep_ = false;
        loopBody_.clear();
    }
}

// Runs one line outside any block. Blank lines and those starting with an apostrophe get no
// answer; errors are caught here, so a failed line does not stop the script.
void ScriptHost::execute(const QString& line) {
    if (line.isEmpty() || line.startsWith(u'\''))
        return;
    try {
        const QString word = firstWord(line);
        const QString rest = line.mid(line.indexOf(u' ') < 0 ? line.size() : line.indexOf(u' ')).trimmed();
        if (word == QLatin1String("new")) {
            const QStringList parts = rest.split(u' ', Qt::SkipEmptyParts);
            if (parts.size() != 2)
                bad(QStringLiteral("usage: new NAME PROGID"));
            Parser(parts[0]).name();
            auto obj = automation::createObject(parts[1]);
            // Done before hold subscribes to the object's events, so events a control raises while
            // it sets its first properties are not printed.
            if (auto* control = dynamic_cast<automation::ControlObject*>(obj.get()))
                control->initProperties();
            hold(parts[0], Variant::object(obj));
            out_(QStringLiteral("ok"));
        } else if (word == QLatin1String("let")) {
            auto [target, expr] = splitAssignment(rest);
            Parser p(target);
            const QString name = p.name();
            if (!p.atEnd())
                bad(QStringLiteral("usage: let NAME = EXPR"));
            const Variant v = evaluate(expr, InvokeKind::PropertyGet);
            // Called just for its check: a result that is no object throws here, before hold would
            // replace what the name held until now.
            objectOf(v);
            hold(name, v);
            out_(QStringLiteral("ok"));
        } else if (word == QLatin1String("get")) {
            out_(QStringLiteral("= ") + format(evaluate(rest, InvokeKind::PropertyGet)));
        } else if (word == QLatin1String("call")) {
            out_(QStringLiteral("= ") + format(evaluate(rest, InvokeKind::Method)));
        } else if (word == QLatin1String("put")) {
            auto [target, valueText] = splitAssignment(rest);
            Parser vp(valueText);
            // literal would read an empty text as an omitted argument, so a missing value has to
            // be caught here.
            if (valueText.isEmpty())
                bad(QStringLiteral("usage: put NAME.MEMBER = VALUE"));
            const Variant value = vp.literal(names_);
            if (!vp.atEnd())
                bad(QStringLiteral("unexpected text after the value"));
            // The value is complete by now, so a mistake in it is reported before any member of
            // the target is invoked.
            evaluate(target, InvokeKind::PropertyPut, &value);
            out_(QStringLiteral("ok"));
        } else if (word == QLatin1String("release")) {
            Parser p(rest);
            const QString name = p.name();
            if (!p.atEnd())
                bad(QStringLiteral("usage: release NAME"));
            if (!names_.contains(name))
                bad(QStringLiteral("unknown name \"%1\"").arg(name));
            drop(name);
            out_(QStringLiteral("ok"));
        } else if (word == QLatin1String("pages")) {
            Parser p(rest);
            const QString name = p.name();
            if (!p.atEnd())
                bad(QStringLiteral("usage: pages NAME"));
            if (!names_.contains(name))
                bad(QStringLiteral("unknown name \"%1\"").arg(name));
            if (!pages_)
                bad(QStringLiteral("this host shows no windows"));
            pages_(objectOf(names_.value(name)));
            out_(QStringLiteral("ok"));
        } else if (word == QLatin1String("next")) {
            bad(QStringLiteral("next without for"));
        } else {
            bad(QStringLiteral("unknown command \"%1\"").arg(word));
        }
    } catch (const ScriptError& e) {
        out_(QStringLiteral("? ") + QString::fromStdString(e.what()));
    } catch (const AutomationError& e) {
        out_(QStringLiteral("! %1 %2: %3").arg(e.number()).arg(e.source(), e.description()));
    } catch (const std::exception& e) {
        out_(QStringLiteral("? ") + QString::fromUtf8(e.what()));
    }
}

// kind and value apply to the last link alone. At least one link is needed after the name, so a
// bare name is refused.
Variant ScriptHost::evaluate(const QString& expr, InvokeKind kind, const Variant* value) {
    Parser p(expr);
    const QString root = p.name();
    auto it = names_.constFind(root);
    if (it == names_.constEnd())
        bad(QStringLiteral("unknown name \"%1\"").arg(root));
    Variant current = it.value();
    if (p.peek() != u'.' && p.peek() != u'(')
        bad(QStringLiteral("expected NAME.MEMBER"));
    while (p.peek() == u'.' || p.peek() == u'(') {
        // "(ARGS)" straight after a name or a call is the default member: a
        // collection by index, as in q(1) or ctl.MessagesToSend(1).
        std::variant<QString, automation::DispId> member = automation::DispId(0);
        if (p.peek() == u'.') {
            p.expect(u'.');
            member = p.member();
        }
        Args args;
        if (p.peek() == u'(')
            args = p.arguments(names_);
        // Known once the arguments are read, because what follows them decides whether the chain
        // goes on. Text left over after the last link is therefore noticed when the earlier links
        // have already been invoked.
        const bool last = p.peek() != u'.' && p.peek() != u'(';
        if (last && !p.atEnd())
            bad(QStringLiteral("unexpected text after the expression"));
        auto obj = objectOf(current);
        automation::DispId id = 0;
        if (const auto* n = std::get_if<QString>(&member)) {
            auto found = obj->idsOfNames(*n);
            if (!found) {
                const auto& ti = obj->typeInfo();
                throw AutomationError::runtime(automation::ErrNoMember,
                                               ti.library.isEmpty() ? ti.className : ti.library);
            }
            id = *found;
        } else {
            id = std::get<automation::DispId>(member);
        }
        // Links before the last are read as properties, even for put and call: "put a.b.c = 1"
        // gets b and then puts c.
        const InvokeKind k = last ? kind : InvokeKind::PropertyGet;
        // The value to put follows any index arguments: "put a.b(2) = 5" passes 2 and then 5.
        if (last && value)
            args.append(*value);
        // An object reached through a chain is not held, yet the events it
        // raises during this call are printed as they come.
        TemporaryAdvise listen(*this, obj);
        current = obj->invoke(id, k, args);
    }
    return current;
}

// Notes whether the object was already subscribed before subscribing it, so that the destructor
// leaves alone a subscription that someone else made.
ScriptHost::TemporaryAdvise::TemporaryAdvise(ScriptHost& host, const std::shared_ptr<DispatchObject>& object)
    : host_(host), object_(object), added_(!host.advised_.count(object.get())) {
    if (added_)
        host_.advise(object);
}

ScriptHost::TemporaryAdvise::~TemporaryAdvise() {
    if (added_)
        host_.unadviseIfUnheld(object_.get());
}

// Runs the body once for each item of the collection, with the loop's name held on that item. An
// error in the header is answered once and the body is skipped; an error in a body line is
// answered by execute and the loop goes on.
void ScriptHost::runLoop(const QString& header, const QStringList& body) {
    QString name;
    std::shared_ptr<automation::Enumerator> items;
    try {
        const QString rest = header.mid(header.indexOf(u' ')).trimmed();
        Parser p(rest);
        name = p.name();
        const QString in = p.name();
        if (in.compare(QLatin1String("in"), Qt::CaseInsensitive) != 0)
            bad(QStringLiteral("usage: for NAME in EXPR"));
        // The search for "in" starts behind the loop's name, which may contain those letters
        // itself: in "min in q" it finds position 4 and leaves "q".
        const QString expr = rest.mid(rest.indexOf(in, name.size()) + in.size()).trimmed();
        // A held collection may be named alone: for m in q.
        static const QRegularExpression bareName(QStringLiteral("^[\\p{L}_][\\p{L}\\p{N}_]*$"));
        // evaluate refuses a name without a member, so a held name standing alone is looked up
        // directly.
        const bool held = bareName.match(expr).hasMatch() && names_.contains(expr);
        auto collection = objectOf(held ? names_.value(expr) : evaluate(expr, InvokeKind::PropertyGet));
        items = std::dynamic_pointer_cast<automation::Enumerator>(
            objectOf(collection->invoke(automation::kDispIdNewEnum, InvokeKind::PropertyGet)));
        if (!items)
            throw AutomationError::runtime(automation::ErrNotSupported, collection->className());
    } catch (const ScriptError& e) {
        out_(QStringLiteral("? ") + QString::fromStdString(e.what()));
        return;
    } catch (const AutomationError& e) {
        out_(QStringLiteral("! %1 %2: %3").arg(e.number()).arg(e.source(), e.description()));
        return;
    }
    // The loop borrows its name: what the name held before is kept here and given back at the end.
    const bool hadName = names_.contains(name);
    const Variant saved = names_.value(name);
    Variant item;
    while (items->next(item)) {
        // Replaces the item of the round before, which also ends that item's event subscription
        // unless another name holds it.
        hold(name, item);
        // The body may hold loops of its own.
        int depth = 0;
        QString innerHeader;
        QStringList inner;
        for (const QString& line : body) {
            const QString word = firstWord(line);
            if (depth > 0) {
                if (word == QLatin1String("for"))
                    ++depth;
                else if (word == QLatin1String("next") && --depth == 0) {
                    // An inner block runs again for each outer item, and its header is evaluated
                    // anew, so it may refer to the outer loop's name. feed has already matched
                    // each for with its next and limited the depth of this recursion.
                    runLoop(innerHeader, inner);
                    inner.clear();
                    continue;
                }
                inner.append(line);
            } else if (word == QLatin1String("for")) {
                innerHeader = line;
                depth = 1;
            } else {
                execute(line);
            }
        }
    }
    if (hadName)
        hold(name, saved);
    else if (names_.contains(name))
        drop(name);
}

// Binds a name to a value, dropping what it held first so that the old object's subscription is
// ended. Values that are no objects, such as texts met in a loop, are stored without a
// subscription.
void ScriptHost::hold(const QString& name, const Variant& value) {
    if (names_.contains(name))
        drop(name);
    names_.insert(name, value);
    const Variant& v = value.deref();
    if (v.kind() == Variant::Kind::Object)
        if (auto obj = v.toObject())
            advise(obj);
}

void ScriptHost::drop(const QString& name) {
    // The name also has to leave the map before unadviseIfUnheld searches it, or the object would
    // still count as held.
    const Variant old = names_.take(name); // keeps the object alive until it is unadvised
    const Variant& v = old.deref();
    if (v.kind() == Variant::Kind::Object)
        if (auto obj = v.toObject())
            unadviseIfUnheld(obj.get());
}

void ScriptHost::advise(const std::shared_ptr<DispatchObject>& object) {
    // One subscription per object, however many names hold it; a second would print each event
    // twice.
    if (advised_.count(object.get()))
        return;
    auto* cp = object->connectionPoint();
    if (!cp || !object->typeInfo().hasEvents())
        return;
    // Events arrive while the call that raises them is still running, so their lines come out
    // ahead of that call's answer. Arguments are written as in answers, each after a blank.
    auto sink = std::make_shared<automation::FunctionSink>(
        [this](DispatchObject&, const QString& event, automation::DispId, Args& args) {
            QString line = QStringLiteral("event ") + event;
            for (const Variant& a : args)
                line += u' ' + format(a);
            out_(line);
        });
    auto a = std::make_unique<Advised>();
    a->object = object;
    a->cookie = cp->advise(sink);
    // The key is a plain address, so the entry must go before the object does; drop and evaluate
    // both keep the object alive until then.
    advised_[object.get()] = std::move(a);
}

// Ends the subscription once no name refers to the object. With two names on one object, dropping
// the first finds the second here and changes nothing.
void ScriptHost::unadviseIfUnheld(DispatchObject* object) {
    for (const Variant& v : names_) {
        const Variant& d = v.deref();
        if (d.kind() == Variant::Kind::Object && d.toObject().get() == object)
            return;
    }
    auto it = advised_.find(object);
    if (it == advised_.end())
        return;
    // If the object is already gone there is nothing to disconnect, and the entry alone is
    // removed.
    if (auto obj = it->second->object.lock())
        if (auto* cp = obj->connectionPoint())
            cp->unadvise(it->second->cookie);
    advised_.erase(it);
}
