// Deletion in the main window: the selected message, or every message of the
// folder MSG holds. Outside the deleted folder a message moves there (TIPO 3);
// in it (WINDOW 4) it is removed for good.
#include "desktop/desktop_delete.h"

#include "desktop/common/module1.h"
#include "desktop/desktop.h"
#include "platform/forms/boxes.h"
#include "platform/jet/jet_error.h"

namespace desktop {

namespace {

// Moves the current row to the deleted folder, or removes it.
void deleteCurrent(jet::Recordset& rs, bool forGood) {
    if (forGood) {
        rs.deleteRecord();
        return;
    }
    rs.edit();
    rs.setField(QStringLiteral("TIPO"), 3);
    try {
        rs.update();
    } catch (...) {
        rs.cancelUpdate();
        throw;
    }
}

// A failing database step ends the command with the engine's message; what
// was done before it stays done.
void report(const jet::JetError& e) {
    forms::MsgBox(e.text(), forms::vbExclamation | forms::vbOKOnly, programTitle());
}

} // namespace

QString emptyFolderQuestion() {
    return QStringLiteral("Confermi la cancellazione del contenuto della cartella selezionata ?");
}

void Desktop::MyButton3_Click() {
    jet::Recordset& rs = MSG.recordset();
    try {
        if (rs.isOpen() && !rs.eof() && !rs.bof()) {
            deleteCurrent(rs, WINDOW == 4);
            MSG.refresh();
        }
    } catch (const jet::JetError& e) {
        report(e);
    }
    calcola(0);
}

void Desktop::canc_Click() {
    if (forms::MsgBox(emptyFolderQuestion(), forms::vbCritical | forms::vbYesNo | forms::vbDefaultButton2,
                      programTitle()) != forms::vbYes)
        return;
    jet::Recordset& rs = MSG.recordset();
    try {
        if (rs.isOpen() && rs.recordCount() > 0) {
            rs.moveFirst();
            while (!rs.eof()) {
                deleteCurrent(rs, WINDOW == 4);
                rs.moveNext();
            }
        }
        MSG.refresh();
    } catch (const jet::JetError& e) {
        report(e);
    }
    calcola(0);
}

} // namespace desktop
