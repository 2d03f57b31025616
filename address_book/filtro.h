#pragma once

#include "platform/jet/data_control.h"

#include <QString>
#include <QStringList>

// The recipient filter's logic: the user's choices turned into one Jet SQL
// condition over DESTINATARI, checked against the contacts and handed to the
// compose window in WHERE_FILTRO.
//
// Invariant: what the user typed enters the condition only inside string
// literals, and there as a LIKE pattern that matches the typed characters
// themselves, so no input can change the condition's structure or widen
// its match.
namespace address_book {

struct FilterState {
    QStringList professions, sectors;                 // Combo3, Combo4: "Tutte ..." then the entries
    int profession = 0, sector = 0;                   // chosen positions; 0 is "Tutte ..."
    QString town, province;                           // Text1, Text6 as typed
    QString birthFrom, birthTo;                       // DT1, DT2 box texts
    QString anniversaryFrom, anniversaryTo;           // DT3, DT4 box texts
    int sex = -1, maritalState = -1, familySize = -1; // Combo5, Combo6, Combo7
    bool children = false;                            // Check1
    FilterState();
};

// The condition for a set of choices: clauses in their fixed order, the
// first after one blank and the others after " AND "; empty when nothing was
// chosen.
QString buildCondition(const FilterState& state);

class RecipientFilter {
public:
    // The load handler: the two lookup lists from PATH_RUBRICA. A database
    // that cannot be read reaches the caller as JetError.
    void load();
    void load_PROF();
    void load_INTE();

    // "Conferma": builds and checks the condition and leaves it (or, when no
    // contact matches, after "Nessun contatto selezionato.", the empty text)
    // in WHERE_FILTRO. The window then unloads.
    void conferma();

    FilterState& state() { return state_; }

private:
    FilterState state_;
    jet::DataControl data1_;
    jet::DataControl data2_;
};

} // namespace address_book
