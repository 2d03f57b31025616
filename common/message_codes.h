#pragma once

#include <QString>

#include <QtGlobal>

// The numbers stored in MESSAGGI that the desktop and the address book both
// read and write: the folder a row is in (TIPO) and the send result codes
// (COD_INVIO, kept in ERRINVIO while the row stays in the outbox).
namespace common {

// MESSAGGI.TIPO.
enum class Folder : int { Outbox = 1, Sent = 2, Deleted = 3 };

constexpr int tipoOf(Folder f) {
    return int(f);
}
// The main window's tree lists the folders as nodes 2 to 4, below the
// messages group (node 1).
constexpr int nodeOf(Folder f) {
    return int(f) + 1;
}
constexpr int tipoOfNode(int node) {
    return node - 1;
}
constexpr int kMessagesNode = 1;
constexpr bool isFolderNode(int node) {
    return node >= nodeOf(Folder::Outbox) && node <= nodeOf(Folder::Deleted);
}
// The root or a folder: the nodes a click on the tree acts on.
constexpr bool isMessagesNode(int node) {
    return node == kMessagesNode || isFolderNode(node);
}
// "... WHERE TIPO=n" for one folder, as the queries write it.
inline QString whereTipo(Folder f) {
    return QStringLiteral("TIPO=%1").arg(tipoOf(f));
}

// The gateway window's send result codes. 1 to 12 are the gateway window's
// own; 13 marks a row whose request may have reached the gateway: the send
// loop never sends it again by itself, only when the user says so.
namespace send_code {
enum SendCode : qint16 {
    Sent = 0,        // forwarded: the row goes to the sent folder
    NotReady = 1,    // the control found the number, sender or date invalid, or a duplicate
    NotQueued = 2,   // nothing waits in the queue after AddMessage
    SendFailed = 3,  // SendMessage returned False
    ErrPhoneGsm = 4, // the states after SendMessage, 4 to 11
    ErrDateTime = 5,
    ErrDouble = 6,
    ErrGateway = 7,
    ErrSender = 8,
    Incomplete = 9,
    Cancelled = 10,
    StillQueued = 11,
    QueueRefused = 12,  // AddMessage returned False
    OutcomeUnknown = 13 // esito sconosciuto: the gateway may already have it
};
} // namespace send_code

} // namespace common
