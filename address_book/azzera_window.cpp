/*
 * Puts the reset's choices and its progress bar into a modal dialog. "Conferma" leads to
 * onConferma, which gathers the check boxes into a ResetChoice and hands it to DataReset together
 * with a BarProgress that drives the dialog's own bar. The whole reset runs inside that click
 * handler, on the GUI thread.
 */
#include "address_book/azzera_window.h"
#include "platform/forms/named_button.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace address_book {

AzzeraWindow::AzzeraWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AZZERA"));
    setWindowTitle(QStringLiteral("Azzera"));
    auto box = [](const char* name, const QString& caption) {
        auto* c = new QCheckBox(caption);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    check1_ = box("Check1", QStringLiteral("Rubrica"));
    check5_ = box("Check5", QStringLiteral("Tabelle rubrica"));
    check2_ = box("Check2", QStringLiteral("Sms in uscita"));
    check3_ = box("Check3", QStringLiteral("Sms inviati"));
    check4_ = box("Check4", QStringLiteral("Sms eliminati"));
    barra_ = new QProgressBar;
    barra_->setObjectName(QStringLiteral("barra"));
    barra_->setVisible(false);
    // BarProgress only borrows the bar, which the layout below makes a child of the dialog. As a
    // member, progress_ is destroyed before the base class deletes the child widgets.
    progress_ = std::make_unique<BarProgress>(barra_);

    auto* conferma = forms::namedButton("MyButton1", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));

    auto* top = new QVBoxLayout(this);
    // The boxes stand in the order in which tab_azz empties the tables, hence Check5 in second
    // place.
    for (QCheckBox* c : {check1_, check5_, check2_, check3_, check4_})
        top->addWidget(c);
    top->addWidget(barra_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    top->addLayout(buttons);

    connect(conferma, &QPushButton::clicked, this, &AzzeraWindow::onConferma);
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

ResetChoice AzzeraWindow::choice() const {
    ResetChoice c;
    c.rubrica = check1_->isChecked();
    c.tabelle = check5_->isChecked();
    c.uscita = check2_->isChecked();
    c.inviati = check3_->isChecked();
    c.eliminati = check4_->isChecked();
    return c;
}

void AzzeraWindow::onConferma() {
    // A refused confirmation leaves the dialog open with its ticks as they were.
    if (reset_.conferma(choice(), *progress_))
        accept();
}

void BarProgress::show(const QString& caption, int maximum) {
    // A format without placeholders shows the caption instead of a percentage.
    bar_->setFormat(caption);
    bar_->setTextVisible(true);
    bar_->setRange(0, maximum);
    bar_->setVisible(true);
    // repaint draws at once; update would only queue a paint event, which has to wait until the
    // delete has returned.
    bar_->repaint();
}

void BarProgress::setValue(int value) {
    bar_->setValue(value);
    bar_->repaint();
}

void BarProgress::hide() {
    bar_->setVisible(false);
}

void openAzzera(QWidget* parent) {
    AzzeraWindow reset(parent);
    reset.exec();
}

} // namespace address_book
