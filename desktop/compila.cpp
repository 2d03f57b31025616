#include "desktop/compila.h"

#include "common/masked_date.h"
#include "common/message_codes.h"
#include "common/module1.h"
#include "desktop/mittenti_file.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/jet/jet_sql.h"
#include "platform/jet/jet_value.h"
#include "platform/vbrt/errors.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>

namespace desktop {

namespace {

// Blanks are spaces only, as the window has always trimmed: a line break at
// either end stays part of the text.
QString trimBlanks(const QString& s) {
    // The two indexes close in from both ends and stop when they meet, so a text of spaces only
    // gives an empty string. "  a " ends with from 2 and to 3, which leaves "a".
    qsizetype from = 0, to = s.size();
    while (from < to && s[from] == u' ')
        ++from;
    while (to > from && s[to - 1] == u' ')
        --to;
    return s.mid(from, to - from);
}

// Null is tested before the value is turned into text. A field holding only spaces counts as blank
// too, which is how contacts without a usable number are kept out of the lists.
bool blank(const QVariant& v) {
    return jet::isNull(v) || trimBlanks(v.toString()).isEmpty();
}

void exclamation(const QString& text) {
    forms::MsgBox(text, forms::vbExclamation | forms::vbOKOnly, common::programTitle());
}

// The cost of one character in the box's count: a bare line feed stands for
// the CR LF the box holds.
int cost(const QString& s, qsizetype i) {
    // A CR costs 1 and the LF after it costs 1, so "\r\n" and a bare "\n" both come to 2.
    return s[i] == u'\n' && (i == 0 || s[i - 1] != u'\r') ? 2 : 1;
}

// Text with every line break as CR LF, as the message is stored and sent.
QString withCrLf(const QString& s) {
    // The test for a bare line feed is the same as in cost(), so the result is as long as
    // textLength() says: "a\nb" counts 4 and becomes four units. Existing CR LF pairs pass through
    // unchanged.
    QString out;
    out.reserve(s.size() + 8);
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] == u'\n' && (i == 0 || s[i - 1] != u'\r'))
            out += u'\r';
        out += s[i];
    }
    return out;
}

// The first n UTF-16 units, one fewer when the cut would split a pair.
QString leftWhole(const QString& s, int n) {
    // With n at 11 and the first half of a pair at index 10, the result has 10 units.
    if (s.size() <= n)
        return s;
    if (n > 0 && s[n - 1].isHighSurrogate())
        --n;
    return s.left(n);
}

// "hh:mm" from the time box, or nothing when it holds no valid time.
std::optional<QTime> readMaskedTime(const QString& box) {
    // The untouched box "  :  " splits into two parts that are empty once trimmed, so it gives
    // nothing. " 9:05" is accepted as 09:05.
    const QStringList parts = box.split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    int values[2];
    for (int i = 0; i < 2; ++i) {
        const QString digits = parts[i].trimmed();
        if (digits.isEmpty() || digits.size() > 2)
            return std::nullopt;
        // Checking each character keeps out signs, which toInt() would accept. Ranges are left to
        // QTime, which finds 24:00 or 12:60 invalid.
        for (const QChar c : digits)
            if (c < u'0' || c > u'9')
                return std::nullopt;
        values[i] = digits.toInt();
    }
    const QTime t(values[0], values[1]);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace

// Only the folder is stored here; no file or database is opened before load().
Compila::Compila(const QString& programFolder) : programFolder_(programFolder) {}

void Compila::load() {
    common::Module1& m = common::module1();
    QString folder = programFolder_;
    if (folder.isEmpty())
        folder = m.PATH_DBSMS.isEmpty() ? QCoreApplication::applicationDirPath()
                                        : QFileInfo(m.PATH_DBSMS).absolutePath();
    mittentiPath_ = desktop::mittentiPath(folder);
    phase_ = Phase::One;
    sender = kDefaultSender;
    LOAD();
    chooseDeliveryType(0);
    RUBRICA.setConnect(m.CONNECT_DB.toString());
    RUBRICA.setDatabaseName(m.PATH_RUBRICA.toString());
    dest_.clear();
    destNumbers_.clear();
    rub_.clear();
    rubCount_ = 0;
    text.clear();
    senderLocked = m.FLAG_MITTENTE.toInt() == 1;
    loadR(QString());
}

// Rows are added behind what rub_ already holds, so callers clear it first, and loadR() can place
// the categories ahead of the contacts. rubCount_ counts contacts alone and can therefore be
// smaller than the list.
void Compila::fillContacts(jet::Recordset& rs) {
    rubCount_ = 0;
    while (!rs.eof()) {
        const QVariant number = rs.field(QStringLiteral("CELLULARE"));
        if (!blank(number)) {
            rub_.push_back({rs.field(QStringLiteral("COGNOMENOME")).toString(), number.toString(), false});
            ++rubCount_;
        }
        rs.moveNext();
    }
}

void Compila::loadR(const QString& ricerca) {
    rub_.clear();
    rubCount_ = 0;
    // The full list takes two queries on the same control: first the categories, whose key is
    // their ID as text, then the contacts that are not suspended.
    if (trimBlanks(ricerca).isEmpty()) {
        mode_ = ListMode::Full;
        RUBRICA.setRecordSource(QStringLiteral("SELECT * FROM TABELLA WHERE TIPO=1 ORDER BY DESCRIZIONE"));
        RUBRICA.refresh();
        jet::Recordset& rs = RUBRICA.recordset();
        while (!rs.eof()) {
            const QVariant description = rs.field(QStringLiteral("DESCRIZIONE"));
            if (!blank(description))
                rub_.push_back({description.toString(), rs.field(QStringLiteral("ID")).toString(), true});
            rs.moveNext();
        }
        RUBRICA.setRecordSource(
            QStringLiteral("SELECT * FROM DESTINATARI WHERE  SOSPESO=0 ORDER BY COGNOMENOME "));
        RUBRICA.refresh();
        fillContacts(RUBRICA.recordset());
        return;
    }
    // The text as typed, blanks kept, matched character for character: a
    // "*" or "[" typed is looked for, not obeyed.
    mode_ = ListMode::Searched;
    RUBRICA.setRecordSource(QStringLiteral(
        "SELECT * FROM DESTINATARI WHERE SOSPESO=0 AND COGNOMENOME LIKE ? ORDER BY COGNOMENOME"));
    // The star added here, after the typed text has been escaped, is what makes this a search by
    // beginning: "Ros" finds names that start with Ros.
    RUBRICA.setParameters({jet::likeEscape(ricerca) + u'*'});
    RUBRICA.refresh();
    fillContacts(RUBRICA.recordset());
}

void Compila::applyFilter() {
    const QString condition = common::module1().WHERE_FILTRO;
    if (trimBlanks(condition).isEmpty()) {
        loadR(QString());
        return;
    }
    rub_.clear();
    rubCount_ = 0;
    mode_ = ListMode::Filtered;
    // The condition comes from the recipient filter with its literals already
    // escaped; the parentheses keep it whole against the clause we add.
    RUBRICA.setRecordSource(QStringLiteral("SELECT * FROM DESTINATARI WHERE (") + condition +
                            QStringLiteral(") AND SOSPESO=0 ORDER BY COGNOMENOME"));
    RUBRICA.refresh();
    fillContacts(RUBRICA.recordset());
}

// Numbers compare without surrounding blanks and without regard to case.
QString Compila::numberKey(const QString& number) {
    // Lookup, insertion and removal in destNumbers_ must all pass through this key. dest_ keeps
    // the number as it was given.
    return trimBlanks(number).toCaseFolded();
}

bool Compila::isRecipient(const QString& number) const {
    return destNumbers_.contains(numberKey(number));
}

// Duplicates are passed over without a message, since whole categories come through here. The new
// row is never marked as a category.
void Compila::append(const ComposeRow& row) {
    if (!isRecipient(row.key))
        pushRecipient({row.name, row.key, false});
}

// There is no duplicate test here: callers ask isRecipient() first. A second row with the same key
// would lose its entry in the set as soon as either one was removed.
void Compila::pushRecipient(const ComposeRow& row) {
    dest_.push_back(row);
    destNumbers_.insert(numberKey(row.key));
}

void Compila::addSelected(int rubRow) {
    if (rubRow < 0 || rubRow >= int(rub_.size()))
        return;
    const ComposeRow row = rub_[size_t(rubRow)];
    if (!row.category) {
        append(row);
        return;
    }
    // A category's key is its identifier as text. It is turned into a number to be bound to
    // ID_CAT, and a key that is no number adds nothing.
    bool numeric = false;
    const qint64 id = row.key.toLongLong(&numeric);
    if (!numeric)
        return;
    // A control of its own leaves RUBRICA, with its record source and recordset, as the visible
    // list left it.
    jet::DataControl contacts;
    contacts.setConnect(RUBRICA.connect());
    contacts.setDatabaseName(RUBRICA.databaseName());
    contacts.setRecordSource(QStringLiteral("SELECT * FROM DESTINATARI WHERE ID_CAT=? AND SOSPESO=0"));
    contacts.setParameters({id});
    contacts.refresh();
    // The contacts are gathered before any is appended, so an error halfway through the reading
    // leaves the recipients unchanged.
    std::vector<ComposeRow> found;
    for (jet::Recordset& rs = contacts.recordset(); !rs.eof(); rs.moveNext()) {
        const QVariant number = rs.field(QStringLiteral("CELLULARE"));
        if (!blank(number))
            found.push_back({rs.field(QStringLiteral("COGNOMENOME")).toString(), number.toString(), false});
    }
    for (const ComposeRow& r : found)
        append(r);
}

void Compila::addAll() {
    for (const ComposeRow& r : rub_)
        if (!r.category)
            append(r);
}

// The key is taken out of the set while the row still exists, because erase() destroys the row it
// is read from.
void Compila::removeRecipient(int destRow) {
    if (destRow >= 0 && destRow < int(dest_.size())) {
        destNumbers_.remove(numberKey(dest_[destRow].key));
        dest_.erase(dest_.begin() + destRow);
    }
}

void Compila::removeAll() {
    dest_.clear();
    destNumbers_.clear();
}

Compila::TypedResult Compila::addTyped(QString& box) {
    if (trimBlanks(box).isEmpty())
        return TypedResult::Ignored;
    common::Module1& m = common::module1();
    common::ck_prefisso(box);
    if (m.FLAG_PREFISSO == 1)
        return TypedResult::BadPrefix;
    box = m.CELL_NORM.toString();
    if (isRecipient(box)) {
        exclamation(QStringLiteral("Il numero è già presente in tabella."));
        return TypedResult::Duplicate;
    }
    pushRecipient({QString(), box, false});
    box = QStringLiteral("+39");
    return TypedResult::Added;
}

bool Compila::forward() {
    if (dest_.empty()) {
        exclamation(QStringLiteral("Inserire almento un destinatario."));
        return false;
    }
    phase_ = Phase::Two;
    return true;
}

QString Compila::panel1() const {
    return QStringLiteral("Contatti in rubrica: ") + QString::number(rubCount_);
}

QString Compila::panel5() const {
    return QStringLiteral("Contatti selezionati: ") + QString::number(destCount());
}

// A character outside the basic plane counts as two, because the units of the string are counted.
int Compila::textLength(const QString& text) {
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        n += cost(text, i);
    return n;
}

// Surrounding spaces are left out here but counted by limitText(), so a box that is full can still
// show characters left. "  ciao " gives 160 - 4 = 156.
int Compila::charactersLeft(const QString& text) {
    return std::max(0, kMaxText - textLength(trimBlanks(text)));
}

QString Compila::panel6(const QString& text) {
    return QStringLiteral(" Caratteri disponibili: ") + QString::number(charactersLeft(text));
}

// The edit is found by comparing both texts from the front and from the back; what lies between is
// the inserted run. With 158 letters "a" and "bcd" pasted at 100, the head has 100 units and the
// tail 58. "b" and "bc" fit, "bcd" would make 161, so the result has 160 units and the cursor
// stands at 102.
QString Compila::limitText(const QString& before, const QString& after, int* cursor) {
    qsizetype prefix = 0;
    const qsizetype common = std::min(before.size(), after.size());
    while (prefix < common && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The limit of common - prefix keeps head and tail from overlapping in repeated text: from
    // "aa" to "aaa" the prefix is 2 and the suffix 0, so one "a" counts as inserted.
    while (suffix < common - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    // Never keep half of a pair at either edge of the inserted run.
    if (prefix > 0 && after[prefix - 1].isHighSurrogate())
        --prefix;
    if (suffix > 0 && after[after.size() - suffix].isLowSurrogate())
        --suffix;
    if (textLength(after) <= kMaxText) {
        if (cursor)
            *cursor = int(after.size() - suffix);
        return after;
    }
    const QString head = after.left(prefix);
    const QString tail = after.right(suffix);
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    // At most 160 characters ever stand here, so trying each one is cheap.
    QString kept;
    // The whole joined text is measured each time, because the cost of a line feed depends on the
    // character before it, which may lie across a seam.
    for (qsizetype i = 0; i < inserted.size();) {
        const qsizetype n =
            inserted[i].isHighSurrogate() && i + 1 < inserted.size() && inserted[i + 1].isLowSurrogate() ? 2
                                                                                                         : 1;
        const QString next = kept + inserted.mid(i, n);
        if (textLength(head + next + tail) > kMaxText)
            break;
        kept = next;
        i += n;
    }
    if (cursor)
        *cursor = int(head.size() + kept.size());
    return head + kept + tail;
}

// The trimmed length decides, but the cut is made on the text with its spaces. Eleven characters
// pass, so the key being pressed can still add a twelfth.
QString Compila::senderOnKeyPress(const QString& text) {
    return trimBlanks(text).size() > kSenderLength ? leftWhole(text, kSenderLength) : text;
}

// Twelve or thirteen characters are left alone here; the next key press that types something cuts
// them back to 11.
QString Compila::senderOnKeyRelease(const QString& text) {
    return trimBlanks(text).size() > kSenderLength + 2 ? leftWhole(text, kSenderLength) : text;
}

QStringList Compila::deliveryItems() {
    return {QStringLiteral("Immediata"), QStringLiteral("Differita ")};
}

// Any index other than 1 counts as immediate, including the -1 of an empty choice. The boxes are
// then reset, so an old date cannot come back with a later deferred choice.
void Compila::chooseDeliveryType(int index) {
    tipoInvio = index == 1 ? 1 : 0;
    if (tipoInvio == 0) {
        dateBox = kUntouchedDate;
        timeBox = kUntouchedTime;
        calendarVisible = false;
    }
}

void Compila::pickDate(const QDate& day) {
    dateBox = common::maskedDateText(day);
    calendarVisible = false;
}

QString Compila::deliveryText() const {
    const std::optional<QDate> day = common::readMaskedDate(dateBox);
    const std::optional<QTime> time = readMaskedTime(timeBox);
    if (!day || !time)
        return QString();
    return day->toString(QStringLiteral("dd-MM-yyyy")) + u' ' + time->toString(QStringLiteral("HH:mm"));
}

void Compila::LOAD() {
    const QStringList fromFile = readSenders(mittentiPath_);
    senders = fromFile;
    if (!fromFile.isEmpty())
        sender = fromFile.last();
}

// The sender joins the list only once the file has taken it, so a failed write is tried again at
// the next call. Names that differ in case are separate senders.
bool Compila::SAVE() {
    if (sender.isEmpty() || senders.contains(sender, Qt::CaseSensitive))
        return true;
    QString error;
    if (!appendSender(mittentiPath_, sender, &error)) {
        exclamation(QStringLiteral("Impossibile salvare il mittente in MITTENTI.DAT: ") + error);
        return false;
    }
    senders << sender;
    return true;
}

void Compila::conserva(jet::DataControl& msg, int& written) {
    written = 0;
    const common::Module1& m = common::module1();
    msg.setConnect(m.CONNECT_DB.toString());
    msg.setDatabaseName(m.PATH_DBSMS);
    msg.setRecordSource(QStringLiteral("SELECT * FROM MESSAGGI WHERE ") +
                        common::whereTipo(common::Folder::Outbox));
    msg.refresh();
    jet::Recordset& rs = msg.recordset();

    auto indexOf = [&rs](const QString& name) {
        const int index = rs.fieldIndex(name);
        if (index < 0)
            throw jet::JetError(jet::errItemNotFound,
                                QStringLiteral("Item not found in this collection (field '%1').").arg(name));
        return index;
    };
    // Whatever the table would refuse (a field too small, a missing field)
    // is found before the first row is written. What every row shares is
    // worked out and checked once; the message's rows are created together
    // and carry one moment in DATA.
    std::vector<std::pair<int, QVariant>> shared;
    auto share = [&](const QString& name, const QVariant& value) {
        const int index = indexOf(name);
        jet::toStorage(rs.fieldKind(index), value, name);
        shared.emplace_back(index, value);
    };
    share(QStringLiteral("DATA"), now());
    share(QStringLiteral("TESTO"), withCrLf(text));
    share(QStringLiteral("MITTENTE"), sender);
    share(QStringLiteral("NOTIFICA"), 0);
    share(QStringLiteral("TIPO"), common::tipoOf(common::Folder::Outbox));
    share(QStringLiteral("TIPOINVIO"), tipoInvio);
    if (tipoInvio == 1)
        share(QStringLiteral("DATAINVIO"), deliveryText());
    const QString nameField = QStringLiteral("DESTINATARIO");
    const QString numberField = QStringLiteral("CELLULARE");
    const int nameIndex = indexOf(nameField);
    const int numberIndex = indexOf(numberField);
    auto nameOf = [](const ComposeRow& r) {
        return trimBlanks(r.name).isEmpty() ? QStringLiteral(" ") : r.name;
    };
    auto numberOf = [](const ComposeRow& r) {
        return trimBlanks(r.key).isEmpty() ? QStringLiteral(" ") : r.key;
    };
    for (const ComposeRow& r : dest_) {
        jet::toStorage(rs.fieldKind(nameIndex), nameOf(r), nameField);
        jet::toStorage(rs.fieldKind(numberIndex), numberOf(r), numberField);
    }
    // One transaction: a row for every recipient or, when one cannot be
    // written, for none; and one wait for the disk instead of one a row.
    // The rows appear in MSG as they are added.
    const int total = int(dest_.size());
    int added = 0;
    rs.beginTrans();
    try {
        for (const ComposeRow& r : dest_) {
            rs.addNew();
            for (const auto& [index, value] : shared)
                rs.setField(index, value);
            rs.setField(nameIndex, nameOf(r));
            rs.setField(numberIndex, numberOf(r));
            rs.update();
            ++added;
            if (progress)
                progress(added, total);
        }
        rs.commitTrans();
    } catch (...) {
        // Only to undo the rows begun: the failure itself goes on up.
        rs.cancelEdit();
        rs.rollback();
        // The rows rolled back leave MSG too.
        vbrt::ignoringErrors([&] { msg.refresh(); });
        throw;
    }
    written = added;
    msg.refresh();
}

Compila::StoreResult Compila::store(jet::DataControl& msg) {
    if (trimBlanks(text).isEmpty()) {
        exclamation(QStringLiteral("Inserire un testo da tramsettere."));
        return StoreResult::NoText;
    }
    if (tipoInvio == 1) {
        if (dateBox == kUntouchedDate) {
            exclamation(QStringLiteral("Inserire la data di consegna sms."));
            return StoreResult::NoDate;
        }
        if (timeBox == kUntouchedTime) {
            exclamation(QStringLiteral("Inserire l'ora di consegna sms."));
            return StoreResult::NoTime;
        }
        // The gateway window reads DATAINVIO as a moment: a box only partly
        // filled, or a day that does not exist, would leave a row that can
        // never be sent.
        if (!common::readMaskedDate(dateBox)) {
            exclamation(QStringLiteral("Data di consegna non valida."));
            return StoreResult::BadDate;
        }
        if (!readMaskedTime(timeBox)) {
            exclamation(QStringLiteral("Ora di consegna non valida."));
            return StoreResult::BadTime;
        }
    }
    int written = 0;
    try {
        conserva(msg, written);
    } catch (const jet::JetError& e) {
        // Nothing was stored: the list stays whole for another try.
        exclamation(QStringLiteral("Impossibile memorizzare il messaggio: ") + e.userText());
        return StoreResult::Failed;
    }
    SAVE();
    return StoreResult::Stored;
}

} // namespace desktop
