#include "desktop/desktop_window.h"

#include "common/module1.h"
#include "desktop/account_protection.h"
#include "desktop/account_window.h"
#include "desktop/desktop_pane.h"
#include "desktop/parametri_window.h"
#include "platform/forms/grid_style.h"
#include "platform/forms/twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace desktop {

namespace {

using forms::twipsToPixelsX;
using forms::twipsToPixelsY;

// What the fit measures: the texts and pictures of the rows in view, in the
// grid's font. Unchanged since the last fit (a folder shown again), the
// widths it would give are those the columns have.
size_t fitKey(const QTableView* grid) {
    const QAbstractItemModel* model = grid->model();
    const int first = std::max(0, grid->rowAt(0));
    const int last = std::min(model->rowCount() - 1,
                              first + grid->viewport()->height() / std::max(1, grid->rowHeight(first)) + 1);
    size_t key = qHashMulti(0, grid->font().key(), model->rowCount(), model->columnCount(), first, last);
    for (int r = first; r <= last; ++r)
        for (int c = 0; c < model->columnCount(); ++c) {
            const QModelIndex i = model->index(r, c);
            key = qHashMulti(key, i.data(Qt::DisplayRole).toString(), i.data(Qt::DecorationRole).isNull());
        }
    return key;
}

// Columns as wide as their heading and the rows in view, up to forty average
// characters (a message's text stays cut rather than push the others away).
// The last column is not stretched: stretched, it would be cut to what is
// left of the grid's width.
// A grid out of view is fitted when it comes into view: Qt measures every row
// of a hidden grid.
// Run before the window's repaint, the fit leaves the view nothing to do
// after it: the header's new widths, held from its signals, which the view
// would take in a timer of its own, its layout, likewise left to a timer, and
// the scroll bars it shows or hides for their new ranges, in a queued call,
// all run here. Left to the event loop, each of them repaints the grid again.
void fitColumns(QTableView* grid) {
    if (!grid->isVisible())
        return;
    const size_t key = fitKey(grid);
    if (grid->property("fitKey").isValid() && grid->property("fitKey").value<size_t>() == key)
        return;
    grid->setProperty("fitKey", QVariant::fromValue(key));
    QHeaderView* header = grid->horizontalHeader();
    {
        const QSignalBlocker quiet(header);
        grid->resizeColumnsToContents();
        const int widest = 40 * grid->fontMetrics().averageCharWidth();
        for (int c = 0; c < header->count(); ++c)
            if (header->sectionSize(c) > widest)
                header->resizeSection(c, widest);
    }
    grid->doItemsLayout();
    QCoreApplication::sendPostedEvents(grid, QEvent::MetaCall);
}

class FitOnShow : public QObject {
public:
    FitOnShow(QObject* parent, std::function<void()> fit) : QObject(parent), fit_(std::move(fit)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            fit_();
        return false;
    }

private:
    std::function<void()> fit_;
};

// Calls back when the widget it watches is shown (true) or hidden.
class ShowFilter : public QObject {
public:
    ShowFilter(QObject* parent, std::function<void(bool)> shown)
        : QObject(parent), shown_(std::move(shown)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            shown_(event->type() == QEvent::Show);
        return false;
    }

private:
    std::function<void(bool)> shown_;
};

// The grids' display options: read-only, whole rows selected, one at a time.
void gridOptions(QTableView* grid, std::function<void()> fit) {
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(false);
    // Only the rows in view are measured (for a column fit the columns'
    // header sets how many): a fit costs the same for ten rows as for a
    // hundred thousand.
    grid->horizontalHeader()->setResizeContentsPrecision(0);
    grid->installEventFilter(new FitOnShow(grid, std::move(fit)));
}

} // namespace

DesktopWindow::DesktopWindow(const QString& programFolder, QWidget* splash, QWidget* parent)
    : QMainWindow(parent), logic_(programFolder), layout_(designLayout()), splash_(splash) {
    setObjectName(QStringLiteral("DESKTOP"));
    setWindowTitle(common::programTitle());
    buildWidgets();
    buildMenus();
    logic_.passwordPrompt = [this] { return PASSWORD_Show(); };
    logic_.filtroRub = [this] { filtro_rub(); };
    connect(&logic_, &Desktop::changed, this, [this] { follow(logic_.loopRunning()); });
    // The logic shows and hides panes before the window does, which is after
    // the action's reads: a grid on screen whose pane goes stops following
    // MSG at once, and follows again if the pane stays after all.
    connect(&logic_, &Desktop::panesChanged, this, [this] {
        for (QTableView* grid : {sms1, SMS3, sms2})
            if (grid->isVisible())
                followInView(static_cast<MessageGridModel*>(grid->model()), true);
    });
    connect(&logic_, &Desktop::progressChanged, this, [this] {
        // A bar that goes away does so at once.
        if (progressShown_)
            follow(logic_.loopRunning() && logic_.progressVisible());
    });
    // The refreshes of a loop that waits for the disk go there, off its way.
    connect(&logic_, &Desktop::loopWaits, this, [this] {
        loopWaits_ = true;
        syncThrottle_.runIfDue();
    });
    resize(forms::boundedToScreen(this, QSize(twipsToPixelsX(11880), twipsToPixelsY(7470) +
                                                                         menuBar()->sizeHint().height() +
                                                                         statusBar()->sizeHint().height())));
    if (QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

DesktopWindow::~DesktopWindow() {
    qDeleteAll(showFilters_);
    // The logic releases its rows after the fit's throttle is gone: the
    // grids stop asking for fits first.
    for (QTableView* g : {sms1, sms2, SMS3, RIGHIR})
        if (g && g->model())
            g->model()->disconnect(this);
}

QTableView* DesktopWindow::makeGrid(QWidget* pane, MessageGrid grid) {
    auto* view = new QTableView(pane);
    forms::useGridStyle(view);
    auto* model = new MessageGridModel(logic_.MSG, grid, view);
    model->setDeferredPicture(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    view->setModel(model);
    model->bindSelection(view->selectionModel());
    auto* filter = new ShowFilter(view, [this, model](bool shown) { followInView(model, shown); });
    view->installEventFilter(filter);
    showFilters_.append(filter);
    models_.append(model);
    connect(view, &QTableView::doubleClicked, this, [this, grid] { messageDblClick(grid); });
    return view;
}

void DesktopWindow::buildWidgets() {
    // In the order of their stacking: what is made later lies above.
    auto* client = new QWidget(this);
    setCentralWidget(client);
    buildPictureAndDate(client);
    buildToolbar(client);
    buildShortcutBar(client);
    buildPanes(client);
    buildProgressPanel(client);
    buildStatusPanels();
    buildRubricaPane();
    applyLayout();
}

void DesktopWindow::buildPictureAndDate(QWidget* client) {
    Image1 = new QLabel(client);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoFillBackground(true);
    Image1->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #dfe9f5, "
                       "stop:1 #9fb8d8);"));

    OGGI = new QFrame(client);
    OGGI->setFrameShape(QFrame::StyledPanel);
    OGGI_caption = new QLabel(OGGI);
    OGGI_caption->setObjectName(QStringLiteral("OGGI"));
    OGGI_caption->move(8, 4);
}

void DesktopWindow::buildToolbar(QWidget* client) {
    Toolbar1 = new QFrame(client);
    MyButton1 = new QPushButton(QStringLiteral("Nuovo SMS"), Toolbar1);
    MyButton2 = new QPushButton(QStringLiteral("Invia"), Toolbar1);
    MyButton3 = new QToolButton(Toolbar1);
    MyButton3->setText(QStringLiteral("Elimina"));
    MyButton3->setPopupMode(QToolButton::MenuButtonPopup);
    MyButton4 = new QPushButton(QStringLiteral("Verifica la notifica"), Toolbar1);
    int x = 4;
    for (QWidget* b : {static_cast<QWidget*>(MyButton1), static_cast<QWidget*>(MyButton2),
                       static_cast<QWidget*>(MyButton3), static_cast<QWidget*>(MyButton4)}) {
        const int w = std::max(twipsToPixelsX(1350), b->sizeHint().width() + 12);
        b->setGeometry(x, 4, w, std::max(twipsToPixelsY(480), b->sizeHint().height()));
        x += w + 6;
    }
    connect(MyButton1, &QPushButton::clicked, this, &DesktopWindow::MyButton1_Click);
    connect(MyButton2, &QPushButton::clicked, this, &DesktopWindow::MyButton2_Click);
    connect(MyButton3, &QToolButton::clicked, this, &DesktopWindow::MyButton3_Click);
    connect(MyButton4, &QPushButton::clicked, this, &DesktopWindow::MyButton4_Click);
}

void DesktopWindow::buildShortcutBar(QWidget* client) {
    ShortcutBar1 = new QToolBox(client);
    ShortcutBar1->setObjectName(QStringLiteral("ShortcutBar1"));
    connect(ShortcutBar1, &QToolBox::currentChanged, this, &DesktopWindow::ShortcutBar1_Click);
    treeMail = new QTreeWidget;
    treeMail->setObjectName(QStringLiteral("treeMail"));
    treeMail->setHeaderHidden(true);
    connect(treeMail, &QTreeWidget::itemClicked, this, &DesktopWindow::treeMail_Click);
}

void DesktopWindow::buildPanes(QWidget* client) {
    auto addPane = [client](const QString& caption) {
        auto* pane = new DesktopPane(caption, client);
        pane->hide();
        return pane;
    };
    fsmsuscita = addPane(QStringLiteral(" SMS in Uscita"));
    fsmsinviata = addPane(QStringLiteral(" SMS Inviati"));
    fsmseliminati = addPane(QStringLiteral(" SMS Eliminati"));
    frubrica = addPane(QStringLiteral(" Rubrica"));
    sms1 = makeGrid(fsmsuscita, MessageGrid::sms1);
    SMS3 = makeGrid(fsmsinviata, MessageGrid::SMS3);
    sms2 = makeGrid(fsmseliminati, MessageGrid::sms2);

    RIGHIR = new QTableView(frubrica);
    connect(RIGHIR, &QTableView::doubleClicked, this, &DesktopWindow::MyButton7_Click);
    Text1 = new QLineEdit(frubrica);
    MyButton5 = new QPushButton(QStringLiteral("Nuovo"), frubrica);
    MyButton6 = new QPushButton(QStringLiteral("Elimina"), frubrica);
    MyButton7 = new QPushButton(QStringLiteral("Varia"), frubrica);
    MyButton8 = new QPushButton(frubrica);
    MyButton8->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    connect(MyButton5, &QPushButton::clicked, this, &DesktopWindow::MyButton5_Click);
    connect(MyButton6, &QPushButton::clicked, this, &DesktopWindow::MyButton6_Click);
    connect(MyButton7, &QPushButton::clicked, this, &DesktopWindow::MyButton7_Click);
    connect(MyButton8, &QPushButton::clicked, this, &DesktopWindow::MyButton8_Click);
}

void DesktopWindow::buildProgressPanel(QWidget* client) {
    fbarra = new QFrame(client);
    fbarra->setFrameShape(QFrame::StyledPanel);
    // It lies over the toolbar, which must not show through around the bar.
    fbarra->setAutoFillBackground(true);
    barra = new QProgressBar(fbarra);
    barra->setGeometry(8, 8, 300, 20);
    fbarra->setGeometry(twipsToPixelsX(3000), twipsToPixelsY(420), 320, 36);
    fbarra->hide();
}

void DesktopWindow::buildStatusPanels() {
    // The last panel takes what the others leave, at least its text: with a
    // large font the five design widths are wider than the screen.
    static const int widths[] = {1440, 2440, 2440, 2440, 0};
    for (int i = 0; i < 5; ++i) {
        panels[i] = new QLabel(statusBar());
        panels[i]->setObjectName(QStringLiteral("panel%1").arg(i + 1));
        panels[i]->setMinimumWidth(twipsToPixelsX(widths[i]));
        panels[i]->setFrameShape(QFrame::StyledPanel);
        if (i == 2) {
            panel3Picture = new QLabel(statusBar());
            panel3Picture->setObjectName(QStringLiteral("panel3Picture"));
            panel3Picture->hide();
            statusBar()->addWidget(panel3Picture);
        }
        statusBar()->addWidget(panels[i], i == 4 ? 1 : 0);
    }
}

void DesktopWindow::ShortcutBar1_Click(int group) {
    if (logic_.groupClick(group + 1)) {
        close();
        return;
    }
    showClick();
}

void DesktopWindow::treeMail_Click(QTreeWidgetItem* item) {
    const int index = nodeIndexOf(item);
    if (index == 1)
        placeImage1(layout_, pixelsToTwipsWidth(), pixelsToTwipsHeight());
    logic_.nodeClick(index);
    showClick();
}

void DesktopWindow::showClick() {
    // While a loop runs the window follows the logic at the screen's pace,
    // but what a click did shows before anything is painted: the tree goes
    // back to the folder the loop lists, the pane to the group chosen.
    if (logic_.loopRunning())
        sync();
    applyLayout();
}

void DesktopWindow::buildMenus() {
    canc1 = new QMenu(QStringLiteral("Elimina"), this);
    canc =
        canc1->addAction(QStringLiteral("Tutta la cartella selezionata"), this, &DesktopWindow::canc_Click);
    MyButton3->setMenu(canc1);

    Configurazione = menuBar()->addMenu(QStringLiteral("Strumenti"));
    Configurazione->addAction(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("Password"),
                              this, &DesktopWindow::Password1_Click);
    Configurazione->addAction(style()->standardIcon(QStyle::SP_DriveHDIcon), QStringLiteral("File dati"),
                              this, &DesktopWindow::filedati_Click);
    conf = menuBar()->addMenu(QStringLiteral("Configurazione"));
    conf->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QStringLiteral("Account"), this,
                    &DesktopWindow::Account1_Click);
    conf->addAction(style()->standardIcon(QStyle::SP_FileDialogListView), QStringLiteral("Parametri"), this,
                    &DesktopWindow::opz_Click);
}

void DesktopWindow::carica_barra() {
    // Rebuilt from nothing, with signals held, so that the set-up is not
    // taken for a click on a group.
    const QSignalBlocker hold(ShortcutBar1);
    while (ShortcutBar1->count() > 0) {
        QWidget* page = ShortcutBar1->widget(0);
        ShortcutBar1->removeItem(0);
        if (page != treeMail->parentWidget())
            page->deleteLater();
    }
    auto* OutlookContainer2 = new QGroupBox(QStringLiteral("Cartelle"));
    auto* layout = new QVBoxLayout(OutlookContainer2);
    layout->addWidget(treeMail);
    auto* OutlookContainer3 = new QGroupBox(QStringLiteral("Rubrica"));
    ShortcutBar1->addItem(OutlookContainer2, style()->standardIcon(QStyle::SP_DirIcon),
                          QStringLiteral("Sms"));
    ShortcutBar1->addItem(OutlookContainer3, style()->standardIcon(QStyle::SP_FileDialogContentsView),
                          QStringLiteral("Rubrica"));
    ShortcutBar1->addItem(new QWidget, style()->standardIcon(QStyle::SP_DialogCloseButton),
                          QStringLiteral("Esci"));
    ShortcutBar1->setCurrentIndex(0);
}

int DesktopWindow::nodeIndexOf(QTreeWidgetItem* item) const {
    for (int i = 0; i < 4; ++i)
        if (nodes_[i] == item)
            return i + 1;
    return 0;
}

bool DesktopWindow::load() {
    carica_barra();
    // The tree's nodes; their texts come from the logic's carica_albero.
    treeMail->clear();
    const char* pictures[] = {"PERSONAL", "DRAFTS", "INBOX", "DELETED"};
    const QStyle::StandardPixmap icons[] = {QStyle::SP_DirHomeIcon, QStyle::SP_FileIcon,
                                            QStyle::SP_DirOpenIcon, QStyle::SP_TrashIcon};
    for (int i = 0; i < 4; ++i) {
        nodes_[i] = i == 0 ? new QTreeWidgetItem(treeMail) : new QTreeWidgetItem(nodes_[0]);
        nodes_[i]->setIcon(0, style()->standardIcon(icons[i]));
        nodes_[i]->setData(0, Qt::UserRole, QString::fromLatin1(pictures[i]));
    }
    treeMail->setIndentation(15);
    nodes_[0]->setExpanded(true);

    for (QTableView* g : {sms1, sms2, SMS3, RIGHIR}) {
        gridOptions(g, [this] { fitSoon(); });
        connect(g->model(), &QAbstractItemModel::modelReset, this, [this] {
            if (logic_.loopRunning())
                fitThrottle_.request();
            else
                fitSoon();
        });
    }
    fitGrids();
    const bool loaded = logic_.load() == Desktop::LoadOutcome::Loaded;
    if (splash_)
        splash_->close();
    if (!loaded)
        return false;
    sync();
    return true;
}

void DesktopWindow::sync() {
    OGGI_caption->setText(logic_.captionOGGI);
    OGGI_caption->adjustSize();
    for (int i = 0; i < 4; ++i) {
        if (!nodes_[i])
            continue;
        nodes_[i]->setText(0, logic_.node(i + 1).text);
        QFont f = nodes_[i]->font(0);
        f.setBold(logic_.node(i + 1).bold);
        nodes_[i]->setFont(0, f);
    }
    fsmsuscita->setVisible(logic_.paneVisible(Pane::fsmsuscita));
    fsmsinviata->setVisible(logic_.paneVisible(Pane::fsmsinviata));
    fsmseliminati->setVisible(logic_.paneVisible(Pane::fsmseliminati));
    frubrica->setVisible(logic_.paneVisible(Pane::frubrica));
    markListedFolder();
    for (QWidget* opener : {static_cast<QWidget*>(MyButton1), static_cast<QWidget*>(MyButton5),
                            static_cast<QWidget*>(MyButton6), static_cast<QWidget*>(MyButton7)})
        opener->setEnabled(canOpenWindows());
    // The deletions act on the folder on screen alone: over the picture or
    // the address book there is none.
    MyButton3->setEnabled(canOpenWindows() && logic_.deletionEnabled());
    canc->setEnabled(MyButton3->isEnabled());
    for (QMenu* menu : {Configurazione, conf})
        menu->menuAction()->setEnabled(canOpenWindows());
    MyButton2->setEnabled(logic_.sendEnabled());
    MyButton4->setEnabled(logic_.refreshEnabled());
    for (int i = 0; i < 5; ++i)
        panels[i]->setText(logic_.panel(i + 1));
    if (logic_.panel3Picture() != panel3Picture->property("file").toString()) {
        // A picture file that does not read leaves the panel without one.
        const QPixmap picture(logic_.panel3Picture());
        panel3Picture->setProperty("file", logic_.panel3Picture());
        panel3Picture->setPixmap(picture.isNull() ? QPixmap() : picture.scaled(16, 16, Qt::KeepAspectRatio));
        panel3Picture->setVisible(!picture.isNull());
    }
}

void DesktopWindow::markListedFolder() {
    // The tree marks the folder the pane lists, whichever path showed it.
    const int listed = logic_.listedFolder();
    if (listed != 0 && nodes_[listed - 1])
        treeMail->setCurrentItem(nodes_[listed - 1]);
}

void DesktopWindow::follow(bool throttled) {
    if (!throttled) {
        loopWaits_ = false;
        syncThrottle_.flush();
    } else if (loopWaits_) {
        syncThrottle_.defer();
    } else {
        syncThrottle_.request();
    }
}

void DesktopWindow::refreshShown() {
    sync();
    // A panel's new text has the status bar lay out and repaint all its
    // panels, in an event Qt posts: taken now, that repaint is the same as
    // the bar's, which is immediate and paints all that changed.
    QCoreApplication::sendPostedEvents(statusBar(), QEvent::LayoutRequest);
    if (progressShown_)
        showProgress();
    // While the send loop waits for the disk, what the bar did not paint is
    // painted now too, not in the next turn of the loop, which Qt would post
    // it to. Anywhere else the turn of the loop paints once for all that an
    // action changed: painted here, a folder click would paint at each of
    // its steps.
    if (loopWaits_ && logic_.loopRunning())
        QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void DesktopWindow::followInView(MessageGridModel* model, bool shown) {
    // A grid that goes out of view asks nothing of the logic, which is gone
    // already when the window's destruction hides it.
    if (!shown) {
        model->setInView(false);
        return;
    }
    static const Pane panes[] = {Pane::fsmsuscita, Pane::fsmsinviata, Pane::fsmseliminati};
    model->setInView(logic_.paneVisible(panes[int(model->grid())]));
}

void DesktopWindow::fitGrids() {
    for (QTableView* g : {sms1, sms2, SMS3, RIGHIR})
        fitColumns(g);
}

void DesktopWindow::fitSoon() {
    if (fitPending_)
        return;
    fitPending_ = true;
    // A posted call runs before the repaint, which Qt posts at a lower
    // priority.
    QMetaObject::invokeMethod(
        this,
        [this] {
            fitPending_ = false;
            fitThrottle_.flush();
        },
        Qt::QueuedConnection);
}

int DesktopWindow::pixelsToTwipsWidth() const {
    return forms::pixelsToTwipsX(frameGeometry().width());
}

int DesktopWindow::pixelsToTwipsHeight() const {
    return forms::pixelsToTwipsY(frameGeometry().height());
}

void DesktopWindow::place(QWidget* w, const TwipsRect& r) {
    w->setGeometry(forms::twipsRect(r.left, r.top, r.width, r.height));
}

void DesktopWindow::applyLayout() {
    place(OGGI, layout_.OGGI);
    place(Toolbar1, layout_.Toolbar1);
    place(ShortcutBar1, layout_.ShortcutBar1);
    place(Image1, layout_.Image1);
    place(fsmsinviata, layout_.fsmsinviata);
    place(fsmsuscita, layout_.fsmsuscita);
    place(fsmseliminati, layout_.fsmseliminati);
    place(frubrica, layout_.frubrica);
    place(SMS3, layout_.SMS3);
    place(sms1, layout_.sms1);
    place(sms2, layout_.sms2);
    place(RIGHIR, layout_.RIGHIR);
    place(Text1, layout_.Text1);
    place(MyButton5, layout_.MyButton5);
    place(MyButton6, layout_.MyButton6);
    place(MyButton7, layout_.MyButton7);
    place(MyButton8, layout_.MyButton8);
    // The search box and its button stay inside the pane when the window
    // is narrower than the design (a large font on a small screen): the
    // button moves in from the right edge and the box gives up width.
    const int paneRight = frubrica->width() - twipsToPixelsX(120);
    if (MyButton8->geometry().right() > paneRight) {
        MyButton8->move(paneRight - MyButton8->width(), MyButton8->y());
        Text1->resize(std::max(0, MyButton8->x() - twipsToPixelsX(100) - Text1->x()), Text1->height());
    }
}

void DesktopWindow::resizeTo(int outerWidthTwips, int outerHeightTwips) {
    resizeDesktop(layout_, outerWidthTwips, outerHeightTwips);
    applyLayout();
}

void DesktopWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    resizeTo(pixelsToTwipsWidth(), pixelsToTwipsHeight());
}

void DesktopWindow::closeEvent(QCloseEvent* event) {
    if (!closing_) {
        closing_ = true;
        // Unloads every window this one loaded: the gateway window releases
        // its control. Nothing is saved; every change was written when made.
        logic_.unloadWindows();
        QCoreApplication::quit();
    }
    event->accept();
}

void DesktopWindow::Account1_Click() {
    if (!canOpenWindows())
        return;
    AccountWindow dialog(this);
    dialog.exec();
}

void DesktopWindow::opz_Click() {
    if (!canOpenWindows())
        return;
    ParametriWindow dialog(this);
    dialog.exec();
    logic_.LOAD_PARA();
}

} // namespace desktop
