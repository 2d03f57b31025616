// "Nuovo SMS": the outbox is shown while the compose window stores into it,
// so the new rows appear as they are written.
#include "common/message_codes.h"
#include "desktop/compila_window.h"
#include "desktop/desktop_window.h"

namespace desktop {

void DesktopWindow::MyButton1_Click() {
    if (!canOpenWindows())
        return;
    logic_.showFolder(common::nodeOf(common::Folder::Outbox));
    sync();
    openCompila(this, &logic_.MSG);
    // Counted whatever the window stored: calcola also keeps INUSCITA for the send button.
    logic_.calcola(0);
    sync();
}

} // namespace desktop
