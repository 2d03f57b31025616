#pragma once

#include <QString>

namespace jet {
class Recordset;
}

// VISMSG, the message viewer, without its widgets: what each of its fields
// shows for a row of MESSAGGI.
namespace desktop {

struct VisMsgFields {
    QString Label2;  // "Mittente": MITTENTE
    QString Label4;  // "Destinatario": DESTINATARIO
    QString Label6;  // "Cellulare": CELLULARE
    QString Label8;  // "Inviato": DATA, when the message was stored
    QString Label11; // "Stato": STATO
    QString Label13; // "Tipo invio": "Immediato" or "Differito al " and DATAINVIO
    QString Text1;   // "Testo del messaggio": TESTO
};

// The fields of the row the record set stands on. A field that is Null or
// cannot be read leaves its place blank; the others are still filled. No
// current row leaves every place blank.
VisMsgFields vismsgFields(const jet::Recordset& row);

} // namespace desktop
