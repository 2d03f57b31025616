/*
 * Holds the process-wide state record and the input rules used with it. initSharedState must run
 * before loadStartAccount, which reads the path it sets. The key filter works by correction:
 * filtro_tasti takes the character as already inserted and lists the keystrokes that undo or
 * replace it, and applyKeyFilter replays them on a plain text. ck_prefisso leaves its outcome in
 * the record.
 */
#include "common/module1.h"

#include "platform/forms/boxes.h"

#include <QDir>

namespace common {

namespace {

Module1& instance() {
    static Module1 state;
    return state;
}

} // namespace

Module1& module1() {
    return instance();
}

void resetModule1() {
    // Assigns into the same object, so references already handed out by module1() stay valid.
    instance() = Module1();
}

QString programTitle() {
    return QStringLiteral("Pelmar");
}

void initSharedState(const QString& programFolder) {
    Module1& m = module1();
    // Red sits in the low byte, as TextBoxBinding unpacks it: red 254, green 245, blue 146.
    m.COL_FOCUS = QVariant(qint32(0x92F5FE));
    m.COL_NORMALE = 16777215.0;
    m.TIPO_TAB = QVariant(qint16(0));
    m.PATH_ACCOUNT = QDir(programFolder).filePath(QStringLiteral("ACCOUNT.DAT"));
}

void loadStartAccount(const PasswordProtection& protection) {
    Module1& m = module1();
    const Account account = readAccount(m.PATH_ACCOUNT, protection);
    m.ACC_LOGIN = account.login;
    m.ACC_PASSWORD = account.password;
}

std::vector<QueuedKey> filtro_tasti(int keyAscii, int kind) {
    // 256 lies outside every accepted range, so kinds 1 to 4 delete such a character.
    const int c = keyAscii < 0 ? 256 : keyAscii;
    const QueuedKey left{QueuedKey::Left, {}};
    const QueuedKey del{QueuedKey::Delete, {}};
    std::vector<QueuedKey> keys;
    auto removed = [&] {
        // Left must come first: the cursor stands after the new character, and Delete removes what
        // follows it.
        keys.push_back(left);
        keys.push_back(del);
    };
    const bool digitOrControl = c <= 32 || (c >= '0' && c <= '9');
    switch (kind) {
    case 1:
        if (!digitOrControl)
            removed();
        break;
    case 2:
        if (c == '.') {
            removed();
            keys.push_back({QueuedKey::Char, QChar(u',')});
        } else if (!digitOrControl && c != ',' && c != '-') {
            removed();
        }
        break;
    case 3:
        if (c >= 'a' && c <= 'z') {
            removed();
            keys.push_back({QueuedKey::Char, QChar(char16_t(c - 'a' + 'A'))});
        } else if (c > 90) {
            // Digits, blanks and punctuation up to code 90 pass along with the capitals.
            removed();
        }
        break;
    case 4:
        if (!digitOrControl && c != '+')
            removed();
        break;
    default:
        break;
    }
    if (c == 13)
        keys.push_back({QueuedKey::Tab, {}});
    return keys;
}

FilteredText applyKeyFilter(const QString& text, int cursor, int keyAscii, int kind) {
    FilteredText out{text, std::clamp(cursor, 0, int(text.size())), false};
    // Control codes insert nothing. For "AB" with the cursor at 1, typing c under kind 3 gives
    // "AcB", then Left and Delete restore "AB", and the queued C makes "ACB" with the cursor at 2.
    if (keyAscii >= 32) {
        out.text.insert(out.cursor, QChar(char16_t(keyAscii)));
        ++out.cursor;
    }
    for (const QueuedKey& k : filtro_tasti(keyAscii, kind)) {
        switch (k.kind) {
        case QueuedKey::Left:
            out.cursor = std::max(0, out.cursor - 1);
            break;
        case QueuedKey::Delete:
            if (out.cursor < out.text.size())
                out.text.remove(out.cursor, 1);
            break;
        case QueuedKey::Char:
            out.text.insert(out.cursor, k.ch);
            ++out.cursor;
            break;
        case QueuedKey::Tab:
            out.focusNext = true;
            break;
        }
    }
    return out;
}

void ck_prefisso(const QString& number) {
    Module1& m = module1();
    // CELL_NORM keeps its earlier value when the check fails, so callers must look at this flag
    // before using it.
    m.FLAG_PREFISSO = 0;
    // Blanks only, as the check has always trimmed: a leading tab is no blank
    // and fails the prefix test.
    qsizetype from = 0, to = number.size();
    while (from < to && number[from] == u' ')
        ++from;
    while (to > from && number[to - 1] == u' ')
        --to;
    const QString trimmed = number.mid(from, to - from);
    if (!trimmed.startsWith(QLatin1String("+39"))) {
        forms::MsgBox(QStringLiteral("Inserire il codice nazionale +39"),
                      forms::vbExclamation | forms::vbOKOnly, programTitle());
        m.FLAG_PREFISSO = 1;
        return;
    }
    // Inner blanks go too: " +39 333 12 " becomes "+3933312".
    QString normal;
    normal.reserve(trimmed.size());
    for (const QChar c : trimmed)
        if (c != u'\r' && c != u'\n' && c != u' ')
            normal += c;
    m.CELL_NORM = normal;
}

} // namespace common
