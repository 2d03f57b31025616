// The main window's slots for the work of other windows. Each is left empty
// here and filled in where its window is built; none of them may block on a
// box of its own in tests (forms::ScriptedBoxes answers them).
#include "desktop/desktop_window.h"

namespace desktop {

// Load, step 6: the start-up password prompt PASSWORD, shown modally when a
// password is stored. Returns true when it was passed; false ends the
// program. Until the prompt exists, a stored password lets the program on.
bool DesktopWindow::PASSWORD_Show() {
    return true;
}

// Load, step 7, and the search: binds logic().Data1 to the contacts for
// RIGHIR (the address-book pane).
void DesktopWindow::filtro_rub() {}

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

// The address-book pane's buttons and search box.
void DesktopWindow::MyButton5_Click() {}
void DesktopWindow::MyButton6_Click() {}
void DesktopWindow::MyButton7_Click() {}
void DesktopWindow::MyButton8_Click() {}
void DesktopWindow::Text1_Changed() {}

// "Password": SETUP_PASSWORD, modal.
void DesktopWindow::Password1_Click() {}

// "File dati": the data reset AZZERA, modal; nothing is refreshed after it.
void DesktopWindow::filedati_Click() {}

} // namespace desktop
