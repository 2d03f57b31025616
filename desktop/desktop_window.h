#pragma once

#include "desktop/desktop.h"
#include "desktop/desktop_resize.h"
#include "desktop/message_grid_model.h"
#include "platform/forms/update_throttle.h"

#include <QMainWindow>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTableView;
class QToolBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

// DESKTOP, the main window: its widgets over the logic of desktop.h. The
// buttons whose work belongs to other windows (compose, send and refresh,
// deletion and viewer, address-book pane, start-up password, data reset)
// call slot functions defined beside those windows (desktop_compose.cpp,
// desktop_rubrica_window.cpp, desktop_messages_slots.cpp).
namespace desktop {

class DesktopWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit DesktopWindow(const QString& programFolder, QWidget* splash = nullptr,
                           QWidget* parent = nullptr);
    ~DesktopWindow() override;

    // The load, in its order; closes the splash. False when the program is
    // to end (a database it cannot use, the start-up password refused).
    bool load();

    Desktop& logic() { return logic_; }
    const DesktopLayout& layoutTwips() const { return layout_; }

    // Controls, by the window's names.
    QToolBox* ShortcutBar1 = nullptr;
    QTreeWidget* treeMail = nullptr;
    QFrame* OGGI = nullptr;
    QLabel* OGGI_caption = nullptr;
    QFrame* Toolbar1 = nullptr;
    QPushButton* MyButton1 = nullptr;
    QPushButton* MyButton2 = nullptr;
    QToolButton* MyButton3 = nullptr;
    QPushButton* MyButton4 = nullptr;
    QLabel* Image1 = nullptr;
    QGroupBox* fsmsuscita = nullptr;
    QGroupBox* fsmsinviata = nullptr;
    QGroupBox* fsmseliminati = nullptr;
    QGroupBox* frubrica = nullptr;
    QTableView* sms1 = nullptr;
    QTableView* SMS3 = nullptr;
    QTableView* sms2 = nullptr;
    QTableView* RIGHIR = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* MyButton5 = nullptr;
    QPushButton* MyButton6 = nullptr;
    QPushButton* MyButton7 = nullptr;
    QPushButton* MyButton8 = nullptr;
    QFrame* fbarra = nullptr;
    QProgressBar* barra = nullptr;
    QLabel* panels[5] = {};
    // The connection picture in front of panel 3's text.
    QLabel* panel3Picture = nullptr;
    QMenu* canc1 = nullptr;
    QAction* canc = nullptr; // "Tutta la cartella selezionata"
    QMenu* Configurazione = nullptr;
    QMenu* conf = nullptr;

    // Applies the resize rules for an outer size in twips (also run on
    // every resize of the window).
    void resizeTo(int outerWidthTwips, int outerHeightTwips);
    // Shows the logic's state on the widgets.
    void sync();

    // Menu items built here.
    void Account1_Click();
    void opz_Click();

    // Slots defined beside the windows they open.
    bool PASSWORD_Show();                   // the start-up password prompt; false ends the program
    void filtro_rub();                      // the address-book pane's query into Data1
    void MyButton1_Click();                 // "Nuovo SMS": the compose window
    void MyButton2_Click();                 // "Invia": the send button and loop
    void MyButton3_Click();                 // "Elimina": the selected message
    void MyButton4_Click();                 // "Verifica la notifica": the delivery-state refresh
    void canc_Click();                      // "Tutta la cartella selezionata"
    void messageDblClick(MessageGrid grid); // the message viewer
    void MyButton5_Click();                 // address book: "Nuovo"
    void MyButton6_Click();                 // address book: "Elimina"
    void MyButton7_Click();                 // address book: "Varia" (and a double-click on RIGHIR)
    void MyButton8_Click();                 // address book: search
    void Text1_Changed();                   // address book: the search box's keys
    void Password1_Click();                 // "Password": SETUP_PASSWORD
    void filedati_Click();                  // "File dati": AZZERA

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // False while a send or refresh loop runs: a window opened then (and
    // any box it asks) would hold the loop, which is down the stack, until
    // it closed. The commands that open one are greyed meanwhile.
    bool canOpenWindows() const { return !logic_.loopRunning(); }
    void buildWidgets();
    void buildPictureAndDate(QWidget* client);
    void buildToolbar(QWidget* client);
    void buildShortcutBar(QWidget* client);
    void buildPanes(QWidget* client);
    void buildProgressPanel(QWidget* client);
    void buildStatusPanels();
    void buildMenus();
    void ShortcutBar1_Click(int group); // from 0, as the bar counts
    void treeMail_Click(QTreeWidgetItem* item);
    void showClick();
    // The tree's current node is the folder on screen, when there is one.
    void markListedFolder();
    void carica_barra();
    void place(QWidget* w, const TwipsRect& r);
    void applyLayout();
    QTableView* makeGrid(QWidget* pane, MessageGrid grid);
    int nodeIndexOf(QTreeWidgetItem* item) const;
    // The window's outer size in twips.
    int pixelsToTwipsWidth() const;
    int pixelsToTwipsHeight() const;

    // The address-book pane (desktop_rubrica_window.cpp).
    enum class SearchReport { Never, Once, Always };
    void buildRubricaPane();
    bool runSearch(SearchReport report);
    void refreshRubrica();
    QString searchError_;

    Desktop logic_;
    // While a loop runs the panels and the progress bar change at every row.
    // One throttle shows both, so the window repaints once an interval, not
    // once for each of them (see refreshShown).
    forms::UpdateThrottle syncThrottle_{[this] { refreshShown(); }};
    void refreshShown();
    // A change the logic reported: shown at once, or through the throttle.
    void follow(bool throttled);
    bool loopWaits_ = false; // the loop running offers moments to refresh in
    // The logic's progress on fbarra, while a send or refresh click runs
    // (desktop_messages_slots.cpp).
    class ProgressWiring;
    void showProgress();
    bool progressShown_ = false;
    // The grids' columns follow their rows when these are read again; while
    // a loop rereads them at every row, twice a second is enough.
    void fitGrids();
    // A message grid follows MSG while it is shown and the logic keeps its
    // pane; out of view it catches up when it comes back.
    void followInView(MessageGridModel* model, bool shown);
    forms::UpdateThrottle fitThrottle_{[this] { fitGrids(); }, 500};
    // One fit for everything a user's action changed (a folder click reads
    // its rows twice and shows a pane), before the window repaints.
    void fitSoon();
    bool fitPending_ = false;
    DesktopLayout layout_;
    QWidget* splash_;
    QList<MessageGridModel*> models_;
    // The grids' show and hide watchers: gone before the widgets are torn
    // down, whose hiding would call back into a window no longer whole.
    QList<QObject*> showFilters_;
    QTreeWidgetItem* nodes_[4] = {};
    bool closing_ = false;
};

} // namespace desktop
