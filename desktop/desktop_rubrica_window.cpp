// The main window's address-book pane and the windows its menus open: the
// start-up password, its setup and the data reset.
#include "address_book/azzera_window.h"
#include "address_book/rubrica_window.h"
#include "common/module1.h"
#include "common/text_box_binding.h"
#include "desktop/desktop_rubrica.h"
#include "desktop/desktop_window.h"
#include "desktop/password.h"
#include "desktop/setup_password.h"
#include "platform/forms/boxes.h"
#include "platform/jet/data_grid_model.h"
#include "platform/jet/jet_error.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace desktop {

namespace {

// The search box's key events, each of which runs the search: key down and,
// for a character, key press before the box takes the key (both see the text
// as it was), key up after it (it sees the new text). A held key repeats
// down and press only.
class SearchKeys : public QObject {
public:
    explicit SearchKeys(DesktopWindow* window)
        : QObject(window->Text1), window_(window), box_(window->Text1) {
        box_->installEventFilter(this);
    }

protected:
    // Only key events reach the window: others (focus, hide) also come while
    // the window is being destroyed.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_)
            return false;
        if (event->type() == QEvent::KeyPress) {
            window_->Text1_Changed();
            if (!static_cast<QKeyEvent*>(event)->text().isEmpty())
                window_->Text1_Changed();
        } else if (event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat()) {
            window_->Text1_Changed();
        }
        return false;
    }

private:
    DesktopWindow* window_;
    QLineEdit* box_;
};

} // namespace

void DesktopWindow::buildRubricaPane() {
    auto* model = new jet::DataGridModel(logic_.Data1, RIGHIR);
    model->setColumns({{QStringLiteral("CATEGORIA"), QStringLiteral("Categoria")},
                       {QStringLiteral("SOSPESO"), QStringLiteral("Sospeso")},
                       {QStringLiteral("COGNOMENOME"), QStringLiteral("Cognome e Nome")},
                       {QStringLiteral("CELLULARE"), QStringLiteral("Cellulare")},
                       {QStringLiteral("SOCIETA"), QString::fromUtf8("Società")}});
    RIGHIR->setModel(model);
    model->bindSelection(RIGHIR->selectionModel());
    common::TextBoxBinding::bind(Text1, common::TextBoxBinding::kFocusColoursOnly);
    new SearchKeys(this);
}

bool DesktopWindow::runSearch(SearchReport report) {
    try {
        desktop::filtro_rub(logic_.Data1, Text1->text());
        searchError_.clear();
        return true;
    } catch (const jet::JetError& e) {
        // The list reads as empty. While the user types, one failure is
        // told once, not on every key; one the user was not told of (at the
        // load) is told at the first key.
        if (report == SearchReport::Never)
            return false;
        const bool tell = report == SearchReport::Always || e.userText() != searchError_;
        searchError_ = e.userText();
        if (tell)
            forms::MsgBox(QStringLiteral("Impossibile leggere la rubrica:\n") + e.userText(),
                          forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return false;
    }
}

void DesktopWindow::refreshRubrica() {
    try {
        logic_.Data1.refresh();
    } catch (const jet::JetError& e) {
        forms::MsgBox(QStringLiteral("Impossibile leggere la rubrica:\n") + e.userText(),
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
    }
}

bool DesktopWindow::PASSWORD_Show() {
    return askStartupPassword(nullptr) == StartupOutcome::Continue;
}

// At the load, after the start-up password: a failure leaves the list empty and the load goes on.
void DesktopWindow::filtro_rub() {
    runSearch(SearchReport::Never);
}

void DesktopWindow::MyButton5_Click() {
    if (!canOpenWindows())
        return;
    prepareNewContact();
    address_book::openRubrica(this);
    // The current query again: a filtered list stays filtered.
    refreshRubrica();
}

void DesktopWindow::MyButton6_Click() {
    if (!canOpenWindows())
        return;
    try {
        deleteCurrentContact(logic_.Data1);
    } catch (const jet::JetError& e) {
        forms::MsgBox(QStringLiteral("Impossibile cancellare il contatto:\n") + e.userText(),
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        refreshRubrica();
    }
}

// The grid keeps the row as it was read until the next query or refresh.
void DesktopWindow::MyButton7_Click() {
    if (!canOpenWindows())
        return;
    if (prepareModifyContact(logic_.Data1))
        address_book::openRubrica(this);
}

void DesktopWindow::MyButton8_Click() {
    runSearch(SearchReport::Always);
}

void DesktopWindow::Text1_Changed() {
    if (common::module1().FLAG_RICERCA.toInt() == 1)
        runSearch(SearchReport::Once);
}

void DesktopWindow::Password1_Click() {
    if (!canOpenWindows())
        return;
    openSetupPassword(this);
}

void DesktopWindow::filedati_Click() {
    if (!canOpenWindows())
        return;
    address_book::openAzzera(this);
    // Whatever the reset emptied, the grids, the counts and the address
    // book show what the files now hold.
    logic_.reread();
    refreshRubrica();
    sync();
}

} // namespace desktop
