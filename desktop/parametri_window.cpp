#include "desktop/parametri_window.h"

#include "common/module1.h"
#include "platform/forms/boxes.h"
#include "platform/forms/named_button.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace desktop {

ParametriWindow::ParametriWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PARAMETRI"));
    setWindowTitle(QStringLiteral("Parametri"));
    setModal(true);
    Check2 = new QCheckBox(QStringLiteral("Mittente bloccato"), this);
    Check1 = new QCheckBox(QStringLiteral("Attiva ricerca sensitiva nei campi filtri"), this);
    Check3 = new QCheckBox(QStringLiteral("Firma ogni sms inviato se spazio disponibile"), this);
    Label1 = new QLabel(QStringLiteral("Firma"), this);
    Text1 = new QLineEdit(this);
    MyButton1 = forms::namedButton("MyButton1", QStringLiteral("Conferma"), this);
    MyButton2 = forms::cancelButton("MyButton2", QStringLiteral("Esci"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(Check2, 0, 0, 1, 2);
    grid->addWidget(Check1, 1, 0, 1, 2);
    grid->addWidget(Check3, 2, 0, 1, 2);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(Text1, 3, 1);
    grid->addWidget(MyButton1, 4, 0);
    grid->addWidget(MyButton2, 4, 1);
    // clicked comes from the user's action and not from setChecked, so show has to set the enabled
    // states itself.
    connect(Check3, &QCheckBox::clicked, this, [this] {
        Label1->setEnabled(Check3->isChecked());
        Text1->setEnabled(Check3->isChecked());
    });
    connect(MyButton1, &QPushButton::clicked, this, &ParametriWindow::MyButton1_Click);
    connect(MyButton2, &QPushButton::clicked, this, &ParametriWindow::MyButton2_Click);
    // Comes last because it needs the widgets to exist.
    show(logic_.load());
}

// Hides QWidget's show by name inside this class; this one fills the widgets and does not make the
// window visible.
void ParametriWindow::show(const Parametri::Controls& c) {
    Check1->setChecked(c.Check1);
    Check2->setChecked(c.Check2);
    Check3->setChecked(c.Check3);
    Text1->setText(c.Text1);
    Text1->setEnabled(c.Text1Enabled);
    Label1->setEnabled(c.Text1Enabled);
}

Parametri::Controls ParametriWindow::controls() const {
    Parametri::Controls c;
    c.Check1 = Check1->isChecked();
    c.Check2 = Check2->isChecked();
    c.Check3 = Check3->isChecked();
    c.Text1 = Text1->text();
    c.Text1Enabled = Text1->isEnabled();
    return c;
}

void ParametriWindow::MyButton1_Click() {
    QString error;
    if (!logic_.confirm(controls(), &error)) {
        forms::MsgBox(QStringLiteral("Impossibile salvare i parametri:\n") + error,
                      forms::vbExclamation | forms::vbOKOnly, common::programTitle());
        return;
    }
    accept();
}

void ParametriWindow::MyButton2_Click() {
    reject();
}

// QDialog also calls this for Escape and the close box, so the row is dropped there just as with
// Esci. accept does not pass through here.
void ParametriWindow::reject() {
    logic_.cancel();
    QDialog::reject();
}

} // namespace desktop
