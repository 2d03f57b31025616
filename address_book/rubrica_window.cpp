/*
 * Shows a contact in a modal dialog and carries its values between the Qt controls and the
 * CardState held by card_. The constructor builds the controls, lets card_ load, then push fills
 * them; pull does the reverse. Because push overwrites the controls and pull overwrites the state,
 * a handler that ends in push pulls first, or typed text would be lost. Checks and saving belong
 * to card_, and its results decide here whether the dialog closes or which box gets the focus.
 */
#include "address_book/rubrica_window.h"

#include "address_book/tabelle_window.h"
#include "desktop/common/masked_date.h"
#include "desktop/common/module1.h"
#include "desktop/common/text_box_binding.h"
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

// The index is set last because Qt selects the first entry when items enter an empty, non-editable
// combo box; -1 leaves nothing chosen.
QComboBox* list(const char* name, const QStringList& items = {}) {
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->setEditable(false);
    c->addItems(items);
    c->setCurrentIndex(-1);
    return c;
}

QLineEdit* dateBox(const char* name) {
    auto* d = new QLineEdit;
    d->setObjectName(QLatin1String(name));
    d->setInputMask(kDateMask);
    d->setText(QString());
    return d;
}

// Refills a list whose entries may have changed. clear drops the selection and addItems selects
// entry 0, so the chosen index must come last; -1 shows an empty choice.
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
    // load needs no controls, but push needs both the controls from build and the state from load,
    // hence this order. A JetError from load leaves the constructor and is caught in openRubrica.
    card_.load();
    push();
    // The list number is not used here, because onEditorButton has already put it in TIPO_TAB,
    // where the editor reads it.
    openEditor = [this](int tipo) {
        (void)tipo;
        openTabelle(this, [this](int closed) {
            // Saves what the user has typed so far, since the push below rewrites the controls
            // from the state. That push also runs after a failed reload, so controls and state
            // agree again.
            pull();
            try {
                card_.reloadList(closed);
            } catch (const jet::JetError& e) {
                forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, desktop::programTitle());
            }
            push();
        });
    };
}

void RubricaWindow::build() {
    static const char* const textNames[8] = {"Text1", "Text2", "Text3", "Text4",
                                             "Text5", "Text6", "Text7", "Text8"};
    for (int i = 0; i < 8; ++i) {
        text_[i] = new QLineEdit;
        text_[i]->setObjectName(QLatin1String(textNames[i]));
        text_[i]->setMaxLength(50);
        // The number box gets its own binding mode, and its userLeft signal alone is connected, so
        // leaving another text box starts no check.
        auto* binding = TextBoxBinding::bind(text_[i], i == Cellulare ? 4 : 0);
        if (i == Cellulare)
            connect(binding, &TextBoxBinding::userLeft, this, &RubricaWindow::onNumberLeft);
    }
    combo1_ = list("Combo1");
    combo2_ = list("Combo2", titleItems());
    combo3_ = list("Combo3");
    combo4_ = list("Combo4");
    combo5_ = list("Combo5", sexItems());
    combo6_ = list("Combo6", maritalStateItems());
    combo7_ = list("Combo7", familySizeItems());
    dt1_ = dateBox("DT1");
    dt2_ = dateBox("DT2");
    check1_ = new QCheckBox(QStringLiteral("Bambini"));
    check1_->setObjectName(QStringLiteral("Check1"));
    check2_ = new QCheckBox(QStringLiteral("Sospendi contatto nell'invio di sms"));
    check2_->setObjectName(QStringLiteral("Check2"));
    calendar_ = new QCalendarWidget;
    calendar_->setObjectName(QStringLiteral("CALENDARIO"));
    // Months and days named as the regional settings name them.
    calendar_->setLocale(vbrt::regionalSettings());
    // Stays hidden until one of the two date buttons asks for it; picking a day hides it again.
    calendar_->hide();

    auto* editCategories = forms::namedButton("MyButton1", QStringLiteral("..."));
    auto* editProfessions = forms::namedButton("MyButton4", QStringLiteral("..."));
    auto* editSectors = forms::namedButton("MyButton7", QStringLiteral("..."));
    auto* calendarBirthday = forms::namedButton("MyButton5", QStringLiteral("..."));
    auto* calendarAnniversary = forms::namedButton("MyButton6", QStringLiteral("..."));
    auto* conferma = forms::namedButton("MyButton2", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton3", QStringLiteral("Esci"));

    // Puts a field and its "..." button in one form row: the field takes the spare width, the
    // button keeps its size, and zero margins keep the row in line with the others.
    auto row = [](QWidget* a, QWidget* b) {
        auto* w = new QWidget;
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };

    auto* general = new QWidget;
    auto* g = new QFormLayout(general);
    g->addRow(QStringLiteral("Titolo"), combo2_);
    g->addRow(QStringLiteral("Cognome e nome"), text_[Nome]);
    g->addRow(QStringLiteral("Societa"), text_[Societa]);
    g->addRow(QStringLiteral("Indirizzo"), text_[Indirizzo]);
    g->addRow(QStringLiteral("Cap"), text_[Cap]);
    g->addRow(QStringLiteral("Città"), text_[Localita]);
    g->addRow(QStringLiteral("Provincia"), text_[Provincia]);
    g->addRow(QStringLiteral("Cellulare"), text_[Cellulare]);
    g->addRow(QStringLiteral("Categoria"), row(combo1_, editCategories));
    g->addRow(check2_);

    auto* details = new QWidget;
    auto* d = new QFormLayout(details);
    d->addRow(QStringLiteral("Professione"), row(combo3_, editProfessions));
    d->addRow(QStringLiteral("Settore interesse"), row(combo4_, editSectors));
    d->addRow(QStringLiteral("Compleanno"), row(dt1_, calendarBirthday));
    d->addRow(QStringLiteral("Sesso"), combo5_);
    d->addRow(QStringLiteral("Stato civile"), combo6_);
    auto* anniversaryLabel = new QLabel(QStringLiteral("Anniversario"));
    auto* spouseLabel = new QLabel(QStringLiteral("Nome del coniuge"));
    auto* familyLabel = new QLabel(QStringLiteral("Componenti Famiglia"));
    d->addRow(anniversaryLabel, row(dt2_, calendarAnniversary));
    d->addRow(spouseLabel, text_[Coniuge]);
    d->addRow(familyLabel, combo7_);
    d->addRow(check1_);
    d->addRow(calendar_);
    // The widgets applyMarried switches together. Labels are included so that a disabled field
    // also has a greyed caption.
    married_ = {anniversaryLabel, spouseLabel, familyLabel, dt2_, text_[Coniuge], combo7_, check1_};

    auto* tabs = new QTabWidget;
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->addTab(general, QStringLiteral("Generale"));
    tabs->addTab(details, QStringLiteral("Dettagli"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addWidget(tabs);
    top->addLayout(buttons);

    // Enter walks the "Generale" boxes in this order, then the category list.
    for (int i = 0; i < Cellulare; ++i)
        setTabOrder(text_[i], text_[i + 1]);
    // The tab order is set after the layouts are in place because Qt links only widgets of the
    // same window, and until then these boxes had no common parent.
    setTabOrder(text_[Cellulare], combo1_);

    // activated fires for a choice by the user and not for setCurrentIndex, so the push that
    // restores the index does not run chooseMaritalState again.
    connect(combo6_, &QComboBox::activated, this, [this](int index) {
        card_.chooseMaritalState(index);
        applyMarried();
    });
    // The numbers 1, 2 and 3 are the TIPO values of TABELLA, the same ones
    // TabelleEditor::labelCaption names, so button and number must stay paired.
    connect(editCategories, &QPushButton::clicked, this, [this] { onEditorButton(1); });
    connect(editProfessions, &QPushButton::clicked, this, [this] { onEditorButton(2); });
    connect(editSectors, &QPushButton::clicked, this, [this] { onEditorButton(3); });
    // One calendar serves both dates. The card is told the target, 1 for the birthday or 2 for the
    // anniversary, and pickDate later returns it. The calendar opens on today, whatever the box
    // holds.
    auto openCalendar = [this](int target, QLineEdit* box) {
        card_.openCalendar(target);
        calendar_->setSelectedDate(QDate::currentDate());
        calendar_->show();
        box->setFocus();
    };
    connect(calendarBirthday, &QPushButton::clicked, this, [this, openCalendar] { openCalendar(1, dt1_); });
    connect(calendarAnniversary, &QPushButton::clicked, this,
            [this, openCalendar] { openCalendar(2, dt2_); });
    connect(calendar_, &QCalendarWidget::clicked, this, [this](const QDate& day) {
        // Pull before pickDate and push after it: without the pull, a surname typed since the last
        // pull would be replaced by the older text in the state.
        pull();
        const int target = card_.pickDate(day);
        push();
        if (target == 1)
            dt1_->setFocus();
        else if (target == 2)
            dt2_->setFocus();
        calendar_->hide();
        // The card grew to show the calendar; it gives the room back.
        adjustSize();
    });
    connect(conferma, &QPushButton::clicked, this, &RubricaWindow::onConferma);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

// Copies the controls into the state without checking them. A combo box with no choice gives -1.
// The dates use displayText, which keeps the mask's separators and blanks, whereas text would drop
// the blanks.
void RubricaWindow::pull() {
    CardState& s = card_.state();
    for (int i = 0; i < 8; ++i)
        s.text[i] = text_[i]->text();
    s.category = combo1_->currentIndex();
    s.title = combo2_->currentIndex();
    s.profession = combo3_->currentIndex();
    s.sector = combo4_->currentIndex();
    s.sex = combo5_->currentIndex();
    s.maritalState = combo6_->currentIndex();
    s.familySize = combo7_->currentIndex();
    s.birthday = dt1_->displayText();
    s.anniversary = dt2_->displayText();
    s.children = check1_->isChecked();
    s.suspended = check2_->isChecked();
}

// Combo1, Combo3 and Combo4 are refilled because their entries come from the state; the other
// combo boxes keep the items given in build and need only an index. The caption from the state
// replaces the title set in the constructor.
void RubricaWindow::push() {
    const CardState& s = card_.state();
    for (int i = 0; i < 8; ++i)
        text_[i]->setText(s.text[i]);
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

// Disabling leaves the contents alone, so pull still reads these fields while they are greyed out.
// It must run after anything that may change marriedEnabled, which is why both push and the
// marital state handler call it.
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
    // Copies just the number, not the whole form, as that is the text the check works on. When
    // leaveNumberBox returns true the user is sent back to the box; otherwise the box takes the
    // number now in the state.
    card_.state().text[Cellulare] = text_[Cellulare]->text();
    if (card_.leaveNumberBox())
        text_[Cellulare]->setFocus();
    else
        text_[Cellulare]->setText(card_.state().text[Cellulare]);
    checkingNumber_ = false;
}

// accept and reject both end here, so one flag covers Conferma, Esci and the Escape key. It has to
// be set before QDialog::done, which hides the window and so moves the focus.
void RubricaWindow::done(int result) {
    // Closing takes the focus from the number box; that is no leaving to check.
    closing_ = true;
    QDialog::done(result);
}

void RubricaWindow::onEditorButton(int tipo) {
    // Must be set before the editor opens, because TabelleEditor::load reads TIPO_TAB to pick its
    // list.
    desktop::module1().TIPO_TAB = QVariant(qint16(tipo));
    if (openEditor)
        openEditor(tipo);
}

void RubricaWindow::onConferma() {
    // conserva works on the state, so the controls are copied first. Only Saved closes the dialog;
    // a refused date puts the focus on its box, and Failed leaves the card open with the entries
    // as they were.
    pull();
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

bool openRubrica(QWidget* parent) {
    try {
        // Built inside the try because the constructor loads the card. A new dialog for each
        // opening also means closing_ starts false again.
        RubricaWindow card(parent);
        return card.exec() == QDialog::Accepted;
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, desktop::programTitle());
        return false;
    }
}

} // namespace address_book
