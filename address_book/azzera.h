#pragma once

#include <QString>
#include <QStringList>

// The data reset's logic: after the typed "SONO SICURO" and a second
// confirmation, empties the ticked tables in a fixed order. It never touches
// SETUP or utenti.
//
// Invariant: each table is emptied by one statement, so a failure (a locked
// database) leaves that table whole and the others as their own statements
// left them: every row is either deleted or intact.
namespace address_book {

struct ResetChoice {
    bool rubrica = false;   // Check1: DESTINATARI
    bool tabelle = false;   // Check5: TABELLA
    bool uscita = false;    // Check2: MESSAGGI of the outbox
    bool inviati = false;   // Check3: MESSAGGI sent
    bool eliminati = false; // Check4: MESSAGGI deleted
};

// The progress bar: shown with its caption and upper bound, moved, hidden.
class ResetProgress {
public:
    virtual ~ResetProgress() = default;
    virtual void show(const QString& caption, int maximum) = 0;
    virtual void setValue(int value) = 0;
    virtual void hide() = 0;
};

// True for the typed confirmation: upper case, leading blanks dropped,
// exactly "SONO SICURO".
bool isTypedConfirmation(const QString& answer);

class DataReset {
public:
    // "Conferma": the two confirmations, tab_azz and the closing message.
    // True when the window unloads; false when a confirmation was refused.
    bool conferma(const ResetChoice& choice, ResetProgress& progress);

    // Empties every ticked table in order; gives the progress texts of the
    // tables that could not be emptied.
    QStringList tab_azz(const ResetChoice& choice, ResetProgress& progress);
};

} // namespace address_book
