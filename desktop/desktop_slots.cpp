// The main window's slots for the work of other windows. Each is left empty
// here and filled in where its window is built; none of them may block on a
// box of its own in tests (forms::ScriptedBoxes answers them).
#include "desktop/desktop_window.h"

namespace desktop {

// "Invia": the credit check and the send loop over the outbox through
// logic().INVIA_QUOR().invia(); afterwards logic().calcola(0).
void DesktopWindow::MyButton2_Click() {}

// "Elimina": deletes the selected message of the folder logic().WINDOW.
void DesktopWindow::MyButton3_Click() {}

// "Verifica la notifica": the delivery-state refresh through
// logic().INVIA_QUOR().controllo(); afterwards logic().calcola(3).
void DesktopWindow::MyButton4_Click() {}

// "Tutta la cartella selezionata": empties the folder logic().WINDOW.
void DesktopWindow::canc_Click() {}

// A double-click on a message grid: the message viewer of MSG's current row.
void DesktopWindow::messageDblClick(MessageGrid) {}

} // namespace desktop
