// Deletion in the main window: the selected message, or every message of the
// folder on screen. Outside the deleted folder a message moves there (TIPO 3);
// in it it is removed for good. Which folder that is comes from the pane shown
// and the folder MSG holds, never from the tree node last clicked: "Nuovo SMS"
// and the loops change the folder shown without a click, and removing outbox
// rows for good is data lost. With the picture or the address book on screen
// MSG still holds the folder last listed, which the user cannot see: nothing
// is touched then.
#include "desktop/desktop_delete.h"

#include "common/message_codes.h"
#include "common/module1.h"
#include "desktop/desktop.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/errors.h"

namespace desktop {

namespace {

// Moves the current row to the deleted folder, or removes it.
void deleteCurrent(jet::Recordset& rs, bool forGood) {
    if (forGood) {
        rs.deleteRecord();
        return;
    }
    rs.edit();
    rs.setField(QStringLiteral("TIPO"), common::tipoOf(common::Folder::Deleted));
    try {
        rs.update();
    } catch (...) {
        // Only to back out of the edit (a failing update may already have
        // ended it): the failure itself goes on up.
        rs.cancelEdit();
        throw;
    }
}

// A failing database step ends the command with the engine's message; what
// was done before it stays done.
void report(const jet::JetError& e) {
    forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
}

} // namespace

QString emptyFolderQuestion() {
    return QStringLiteral("Confermi la cancellazione del contenuto della cartella selezionata ?");
}

void Desktop::MyButton3_Click() {
    const int folder = listedFolder();
    if (folder == 0)
        return;
    jet::Recordset& rs = MSG.recordset();
    const bool forGood = folder == common::nodeOf(common::Folder::Deleted);
    try {
        if (rs.isOpen() && !rs.eof() && !rs.bof())
            deleteCurrent(rs, forGood);
    } catch (const jet::JetError& e) {
        report(e);
    }
    // Also after a failure: a row gone from the file leaves the grid.
    vbrt::ignoringErrors([&] { MSG.refresh(); });
    calcola(0);
}

void Desktop::canc_Click() {
    const int folder = listedFolder();
    if (folder == 0)
        return;
    if (forms::MsgBox(emptyFolderQuestion(), forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2,
                      common::programTitle()) != forms::vbYes)
        return;
    jet::Recordset& rs = MSG.recordset();
    const bool forGood = folder == common::nodeOf(common::Folder::Deleted);
    try {
        if (rs.isOpen() && rs.recordCount() > 0) {
            rs.moveFirst();
            while (!rs.eof()) {
                deleteCurrent(rs, forGood);
                rs.moveNext();
            }
        }
    } catch (const jet::JetError& e) {
        report(e);
    }
    vbrt::ignoringErrors([&] { MSG.refresh(); });
    calcola(0);
}

} // namespace desktop
