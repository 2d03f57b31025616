#pragma once

#include "common/account_file.h"

#include <QString>
#include <QVariant>

#include <vector>

// The desktop's shared state and its two shared procedures. Every window
// reads and writes the state directly; there is no other channel between
// them. A "variant" member is an invalid QVariant until first set.
namespace common {

struct Module1 {
    QString ACC_LOGIN;
    QString ACC_PASSWORD;
    QString PATH_ACCOUNT;
    QString WHERE_FILTRO;
    QString ID_ORDINE;
    QVariant NUM_CELL;
    QVariant CELL_NORM;
    QString FIRMA_SMS;
    qint16 COD_NOTIFICA = 0;
    QVariant MODO_RUB;
    QVariant CONNECT_DB;
    QVariant PATH_RUBRICA;
    QString PATH_DBSMS;
    QVariant COL_FOCUS;
    double COL_NORMALE = 0;
    QVariant ID_CONTATTO;
    QVariant TIPO_TAB;
    qint16 COD_INVIO = 0;
    QVariant FLAG_NOTIFICA;
    QVariant FLAG_MITTENTE;
    QVariant FLAG_RICERCA;
    qint16 FLAG_PREFISSO = 0;
    double CREDITO = 0;
};

// The one record of the process.
Module1& module1();
// Back to the values before Main ran; for tests.
void resetModule1();

// The title every box of the program carries.
QString programTitle();

// At start-up, before the account is read: the colours, TIPO_TAB and PATH_ACCOUNT
// (ACCOUNT.DAT in the program folder).
void initSharedState(const QString& programFolder);

// At start-up, after the shared state: ACC_LOGIN and ACC_PASSWORD from the file at
// PATH_ACCOUNT; both stay empty when it does not exist.
void loadStartAccount(const PasswordProtection& protection);

// A keystroke the key filter queues to the focused box, processed after the
// key event in the order queued.
struct QueuedKey {
    enum Kind { Left, Delete, Tab, Char } kind;
    QChar ch; // for Char
    bool operator==(const QueuedKey&) const = default;
};

// filtro_tasti: the keystrokes to queue after a box has inserted the
// character keyAscii (its code in the 8-bit code page; codes above 255 count
// as refused letters). Kinds: 0 all, 1 digits, 2 decimal number, 3 capitals,
// 4 phone number; any other value acts as 0.
std::vector<QueuedKey> filtro_tasti(int keyAscii, int kind);

// What a box ends up with: the text and cursor after the box inserted the
// typed character (printable codes only) and the queued keys ran; focusNext
// when a Tab was queued.
struct FilteredText {
    QString text;
    int cursor = 0;
    bool focusNext = false;
};
FilteredText applyKeyFilter(const QString& text, int cursor, int keyAscii, int kind);

// ck_prefisso: checks that the number begins with "+39" (after trimming
// blanks). Sets FLAG_PREFISSO to 0, or to 1 after the box "Inserire il codice
// nazionale +39"; on success CELL_NORM takes the trimmed number without
// carriage returns, line feeds and blanks.
void ck_prefisso(const QString& number);

} // namespace common
