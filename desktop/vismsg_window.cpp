/*
 * Builds the message viewer in one pass: the row is turned into texts first, then the widgets are
 * made from them and laid out. The row is read only during construction, so moving the record set
 * afterwards does not change an open window. Nothing is written back.
 */
#include "desktop/vismsg_window.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace desktop {

VisMsgWindow::VisMsgWindow(const jet::Recordset& row, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("VISMSG"));
    setWindowTitle(QStringLiteral("Visualizza messaggio"));
    const VisMsgFields f = vismsgFields(row);

    auto* form = new QFormLayout;
    // Makes one captioned row and returns its label, so the caller can keep it in the matching
    // member. The object name repeats the member's name.
    auto value = [this, form](const QString& caption, const QString& text, const char* name) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText); // a stored text is never markup
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(caption, label);
        return label;
    };
    Label2 = value(QStringLiteral("Mittente"), f.Label2, "Label2");
    Label4 = value(QStringLiteral("Destinatario"), f.Label4, "Label4");
    Label6 = value(QStringLiteral("Cellulare"), f.Label6, "Label6");
    Label8 = value(QStringLiteral("Inviato"), f.Label8, "Label8");
    Label11 = value(QStringLiteral("Stato"), f.Label11, "Label11");
    Label13 = value(QStringLiteral("Tipo invio"), f.Label13, "Label13");

    // The plain text constructor keeps any markup in the message as literal characters, as the
    // labels do.
    Text1 = new QPlainTextEdit(f.Text1, this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    MyButton2 = new QPushButton(QStringLiteral("Chiudi"), this);
    MyButton2->setObjectName(QStringLiteral("MyButton2"));
    // The default button lets Enter close the dialog.
    MyButton2->setDefault(true);
    // accept hides the dialog and ends an exec loop; it does not delete the window.
    connect(MyButton2, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    // The form was made without a parent; adding it here hands its ownership to the window's
    // layout.
    layout->addLayout(form);
    layout->addWidget(new QLabel(QStringLiteral("Testo del messaggio"), this));
    layout->addWidget(Text1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(MyButton2);
    layout->addLayout(buttons);
    resize(420, 360);
}

} // namespace desktop
