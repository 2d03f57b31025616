#pragma once

#include "platform/jet/data_control.h"

#include <QString>
#include <QVariant>

// The address-book pane of the main window, without its widgets: the
// contact list bound to Data1, its name search, and what new, modify and
// delete hand to the contact card.
namespace desktop {

// The list without a search text (two blanks before ORDER, as always issued).
QString rubricaQueryAll();
// The list with a search text; its one "?" takes rubricaPattern(text).
QString rubricaQuerySearch();
// The LIKE pattern for a search text: the text as typed, blanks included,
// with every wildcard character matching itself, between two stars.
QString rubricaPattern(const QString& text);

// filtro_rub: binds Data1 to the contacts of PATH_RUBRICA whose name holds
// the text (every contact when the text is empty or blanks) and reads it.
// The typed text only ever travels as a bound value. JetError when the
// query cannot run; Data1 then reads as empty.
void filtro_rub(jet::DataControl& Data1, const QString& text);

// The ID of Data1's current row; invalid when there is none (an empty list,
// a row deleted since it was read).
QVariant currentContactId(const jet::DataControl& Data1);

// New contact: MODO_RUB = "I".
void prepareNewContact();
// Modify: MODO_RUB = "M" and ID_CONTATTO = the current row's ID; false (and
// nothing changed) when there is no current row.
bool prepareModifyContact(const jet::DataControl& Data1);

// Delete: asks "Confermi la cancellazione del contatto selezionato ?" (stop,
// Yes/No, No the default); on Yes deletes the current row from DESTINATARI
// and refreshes Data1. True when a row was deleted. No current row: nothing
// is asked or deleted. JetError when the row cannot be deleted.
bool deleteCurrentContact(jet::DataControl& Data1);

} // namespace desktop
