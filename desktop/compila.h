#pragma once

#include "platform/jet/data_control.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// COMPILA, the compose window, without its widgets: phase one collects the
// recipients (address-book list with its search and the recipient filter,
// categories expanded into their contacts, numbers typed by hand), phase
// two takes the text, the sender and the delivery time and stores one
// outbox row of MESSAGGI per recipient. The window (compila_window.h) only
// wires widgets to this.
//
// Invariant: no recipient number appears twice in the recipients list
// (compared without surrounding blanks and without regard to case).
// Invariant: nothing typed reaches SQL as text: search texts are bound
// parameters matched literally, category keys are bound numbers.
namespace desktop {

// A row of either list. The list shows its picture, an empty cell, the name;
// the key (a number, or a category's TABELLA identifier) stays hidden.
struct ComposeRow {
    QString name;
    QString key;
    bool category = false;
    bool operator==(const ComposeRow&) const = default;
};

class Compila {
public:
    static constexpr int kMaxText = 160;
    static constexpr int kSenderLength = 11;
    static inline const QString kDefaultSender = QStringLiteral("VOLTRIN SOFTWARE");
    static inline const QString kUntouchedDate = QStringLiteral("  /  /    ");
    static inline const QString kUntouchedTime = QStringLiteral("  :  ");

    enum class ListMode { Full, Searched, Filtered };
    enum class Phase { One, Two };

    // programFolder holds MITTENTI.DAT; empty: the folder of PATH_DBSMS.
    explicit Compila(const QString& programFolder = QString());

    // The window's load: the sender list file, the default sender and the
    // file's senders, immediate delivery, the data control on RUBRICA.MDB,
    // both lists emptied, the full address-book list. A database that cannot
    // be read reaches the caller as JetError; the lists then stay empty.
    void load();

    // --- phase one ---
    // loadR: the full list for a text of blanks only, else the contacts
    // whose name begins with the text as typed (blanks kept, matched
    // literally). Throws JetError; the list is then empty.
    void loadR(const QString& ricerca);
    // After the recipient filter closed: the contacts of WHERE_FILTRO, or the
    // full list when it is blank.
    void applyFilter();

    bool isRecipient(const QString& number) const;
    // ">" on a row of the address-book list (-1 or out of range: nothing).
    // A category adds its active contacts with a number. Throws JetError
    // when the category's contacts cannot be read (nothing is added).
    void addSelected(int rubRow);
    // ">>": every contact row listed, categories skipped.
    void addAll();
    // "<" and "<<".
    void removeRecipient(int destRow);
    void removeAll();

    enum class TypedResult { Ignored, BadPrefix, Duplicate, Added };
    // The add button of the number box: box is the box's text and receives
    // what the box shows afterwards. BadPrefix after ck_prefisso's own box;
    // Duplicate after "Il numero è già presente in tabella.".
    TypedResult addTyped(QString& box);

    // "Avanti >>" in phase one: phase two, or false after "Inserire almento
    // un destinatario.".
    bool forward();
    // "<< Indietro".
    void back() { phase_ = Phase::One; }
    Phase phase() const { return phase_; }

    const std::vector<ComposeRow>& rub() const { return rub_; }
    const std::vector<ComposeRow>& dest() const { return dest_; }
    int rubCount() const { return rubCount_; }
    int destCount() const { return int(dest_.size()); }
    ListMode mode() const { return mode_; }
    bool togliFiltroVisible() const { return mode_ != ListMode::Full; }
    QString panel1() const;
    QString panel5() const;

    // --- phase two ---
    // The text's length as the box counts it: a line break is CR LF.
    static int textLength(const QString& text);
    // calcola: 160 less the text's length without surrounding blanks, at
    // least 0.
    static int charactersLeft(const QString& text);
    static QString panel6(const QString& text);
    // The box's text after an edit turned before into after, cut so that
    // the box holds at most 160 characters: only what the edit inserted is
    // shortened, never what stood there before, and never inside a
    // surrogate pair. cursor, when given, receives the end of what stayed.
    static QString limitText(const QString& before, const QString& after, int* cursor = nullptr);

    // The sender box's cuts: before a key takes effect (longer than 11 once
    // trimmed: the first 11) and after its release (longer than 13 once
    // trimmed: the first 11).
    static QString senderOnKeyPress(const QString& text);
    static QString senderOnKeyRelease(const QString& text);

    QString text;                     // Text1, line breaks as "\n" or CR LF
    QString sender;                   // Combo1's text
    QStringList senders;              // Combo1's list
    bool senderLocked = false;        // FLAG_MITTENTE 1
    int tipoInvio = 0;                // Combo2: 0 "Immediata", 1 "Differita "
    QString dateBox = kUntouchedDate; // DT1 as shown
    QString timeBox = kUntouchedTime; // ore1 as shown
    bool calendarVisible = false;

    static QStringList deliveryItems();
    // Choosing an item of the delivery list; immediate empties date and time
    // and hides the calendar.
    void chooseDeliveryType(int index);
    // The calendar: opened on today; a day clicked fills the date box.
    void openCalendar() { calendarVisible = true; }
    void pickDate(const QDate& day);

    enum class StoreResult { NoText, NoDate, BadDate, NoTime, BadTime, Failed, Stored };
    // "Avanti >>" in phase two: the checks (each failing one after its box),
    // conserva through msg, then SAVE. Failed: the rows could not be written
    // (reported); none was stored and the recipients list is whole, so a
    // second try stores the message once for everyone. Stored: the window
    // closes.
    StoreResult store(jet::DataControl& msg);

    // The outbox rows through msg, one per recipient in list order, in one
    // transaction; the values are checked against the table's fields before
    // the first row is written. written counts the rows stored: all of them,
    // or 0 when one fails with JetError.
    void conserva(jet::DataControl& msg, int& written);
    // Told after each row conserva adds: the rows added and the total.
    std::function<void(int done, int total)> progress;
    // Adds the sender to MITTENTI.DAT unless it is empty or already listed
    // (exactly). False, after a box, when the file cannot be written.
    bool SAVE();
    // LOAD: the file's senders into the list; the last becomes the text.
    void LOAD();

    // DATAINVIO of a deferred message, "dd-mm-yyyy hh:mm"; empty when the
    // boxes hold no valid moment.
    QString deliveryText() const;

    QString mittentiPath() const { return mittentiPath_; }
    // The clock that DATA is read from.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

private:
    void fillContacts(jet::Recordset& rs);
    void append(const ComposeRow& row);
    void pushRecipient(const ComposeRow& row);
    static QString numberKey(const QString& number);

    QString programFolder_;
    QString mittentiPath_;
    jet::DataControl RUBRICA;
    std::vector<ComposeRow> rub_, dest_;
    // The numberKey of every recipient, so that a category of thousands of
    // contacts is added in one pass rather than one list scan a contact.
    QSet<QString> destNumbers_;
    int rubCount_ = 0;
    ListMode mode_ = ListMode::Full;
    Phase phase_ = Phase::One;
};

} // namespace desktop
