#pragma once

#include "platform/jet/data_control.h"

#include <QString>

// PARAMETRI, the settings dialog, without its widgets: the first row of
// SETUP opened for adding or editing from the load to the close.
namespace desktop {

class Parametri {
public:
    // What the dialog's controls show.
    struct Controls {
        bool Check2 = false; // "Mittente bloccato"
        bool Check1 = true;  // "Attiva ricerca sensitiva nei campi filtri"
        bool Check3 = false; // "Firma ogni sms inviato se spazio disponibile"
        QString Text1;       // the signature
        bool Text1Enabled = false;
    };

    // The load: every failing step is skipped. With an empty table the
    // controls keep the defaults above, which are the settings LOAD_PARA
    // gives for an empty table.
    Controls load();
    // A click on Check3: the signature box follows it.
    static void check3Clicked(Controls& c) { c.Text1Enabled = c.Check3; }
    // "Conferma": writes the row (the first one when the table was empty).
    // False with the engine's message when it cannot be saved.
    bool confirm(const Controls& c, QString* error = nullptr);
    // "Esci": the row begun or opened is dropped.
    void cancel();

    jet::DataControl Data1;
};

} // namespace desktop
