/*
 * Shows one contact as a modal dialog and carries its values between the widgets and the state
 * held by RubricaCard. The constructor builds the controls, loads the card and then calls push(),
 * which writes the state into the controls; pull() reads them back. A step that ends in push() has
 * to pull first, or text typed since the last pull is overwritten by the older state. The flags
 * checkingNumber_ and closing_ keep the check of the number box from running on focus changes that
 * the window itself causes.
 */
#include "address_book/rubrica_window.h"

#include "address_book/tabelle_window.h"
#include "common/masked_date_box.h"
#include "common/module1.h"
#include "common/text_box_binding.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"
#include "platform/jet/jet_error.h"
#include "platform/vbrt/regional.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace address_book {

namespace {

QComboBox* list(const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    c->addItems(items);
    // Adding entries to an empty combo box selects the first one, so the index is put back to -1,
    // which stands for no choice.
    c->setCurrentIndex(-1);
    return c;
}

// A list or date box with its button at the right.
QWidget* besideButton(QWidget* field, QWidget* button) {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(field, 1);
    l->addWidget(button);
    return w;
}

QString textBoxLabel(TextBox box) {
    return QString::fromUtf8(kTextBoxes[box].label);
}

void setItems(QComboBox* c, const QStringList& items, int chosen) {
    c->clear();
    c->addItems(items);
    c->setCurrentIndex(chosen);
}

} // namespace

RubricaWindow::RubricaWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("RUBRICA"));
    setWindowTitle(QStringLiteral("Contatto"));
    build();
    // The controls must exist before this, since push() writes to them. A JetError from the load
    // leaves the constructor and is reported by openRubrica().
    card_.load();
    push();
    openEditor = [this](int tipo) {
        (void)tipo;
        openTabelle(this, [this](int closed) {
            // Saves what is on the screen into the state before the list is rebuilt, because the
            // push() below rewrites every field from that state.
            pull();
            try {
                // An exception must not travel on into Qt's event loop, from which this runs, so
                // it ends here in a box and push() still follows.
                card_.reloadList(closed);
            } catch (const jet::JetError& e) {
                forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
            }
            push();
        });
    };
}

void RubricaWindow::build() {
    // The tab builders lay out widgets made here, and setEnterOrder() needs its widgets to share a
    // window already, so these calls keep their order.
    createControls();
    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->addTab(buildGeneralTab(), QStringLiteral("Generale"));
    tabs->addTab(buildDetailsTab(), QStringLiteral("Dettagli"));
    layOutWindow(tabs);
    setEnterOrder();
    connectControls();
}

void RubricaWindow::createControls() {
    for (size_t i = 0; i < kTextBoxes.size(); ++i) {
        const TextBoxSpec& spec = kTextBoxes[i];
        text_[i] = new QLineEdit;
        text_[i]->setObjectName(QLatin1String(spec.control));
        text_[i]->setMaxLength(50);
        auto* binding = common::TextBoxBinding::bind(text_[i], spec.keyKind);
        // Only the Cellulare box has its leaving watched; the other text boxes are read when
        // pull() runs.
        if (i == Cellulare)
            connect(binding, &common::TextBoxBinding::userLeft, this, &RubricaWindow::onNumberLeft);
    }
    combo1_ = list("Combo1");
    combo2_ = list("Combo2", titleItems());
    combo3_ = list("Combo3");
    combo4_ = list("Combo4");
    combo5_ = list("Combo5", sexItems());
    combo6_ = list("Combo6", maritalStateItems());
    combo7_ = list("Combo7", familySizeItems());
    dt1_ = common::maskedDateBox("DT1");
    dt2_ = common::maskedDateBox("DT2");
    check1_ = new QCheckBox(QStringLiteral("Bambini"));
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(QStringLiteral("Sospendi contatto nell'invio di sms"));
    check2_->setObjectName(QStringLiteral("Check2"));
    calendar_ = new QCalendarWidget;
    calendar_->setObjectName(QStringLiteral("CALENDARIO"));
    // Months and days named as the regional settings name them.
    calendar_->setLocale(vbrt::regionalSettings());
    // An explicit hide keeps the calendar from appearing along with its tab, and openCalendar()
    // relies on isHidden() being true until a date button is pressed.
    calendar_->hide();
}

QWidget* RubricaWindow::buildGeneralTab() {
    auto* general = new QWidget;
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Titolo"), combo2_);
    for (int i = Nome; i <= Cellulare; ++i)
        g->addRow(textBoxLabel(TextBox(i)), text_[i]);
    // The number is the TIPO_TAB value of the list: 1 here, 2 for Professione and 3 for Settore
    // interesse. The same number comes back from openTabelle() and tells reloadList() which list
    // to rebuild.
    g->addRow(QStringLiteral("Categoria"), besideButton(combo1_, editorButton("MyButton1", 1)));
    g->addRow(check2_);
    return general;
}

QWidget* RubricaWindow::buildDetailsTab() {
    auto* details = new QWidget;
    auto* d = new QFormLayout(details);
    d->addRow(QStringLiteral("Professione"), besideButton(combo3_, editorButton("MyButton4", 2)));
    d->addRow(QStringLiteral("Settore interesse"), besideButton(combo4_, editorButton("MyButton7", 3)));
    d->addRow(QStringLiteral("Compleanno"), besideButton(dt1_, calendarButton("MyButton5", 1, dt1_)));
    d->addRow(QStringLiteral("Sesso"), combo5_);
    d->addRow(QStringLiteral("Stato civile"), combo6_);
    auto* anniversaryLabel = new QLabel(QStringLiteral("Anniversario"));
    auto* spouseLabel = new QLabel(textBoxLabel(Coniuge));
    auto* familyLabel = new QLabel(QStringLiteral("Componenti Famiglia"));
    d->addRow(anniversaryLabel, besideButton(dt2_, calendarButton("MyButton6", 2, dt2_)));
    d->addRow(spouseLabel, text_[Coniuge]);
    d->addRow(familyLabel, combo7_);
    d->addRow(check1_);
    d->addRow(calendar_);
    // The group that applyMarried() enables or disables as one; the labels belong to it so that
    // they turn grey with their fields.
    married_ = {anniversaryLabel, spouseLabel, familyLabel, dt2_, text_[Coniuge], combo7_, check1_};
    return details;
}

void RubricaWindow::layOutWindow(QWidget* tabs) {
    auto* conferma = forms::namedButton("MyButton2", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton3", QStringLiteral("Esci"));
    connect(conferma, &QPushButton::clicked, this, &RubricaWindow::onConferma);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs);
    top->addLayout(buttons);
}

// Each call puts its second widget directly after its first in the focus chain, so the pairs must
// be given from front to back. The loop counts through the TextBox values, as buildGeneralTab()
// does, so both follow the order of that enumeration.
void RubricaWindow::setEnterOrder() {
    // Enter walks the "Generale" boxes in this order, then the category list.
    for (int i = Nome; i < Cellulare; ++i)
        setTabOrder(text_[i], text_[i + 1]);
    setTabOrder(text_[Cellulare], combo1_);
}

void RubricaWindow::connectControls() {
    // The activated signal comes only from a choice by the user, so push() can set the index
    // without running this. Only the married group is refreshed, because a full push() without a
    // pull() would discard typed text.
    connect(combo6_, &QComboBox::activated, this, [this](int index) {
        card_.chooseMaritalState(index);
        applyMarried();
    });
    connect(calendar_, &QCalendarWidget::clicked, this, &RubricaWindow::onDayPicked);
}

QPushButton* RubricaWindow::editorButton(const char* name, int tipo) {
    auto* button = forms::namedButton(name, QStringLiteral("..."));
    connect(button, &QPushButton::clicked, this, [this, tipo] { onEditorButton(tipo); });
    return button;
}

QPushButton* RubricaWindow::calendarButton(const char* name, int target, QLineEdit* box) {
    auto* button = forms::namedButton(name, QStringLiteral("..."));
    connect(button, &QPushButton::clicked, this, [this, target, box] { openCalendar(target, box); });
    return button;
}

void RubricaWindow::openCalendar(int target, QLineEdit* box) {
    // With the calendar already open, the second date button must not record the size, which by
    // then includes the calendar's room.
    if (calendar_->isHidden())
        sizeWithoutCalendar_ = size();
    card_.openCalendar(target);
    calendar_->setSelectedDate(QDate::currentDate());
    calendar_->show();
    box->setFocus();
}

void RubricaWindow::onDayPicked(const QDate& day) {
    pull();
    // Returns the number of the date box it was opened for, as given by calendarButton(): 1 for
    // Compleanno, 2 for Anniversario.
    const int target = card_.pickDate(day);
    push();
    if (target == 1)
        dt1_->setFocus();
    else if (target == 2)
        dt2_->setFocus();
    // Hidden only after the focus has moved to the date box, since hiding a focused widget makes
    // Qt pass the focus to another one.
    calendar_->hide();
    giveBackCalendarRoom();
}

void RubricaWindow::giveBackCalendarRoom() {
    // The card grew to show the calendar. The layouts learn that it is gone
    // only as their posted requests come in, one level at a time, and until
    // then the window's minimum still holds the calendar's room: settle them
    // now, then return to the size the card had before.
    for (QWidget* w = calendar_->parentWidget(); w; w = w->parentWidget()) {
        if (QLayout* l = w->layout())
            l->invalidate();
        w->updateGeometry();
        // The dialog can have a parent window of its own, and the walk must not reach into its
        // layouts.
        if (w == this)
            break;
    }
    layout()->activate();
    // The larger value wins in each direction: a saved 400 x 300 with a minimum of 420 x 280 gives
    // 420 x 300. A size that was never recorded is invalid and falls to adjustSize().
    if (sizeWithoutCalendar_.isValid())
        resize(sizeWithoutCalendar_.expandedTo(minimumSizeHint()));
    else
        adjustSize();
}

void RubricaWindow::pull() {
    CardState& s = card_.state();
    for (size_t i = 0; i < text_.size(); ++i)
        s.text[i] = text_[i]->text();
    s.category = combo1_->currentIndex();
    s.title = combo2_->currentIndex();
    s.profession = combo3_->currentIndex();
    s.sector = combo4_->currentIndex();
    s.sex = combo5_->currentIndex();
    s.maritalState = combo6_->currentIndex();
    s.familySize = combo7_->currentIndex();
    // displayText() gives the box as shown, including the blanks of an input mask, which text()
    // would leave out.
    s.birthday = dt1_->displayText();
    s.anniversary = dt2_->displayText();
    s.children = check1_->isChecked();
    s.suspended = check2_->isChecked();
}

void RubricaWindow::push() {
    const CardState& s = card_.state();
    for (size_t i = 0; i < text_.size(); ++i)
        text_[i]->setText(s.text[i]);
    // These three lists come from the state and can change after the editor closes, so their
    // entries are replaced too. The other lists are filled once in createControls() and need only
    // their index.
    setItems(combo1_, s.categories, s.category);
    setItems(combo3_, s.professions, s.profession);
    setItems(combo4_, s.sectors, s.sector);
    combo2_->setCurrentIndex(s.title);
    combo5_->setCurrentIndex(s.sex);
    combo6_->setCurrentIndex(s.maritalState);
    combo7_->setCurrentIndex(s.familySize);
    dt1_->setText(s.birthday);
    dt2_->setText(s.anniversary);
    check1_->setChecked(s.children);
    check2_->setChecked(s.suspended);
    setWindowTitle(s.caption);
    applyMarried();
}

void RubricaWindow::applyMarried() {
    for (QWidget* w : married_)
        w->setEnabled(card_.state().marriedEnabled);
}

void RubricaWindow::onNumberLeft() {
    // The box shown by the check takes the focus itself; that is no second
    // leaving of the box.
    if (checkingNumber_ || closing_)
        return;
    checkingNumber_ = true;
    card_.state().text[Cellulare] = text_[Cellulare]->text();
    // True sends the user back to the box with the text as typed. Otherwise the state's number is
    // written back, so that a change made to it by the check becomes visible.
    if (card_.leaveNumberBox())
        text_[Cellulare]->setFocus();
    else
        text_[Cellulare]->setText(card_.state().text[Cellulare]);
    checkingNumber_ = false;
}

void RubricaWindow::done(int result) {
    // Closing takes the focus from the number box; that is no leaving to check.
    closing_ = true;
    // Both accept() and reject() end in this method, so Conferma, Esci and the Escape key all set
    // the flag before the dialog hides.
    QDialog::done(result);
}

void RubricaWindow::onEditorButton(int tipo) {
    // Must be set before the editor opens, because TabelleEditor::load() takes the list number
    // from Module1 and not from an argument.
    common::module1().TIPO_TAB = QVariant(qint16(tipo));
    if (openEditor)
        openEditor(tipo);
}

void RubricaWindow::onConferma() {
    pull();
    // Only Saved closes the card. With any other result it stays open with its entries, and an
    // invalid date also gets the focus.
    switch (card_.conserva()) {
    case RubricaCard::SaveResult::Saved:
        accept();
        break;
    case RubricaCard::SaveResult::InvalidBirthday:
        dt1_->setFocus();
        break;
    case RubricaCard::SaveResult::InvalidAnniversary:
        dt2_->setFocus();
        break;
    case RubricaCard::SaveResult::Failed:
        break;
    }
}

// False means either that the card was left without saving or that a JetError was reported here;
// the caller cannot tell the two apart.
bool openRubrica(QWidget* parent) {
    try {
        RubricaWindow card(parent);
        return card.exec() == QDialog::Accepted;
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return false;
    }
}

} // namespace address_book
