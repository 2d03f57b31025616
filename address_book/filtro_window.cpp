/*
 * Shows the recipient filter as a modal dialog and copies its widgets into the FilterState that
 * the logic works on. The constructor loads the lookup lists and builds the widgets; nothing is
 * copied back while the user edits. On "Conferma" pull reads the widgets in one go,
 * RecipientFilter::conferma builds and stores the condition, and the dialog closes. List positions
 * pass unchanged from widget to state, so the boxes must show the items in the order the logic
 * expects.
 */
#include "address_book/filtro_window.h"

#include "address_book/rubrica.h"
#include "common/masked_date_box.h"
#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"
#include "platform/jet/jet_error.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace address_book {

namespace {

// The index is set after the items because Qt selects the first item when an empty box is filled;
// -1 then clears that choice. The box has no parent until the dialog's layout adopts it.
QComboBox* list(const char* name, const QStringList& items, int chosen) {
    auto* c = new QComboBox;
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(chosen);
    return c;
}

QGroupBox* range(const QString& caption, QLineEdit* from, QLineEdit* to) {
    auto* g = new QGroupBox(caption);
    auto* l = new QHBoxLayout(g);
    l->addWidget(from);
    l->addWidget(to);
    return g;
}

} // namespace

FiltroWindow::FiltroWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FILTRO"));
    setWindowTitle(QStringLiteral("Filtro selezione"));
    // The load comes first: the two lookup boxes below copy their items from the state it fills.
    filter_.load();
    const FilterState& s = filter_.state();
    combo3_ = list("Combo3", s.professions, 0);
    combo4_ = list("Combo4", s.sectors, 0);
    combo5_ = list("Combo5", sexItems(), -1);
    combo6_ = list("Combo6", maritalStateItems(), -1);
    combo7_ = list("Combo7", familySizeItems(), -1);
    text1_ = new QLineEdit;
    text1_->setObjectName(QStringLiteral("Text1"));
    text6_ = new QLineEdit;
    text6_->setObjectName(QStringLiteral("Text6"));
    dt1_ = common::maskedDateBox("DT1");
    dt2_ = common::maskedDateBox("DT2");
    dt3_ = common::maskedDateBox("DT3");
    dt4_ = common::maskedDateBox("DT4");
    check1_ = new QCheckBox(QStringLiteral("Bambini"));
    check1_->setObjectName(QStringLiteral("Check1"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Professione"), combo3_);
    form->addRow(QStringLiteral("Città"), text1_);
    form->addRow(QStringLiteral("Provincia"), text6_);
    form->addRow(range(QStringLiteral(" Compleanno dal ... al ..."), dt1_, dt2_));
    form->addRow(QStringLiteral("Sesso"), combo5_);
    form->addRow(QStringLiteral("Stato civile"), combo6_);
    form->addRow(range(QStringLiteral("Anniversario dal ... al ..."), dt3_, dt4_));
    form->addRow(QStringLiteral("Componenti Famiglia"), combo7_);
    form->addRow(check1_);
    form->addRow(QStringLiteral("Settore interesse"), combo4_);

    auto* conferma = forms::namedButton("MyButton1", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addLayout(buttons);

    // pull must run before conferma, which sees only the state. The dialog closes even when no
    // contact matched.
    connect(conferma, &QPushButton::clicked, this, [this] {
        pull();
        filter_.conferma();
        accept();
    });
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

void FiltroWindow::pull() {
    FilterState& s = filter_.state();
    s.profession = combo3_->currentIndex();
    s.sector = combo4_->currentIndex();
    s.sex = combo5_->currentIndex();
    s.maritalState = combo6_->currentIndex();
    s.familySize = combo7_->currentIndex();
    s.town = text1_->text();
    s.province = text6_->text();
    // In a box with an input mask, displayText() keeps the mask's blanks, which text() strips; the
    // state is compared with kUntouchedDate, so it needs the text as shown.
    s.birthFrom = dt1_->displayText();
    s.birthTo = dt2_->displayText();
    s.anniversaryFrom = dt3_->displayText();
    s.anniversaryTo = dt4_->displayText();
    s.children = check1_->isChecked();
}

void openFiltro(QWidget* parent) {
    // The construction belongs inside the try because the constructor already reads the database.
    try {
        FiltroWindow filter(parent);
        filter.exec();
    } catch (const jet::JetError& e) {
        forms::MsgBox(e.userText(), forms::vbExclamation | forms::vbOKOnly, common::programTitle());
    }
}

} // namespace address_book
