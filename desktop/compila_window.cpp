#include "desktop/compila_window.h"

#include "address_book/filtro_window.h"
#include "common/masked_date_box.h"
#include "common/module1.h"
#include "common/text_box_binding.h"
#include "platform/forms/boxes.h"
#include "platform/forms/lock_keys.h"
#include "platform/forms/named_button.h"
#include "platform/forms/twips.h"
#include "platform/jet/data_control.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/regional.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace desktop {

namespace {

// How long storing may take before its progress shows.
constexpr int kProgressAfterMs = 500;

// The geometry of the two phases, in twips: window width and height, the
// top edge of the three buttons and the left edge of the rightmost ("Esci").
struct PhaseGeometry {
    int width, height, buttonTop, left2;
};
// Phase one puts the right edge of "Esci" at 9840 + 990 = 10830 twips, inside a width of 11040.
constexpr PhaseGeometry kPhaseOne{11040, 8340, 7155, 9840};
constexpr PhaseGeometry kPhaseTwo{9460, 5900, 4700, 8360};
// The outer size includes the caption and the borders.
constexpr int kFrameAllowance = 30;
// The three buttons' size and the room between them, in twips.
constexpr int kButtonWidth = 990, kButtonHeight = 375, kButtonGap = 90;

// The part after the semicolon makes the blank a space, so the empty box displays "  :  ". This
// must stay equal to Compila::kUntouchedTime, with which the core compares it.
const QString kTimeMask = QStringLiteral("99:99; ");

QPushButton* pictureButton(const char* name, QStyle::StandardPixmap picture, QWidget* parent) {
    auto* b = forms::namedButton(name, QString(), parent);
    b->setIcon(b->style()->standardIcon(picture));
    return b;
}

// The columns are picture, name and a hidden key. Single selection is what lets the button
// handlers take the first selected item as the whole choice.
QTreeWidget* reportList(const char* name, QWidget* parent) {
    auto* l = new QTreeWidget(parent);
    l->setObjectName(QLatin1String(name));
    l->setColumnCount(3);
    l->setHeaderLabels({QString(), QStringLiteral("Nome"), QString()});
    l->setRootIsDecorated(false);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->header()->resizeSection(0, 28);
    l->header()->resizeSection(2, 0);
    l->setColumnHidden(2, true);
    return l;
}

// The focus into a masked box that the user is to fill: typing starts at its
// first place when it holds nothing yet.
void focusBox(QLineEdit* box, const QString& untouched) {
    // displayText() includes the mask's blanks and separators, which text() would leave out, so it
    // can be compared with the untouched form.
    box->setFocus();
    if (box->displayText() == untouched)
        box->setCursorPosition(0);
}

// Red is in the lowest byte and blue in the third: &HC0FFFF gives red 255, green 255, blue 192.
// The text edit needs this function because TextBoxBinding takes only a QLineEdit.
void setBase(QWidget* w, const QVariant& vbColour) {
    const qint64 v = vbColour.toLongLong();
    QPalette p = w->palette();
    p.setColor(QPalette::Base, QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF)));
    w->setPalette(p);
}

} // namespace

CompilaWindow::CompilaWindow(QWidget* parent, jet::DataControl* msg, const QString& programFolder)
    : QDialog(parent), core_(programFolder), msg_(msg) {
    // Without a control from the caller the window owns one, so msg_ can be used without a null
    // test everywhere else.
    if (!msg_) {
        ownMsg_ = std::make_unique<jet::DataControl>();
        msg_ = ownMsg_.get();
    }
    openFilter = [](QWidget* owner) { address_book::openFiltro(owner); };
    build();
    // The error is kept until the end of the constructor, so that its box appears over a window
    // that is already filled and laid out.
    QString error;
    try {
        core_.load();
    } catch (const jet::JetError& e) {
        error = e.userText();
    }
    // Items go in before the text, because adding items to an empty combo box can choose the first
    // one and overwrite what the box shows.
    combo1_->addItems(core_.senders);
    combo1_->setEditText(core_.sender);
    combo1_->setEnabled(!core_.senderLocked);
    combo2_->setCurrentIndex(0);
    text3_->clear();
    text2_->setText(QStringLiteral("+39"));
    {
        // Panel 6 stays empty until the first key event in the text box.
        const QSignalBlocker quiet(text1_);
        text1_->clear();
    }
    // limitText() compares each edit with lastText_, so it has to match the box from the start.
    lastText_.clear();
    showRub();
    showDest();
    showDelivery();
    setPhase(Compila::Phase::One);
    if (!error.isEmpty())
        report(error);
}

CompilaWindow::~CompilaWindow() {
    // The children outlive core_ while the base class deletes them, and a box
    // losing the focus then would still reach our slots.
    for (QObject* o : findChildren<QObject*>())
        o->blockSignals(true);
}

void CompilaWindow::build() {
    setObjectName(QStringLiteral("COMPILA"));
    // The dialog has no layout of its own. The frames, the buttons and the status bar are plain
    // children, which setPhase() places by hand.
    frame1_ = new QWidget(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    buildPhaseOne(frame1_);
    frame2_ = new QWidget(this);
    frame2_->setObjectName(QStringLiteral("Frame2"));
    buildPhaseTwo(frame2_);

    button9_ = forms::namedButton("MyButton9", QStringLiteral("<< Indietro"), this);
    button1_ = forms::namedButton("MyButton1", QStringLiteral("Avanti >>"), this);
    // TextBoxBinding recognises this button as a cancel button: moving from the search box to it
    // does not start a search.
    button2_ = forms::cancelButton("MyButton2", QStringLiteral("Esci"), this);
    // The fields are copied before the phase changes, so the core holds what was typed while phase
    // one is on show.
    connect(button9_, &QPushButton::clicked, this, [this] {
        pullPhaseTwo();
        core_.back();
        setPhase(Compila::Phase::One);
        rub_->setFocus();
    });
    connect(button1_, &QPushButton::clicked, this, &CompilaWindow::onAvanti);
    connect(button2_, &QPushButton::clicked, this, &QDialog::reject);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("StatusBar1"));
    status_->setSizeGripEnabled(false);
    // Panels 1, 5 and 6 start empty and receive their text later. They also get the stretch, since
    // their counts change in width, while the lock names are fixed.
    static const char* const fixed[6] = {"", "BLOC MAIUSC", "INS", "BLOC NUM", "", ""};
    for (int i = 0; i < 6; ++i) {
        panels_[size_t(i)] = new QLabel(QString::fromLatin1(fixed[i]), status_);
        panels_[size_t(i)]->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        status_->addWidget(panels_[size_t(i)], i == 0 || i == 4 || i == 5 ? 2 : 0);
    }
    // The signal comes from a shared object that can outlive the window; naming this as the
    // receiver ends the connection with the dialog.
    connect(&forms::LockKeys::instance(), &forms::LockKeys::changed, this, &CompilaWindow::showLocks);
    showLocks();
}

// The lock panels show their text in full colour while the lock is on and
// greyed while it is off. A state the display server does not tell leaves
// its panel as it is.
void CompilaWindow::showLocks() {
    // Each lock state is optional, and its panel changes only when there is a value. The insert
    // state is the window's own, so it is always known.
    const forms::LockKeys& locks = forms::LockKeys::instance();
    if (const auto caps = locks.capsLock())
        panels_[1]->setEnabled(*caps);
    panels_[2]->setEnabled(insert_);
    if (const auto num = locks.numLock())
        panels_[3]->setEnabled(*num);
}

// Qt brings a key here when the focused child has not accepted it. Asking for no modifiers leaves
// Shift+Insert, a common paste key, to its usual handling.
void CompilaWindow::keyPressEvent(QKeyEvent* event) {
    // Insert switches between inserting and overwriting, in this window's
    // own state: no display server keeps it.
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        insert_ = !insert_;
        // Overwriting applies to the message text alone; the panel is redrawn at once to match.
        text1_->setOverwriteMode(!insert_);
        showLocks();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CompilaWindow::buildPhaseOne(QWidget* frame) {
    auto* grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Rubrica")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Destinatari")), 0, 2);
    rub_ = reportList("RUB", frame);
    dest_ = reportList("DEST", frame);
    grid->addWidget(rub_, 1, 0);
    grid->addWidget(dest_, 1, 2);

    auto* moves = new QVBoxLayout;
    auto* add = forms::namedButton("MyButton3", QStringLiteral(">"), frame);
    auto* addAll = forms::namedButton("MyButton4", QStringLiteral(">>"), frame);
    auto* remove = forms::namedButton("MyButton5", QStringLiteral("<"), frame);
    auto* removeAll = forms::namedButton("MyButton6", QStringLiteral("<<"), frame);
    auto* filtro = forms::namedButton("MyButton7", QStringLiteral("Filtro"), frame);
    moves->addStretch();
    for (QPushButton* b : {add, addAll, remove, removeAll, filtro})
        moves->addWidget(b);
    moves->addStretch();
    grid->addLayout(moves, 1, 1);

    auto* search = new QHBoxLayout;
    auto* label7 = new QLabel(QStringLiteral("Ricerca"), frame);
    label7->setObjectName(QStringLiteral("Label7"));
    text3_ = new QLineEdit(frame);
    text3_->setObjectName(QStringLiteral("Text3"));
    auto* find = pictureButton("MyButton11", QStyle::SP_FileDialogContentsView, frame);
    button12_ = forms::namedButton("MyButton12", QStringLiteral("Togli filtro"), frame);
    search->addWidget(label7);
    search->addWidget(text3_, 1);
    search->addWidget(find);
    search->addWidget(button12_);
    grid->addLayout(search, 2, 0);

    auto* typed = new QHBoxLayout;
    auto* label2 = new QLabel(QStringLiteral("Cellulare"), frame);
    label2->setObjectName(QStringLiteral("Label2"));
    text2_ = new QLineEdit(frame);
    text2_->setObjectName(QStringLiteral("Text2"));
    auto* addTyped = pictureButton("MyButton8", QStyle::SP_ArrowRight, frame);
    typed->addWidget(label2);
    typed->addWidget(text2_, 1);
    typed->addWidget(addTyped);
    grid->addLayout(typed, 2, 2);

    auto* searchBinding = common::TextBoxBinding::bind(text3_, 0);
    common::TextBoxBinding::bind(text2_, 4);
    text3_->installEventFilter(this);
    connect(searchBinding, &common::TextBoxBinding::userLeft, this, [this] { loadR(text3_->text()); });
    connect(find, &QPushButton::clicked, this, [this] { loadR(text3_->text()); });
    connect(button12_, &QPushButton::clicked, this, [this] { loadR(QString()); });
    connect(filtro, &QPushButton::clicked, this, &CompilaWindow::onFiltro);
    connect(add, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> chosen = rub_->selectedItems();
        if (chosen.isEmpty())
            return;
        try {
            core_.addSelected(rub_->indexOfTopLevelItem(chosen.first()));
        } catch (const jet::JetError& e) {
            report(e.userText());
        }
        showDest();
    });
    connect(addAll, &QPushButton::clicked, this, [this] {
        core_.addAll();
        showDest();
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        const QList<QTreeWidgetItem*> chosen = dest_->selectedItems();
        if (chosen.isEmpty())
            return;
        core_.removeRecipient(dest_->indexOfTopLevelItem(chosen.first()));
        showDest();
    });
    connect(removeAll, &QPushButton::clicked, this, [this] {
        core_.removeAll();
        showDest();
    });
    connect(addTyped, &QPushButton::clicked, this, &CompilaWindow::onAddTyped);
}

void CompilaWindow::buildPhaseTwo(QWidget* frame) {
    auto* grid = new QGridLayout(frame);
    auto* caption = new QLabel(QStringLiteral(" Testo del messaggio"), frame);
    grid->addWidget(caption, 0, 0, 1, 4);

    auto* label1 = new QLabel(QStringLiteral("Mittente"), frame);
    label1->setObjectName(QStringLiteral("Label1"));
    combo1_ = new QComboBox(frame);
    combo1_->setObjectName(QStringLiteral("Combo1"));
    combo1_->setEditable(true);
    combo1_->setInsertPolicy(QComboBox::NoInsert);
    combo1_->setCompleter(nullptr); // what is typed stays as typed
    // Keys reach the box through the combo or straight to its line edit; the
    // cuts are idempotent, so both may run for one key.
    combo1_->installEventFilter(this);
    combo1_->lineEdit()->installEventFilter(this);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(combo1_, 1, 1, 1, 3);

    auto* label3 = new QLabel(QStringLiteral("Testo del messaggio"), frame);
    label3->setObjectName(QStringLiteral("Label3"));
    text1_ = new QPlainTextEdit(frame);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setTabChangesFocus(true);
    text1_->installEventFilter(this);
    grid->addWidget(label3, 2, 0);
    grid->addWidget(text1_, 2, 1, 1, 3);

    auto* label4 = new QLabel(QStringLiteral("Tipo di consegna"), frame);
    label4->setObjectName(QStringLiteral("Label4"));
    combo2_ = new QComboBox(frame);
    combo2_->setObjectName(QStringLiteral("Combo2"));
    combo2_->addItems(Compila::deliveryItems());
    grid->addWidget(label4, 3, 0);
    grid->addWidget(combo2_, 3, 1);

    label5_ = new QLabel(QStringLiteral("Data"), frame);
    label5_->setObjectName(QStringLiteral("Label5"));
    dt1_ = common::maskedDateBox("DT1", frame);
    button10_ = pictureButton("MyButton10", QStyle::SP_FileDialogDetailedView, frame);
    label6_ = new QLabel(QStringLiteral("Ore"), frame);
    label6_->setObjectName(QStringLiteral("Label6"));
    ore1_ = new QLineEdit(frame);
    ore1_->setObjectName(QStringLiteral("ore1"));
    ore1_->setInputMask(kTimeMask);
    ore1_->setText(QString());
    auto* when = new QHBoxLayout;
    when->addWidget(label5_);
    when->addWidget(dt1_);
    when->addWidget(button10_);
    when->addWidget(label6_);
    when->addWidget(ore1_);
    when->addStretch();
    grid->addLayout(when, 4, 0, 1, 4);

    calendar_ = new QCalendarWidget(this);
    calendar_->setObjectName(QStringLiteral("CALENDARIO"));
    // Months and days named as the regional settings name them.
    calendar_->setLocale(vbrt::regionalSettings());
    calendar_->hide();

    connect(text1_, &QPlainTextEdit::textChanged, this, &CompilaWindow::onTextChanged);
    connect(combo2_, &QComboBox::currentIndexChanged, this, [this](int index) {
        core_.chooseDeliveryType(index);
        showDelivery();
    });
    connect(button10_, &QPushButton::clicked, this, [this] {
        core_.openCalendar();
        calendar_->setSelectedDate(QDate::currentDate());
        // At least what its day names and numbers need in the font.
        const QSize size = forms::twipsSize(4200, 3000).expandedTo(calendar_->sizeHint());
        calendar_->setGeometry(frame2_->x() + frame2_->width() - 10 - size.width(), frame2_->y() + 40,
                               size.width(), size.height());
        calendar_->raise();
        calendar_->show();
        focusBox(dt1_, Compila::kUntouchedDate);
    });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        core_.pickDate(day);
        dt1_->setText(core_.dateBox);
        dt1_->setFocus();
        calendar_->hide();
    });
}

// Panels count from 1, as in their object names: panelText(6) reads panels_[5].
QString CompilaWindow::panelText(int n) const {
    return panels_.at(size_t(n - 1))->text();
}

void CompilaWindow::report(const QString& error) {
    forms::MsgBox(error, forms::vbExclamation | forms::vbOKOnly, common::programTitle());
}

// After a failure the list is redrawn before the message opens. Old rows left on screen would have
// positions that no longer match the core's list.
void CompilaWindow::loadR(const QString& ricerca) {
    try {
        core_.loadR(ricerca);
    } catch (const jet::JetError& e) {
        showRub();
        report(e.userText());
        return;
    }
    showRub();
}

void CompilaWindow::showRub() {
    rub_->clear();
    const QIcon contact = style()->standardIcon(QStyle::SP_FileIcon);
    const QIcon category = style()->standardIcon(QStyle::SP_DirIcon);
    // The items are collected and added in one call, so the tree is updated once rather than for
    // each of what may be thousands of rows. The tree then owns them.
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(core_.rub().size()));
    for (const ComposeRow& r : core_.rub()) {
        auto* item = new QTreeWidgetItem({QString(), r.name, r.key});
        item->setIcon(0, r.category ? category : contact);
        // Categories stand out in bold red, with the style applied to all three columns one by
        // one, since a tree item has no setting for the whole row.
        if (r.category) {
            for (int c = 0; c < 3; ++c) {
                QFont f = item->font(c);
                f.setBold(true);
                item->setFont(c, f);
                item->setForeground(c, QColor(255, 0, 0));
            }
        }
        items << item;
    }
    rub_->addTopLevelItems(items);
    // The count and the button that removes the filter depend on the same load as the rows, so
    // they are refreshed together.
    panels_[0]->setText(core_.panel1());
    button12_->setVisible(core_.togliFiltroVisible());
}

// Rebuilding the tree drops the selection, so each removal with "<" needs a row to be chosen
// again.
void CompilaWindow::showDest() {
    dest_->clear();
    const QIcon contact = style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem*> items;
    for (const ComposeRow& r : core_.dest()) {
        auto* item = new QTreeWidgetItem({QString(), r.name, r.key});
        item->setIcon(0, contact);
        items << item;
    }
    dest_->addTopLevelItems(items);
    panels_[4]->setText(core_.panel5());
}

// For immediate delivery the two boxes are emptied to match what chooseDeliveryType() did in the
// core. For a deferred one their text is left alone.
void CompilaWindow::showDelivery() {
    const bool deferred = core_.tipoInvio == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{label5_, label6_, dt1_, ore1_, button10_})
        w->setEnabled(deferred);
    if (!deferred) {
        dt1_->setText(QString());
        ore1_->setText(QString());
    }
    calendar_->setVisible(core_.calendarVisible);
}

// Changes only what is shown. Callers move the core to the phase first, because onAvanti() asks
// the core, not the window, which phase it is in.
void CompilaWindow::setPhase(Compila::Phase phase) {
    const bool one = phase == Compila::Phase::One;
    const PhaseGeometry& g = one ? kPhaseOne : kPhaseTwo;
    setWindowTitle(one ? QStringLiteral("Messaggio - Fase 1 di 2")
                       : QStringLiteral("Messaggio - Fase 2 di 2"));
    frame1_->setVisible(one);
    frame2_->setVisible(!one);
    if (one)
        calendar_->hide();
    else
        calendar_->setVisible(core_.calendarVisible);
    button9_->setVisible(!one);
    QWidget* frame = one ? frame1_ : frame2_;
    // The buttons share one width, enough for the widest caption, and keep
    // the design's right edge and the room between them.
    QSize button = forms::twipsSize(kButtonWidth, kButtonHeight);
    for (QPushButton* b : {button9_, button1_, button2_})
        button = button.expandedTo(b->sizeHint());
    const int gap = forms::twipsToPixelsX(kButtonGap);
    const int statusHeight = std::max(22, status_->sizeHint().height());
    const QSize content = frame->minimumSizeHint();
    // The design's size where the screen has room; never less than the
    // frame's fields and the buttons need.
    const QSize design = forms::boundedToScreen(
        this, QSize(forms::twipsToPixelsX(g.width), forms::twipsToPixelsY(g.height) - kFrameAllowance));
    // The width is the largest of three needs: the design, the frame's fields with a margin of 8
    // pixels on each side, and three buttons with two gaps and the same margins.
    const int width = std::max({design.width(), content.width() + 16, 3 * button.width() + 2 * gap + 16});
    const int buttonsHeight = button.height() + 8 + statusHeight;
    // The buttons move up if the status bar would not fit below them, but never into the fields.
    // At 15 twips a pixel, phase one has a height of 556 - 30 = 526 and a button top of 477. With
    // buttons 25 high and a status bar of 22, 55 pixels are needed, so the top becomes 471,
    // provided the fields need no more than 455.
    const int top = std::max(std::min(forms::twipsToPixelsY(g.buttonTop), design.height() - buttonsHeight),
                             content.height() + 16);
    const int height = std::max(design.height(), top + buttonsHeight);
    setFixedSize(width, height);
    const int right = std::min(forms::twipsToPixelsX(g.left2 + kButtonWidth), width - 8);
    int left = right - button.width();
    // Placement runs from right to left: "Esci", "Avanti", "Indietro". With buttons 66 pixels
    // wide, a gap of 6 and a right edge at 722, they start at 656, 584 and 512. The hidden one is
    // placed as well.
    for (QPushButton* b : {button2_, button1_, button9_}) {
        b->setGeometry(QRect(QPoint(left, top), button));
        left -= button.width() + gap;
    }
    // Starting at 4 with a height of top - 12, the frame ends 8 pixels above the buttons.
    frame->setGeometry(8, 4, width - 16, top - 12);
    status_->setGeometry(0, height - statusHeight, width, statusHeight);
}

// displayText() keeps the mask's blanks, which the core needs to recognise an untouched box.
// toPlainText() gives line breaks as "\n"; conserva() turns them into CR LF.
void CompilaWindow::pullPhaseTwo() {
    core_.text = text1_->toPlainText();
    core_.sender = combo1_->currentText();
    core_.tipoInvio = combo2_->currentIndex() == 1 ? 1 : 0;
    core_.dateBox = dt1_->displayText();
    core_.timeBox = ore1_->displayText();
}

void CompilaWindow::onAvanti() {
    // In phase one the button only moves on. Without recipients forward() has shown its message,
    // and the window stays as it is.
    if (core_.phase() == Compila::Phase::One) {
        if (core_.forward())
            setPhase(Compila::Phase::Two);
        return;
    }
    pullPhaseTwo();
    // A message for thousands of recipients takes a while to store: past a
    // moment the window says how far it is.
    QProgressDialog storing(QStringLiteral("Memorizzazione dei messaggi in corso..."), QString(), 0, 1, this);
    storing.setWindowTitle(windowTitle());
    storing.setWindowModality(Qt::WindowModal);
    // Short jobs finish before this delay and show no progress window. Automatic reset is off
    // because the last row is counted before the commit, and the window would otherwise disappear
    // at that point.
    storing.setMinimumDuration(kProgressAfterMs);
    storing.setAutoReset(false);
    // Setting the first value starts the clock for the delay.
    storing.setValue(0);
    // With 2500 recipients the step is 25, so the bar moves at 25, 50 and so on; below 200 the
    // step is 1 and it moves at each row. The last row is let through whatever the step.
    core_.progress = [&storing](int done, int total) {
        // The bar moves in steps of a hundredth: each step lets the screen
        // repaint, which would cost more than the rows themselves.
        if (done != total && done % std::max(1, total / 100) != 0)
            return;
        storing.setMaximum(total);
        storing.setValue(done);
    };
    const Compila::StoreResult result = core_.store(*msg_);
    // The callback refers to the local progress window, so it is removed before that window goes
    // out of scope.
    core_.progress = nullptr;
    storing.close();
    // store() has already told the user what was wrong; what remains is to put the focus where the
    // entry must be mended.
    switch (result) {
    case Compila::StoreResult::NoDate:
    case Compila::StoreResult::BadDate:
        focusBox(dt1_, Compila::kUntouchedDate);
        break;
    case Compila::StoreResult::NoTime:
    case Compila::StoreResult::BadTime:
        focusBox(ore1_, Compila::kUntouchedTime);
        break;
    case Compila::StoreResult::Failed:
        showDest();
        break;
    case Compila::StoreResult::Stored:
        // Set before the dialog closes, because openCompila() reads it as soon as exec() returns.
        stored_ = true;
        accept();
        break;
    case Compila::StoreResult::NoText:
        break;
    }
}

void CompilaWindow::onFiltro() {
    common::module1().WHERE_FILTRO.clear();
    if (openFilter)
        openFilter(this);
    try {
        core_.applyFilter();
    } catch (const jet::JetError& e) {
        showRub();
        report(e.userText());
        return;
    }
    showRub();
}

// addTyped() rewrites the local copy, and the box shows it whatever the result: "+39" after an
// addition, the normalised number after a duplicate, the same text when it was blank.
void CompilaWindow::onAddTyped() {
    QString box = text2_->text();
    const Compila::TypedResult result = core_.addTyped(box);
    text2_->setText(box);
    if (result == Compila::TypedResult::BadPrefix)
        text2_->setFocus();
    if (result == Compila::TypedResult::Added)
        showDest();
}

void CompilaWindow::onTextChanged() {
    const QString now = text1_->toPlainText();
    int cursor = 0;
    // A letter typed into a full box is the whole inserted run, so nothing of it is kept: the
    // result equals lastText_ and the cursor returns to where the letter was typed.
    const QString kept = Compila::limitText(lastText_, now, &cursor);
    if (kept != now) {
        {
            // setPlainText() would signal a change and enter this slot again. It also sends the
            // cursor to the start, so the position is restored afterwards.
            const QSignalBlocker block(text1_);
            text1_->setPlainText(kept);
        }
        QTextCursor c = text1_->textCursor();
        // A line break is one unit in the plain text and one position in the document, so the
        // index from limitText() can be used directly.
        c.setPosition(cursor);
        text1_->setTextCursor(c);
    }
    // The shortened text is remembered, not the one first read, so that the next edit is compared
    // with what the box really holds.
    lastText_ = kept;
    core_.text = kept;
    panels_[5]->setText(Compila::panel6(kept));
}

bool CompilaWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((watched == combo1_ || watched == combo1_->lineEdit()) &&
        (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(event);
        QLineEdit* box = combo1_->lineEdit();
        // A key press that types nothing (an arrow, a shift) is no key press
        // of the box's own; its release still counts.
        if (type == QEvent::KeyPress && key->text().isEmpty())
            return false;
        const QString text = box->text();
        const QString cut =
            type == QEvent::KeyPress ? Compila::senderOnKeyPress(text) : Compila::senderOnKeyRelease(text);
        if (cut != text) {
            box->setText(cut);
            box->setCursorPosition(int(cut.size()));
        }
        return false;
    }
    if (watched == text3_ && type == QEvent::KeyRelease) {
        if (common::module1().FLAG_RICERCA.toInt() == 1)
            loadR(text3_->text());
        return false;
    }
    if (watched == text1_) {
        if (type == QEvent::FocusIn)
            setBase(text1_, common::module1().COL_FOCUS);
        else if (type == QEvent::FocusOut)
            setBase(text1_, QVariant(common::module1().COL_NORMALE));
        else if (type == QEvent::KeyRelease)
            panels_[5]->setText(Compila::panel6(text1_->toPlainText()));
    }
    return QDialog::eventFilter(watched, event);
}

// How the main window opens it ("Nuovo SMS"): it hides its panes, shows the
// outbox pane, binds MSG to "SELECT * FROM MESSAGGI WHERE TIPO=1 ORDER BY
// DATA DESC" and refreshes it, calls this with MSG, and afterwards recounts
// every folder (calcola 0) whatever the result.
bool openCompila(QWidget* parent, jet::DataControl* msg) {
    // With a null msg the window uses a control of its own. No folder is given, so the core looks
    // for the sender file beside the message database, or in the program's folder when that path
    // is empty.
    CompilaWindow window(parent, msg);
    window.exec();
    return window.stored();
}

} // namespace desktop
