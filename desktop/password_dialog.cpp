#include "desktop/password_dialog.h"

#include "common/text_box_binding.h"
#include "platform/forms/named_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QVBoxLayout>

namespace desktop {

namespace {

// Measured at the box's own font and mask character, so the room follows a
// font change.
class PasswordBox : public QLineEdit {
public:
    explicit PasswordBox(QWidget* parent) : QLineEdit(parent) { setEchoMode(QLineEdit::Password); }

    QSize sizeHint() const override {
        const QSize hint = QLineEdit::sizeHint();
        const QChar mask(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, this));
        const QMargins margins = textMargins() + contentsMargins();
        // Qt keeps two pixels each side of the text and one for the cursor.
        const int text = fontMetrics().horizontalAdvance(QString(kPasswordRoom, mask)) + 5 + margins.left() +
                         margins.right();
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QSize room =
            style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, hint.height()), this);
        return hint.expandedTo(QSize(room.width(), hint.height()));
    }
    QSize minimumSizeHint() const override {
        return QSize(sizeHint().width(), QLineEdit::minimumSizeHint().height());
    }
};

} // namespace

QLineEdit* passwordBox(const char* objectName, QWidget* parent) {
    auto* box = new PasswordBox(parent);
    box->setObjectName(QLatin1String(objectName));
    return box;
}

PasswordDialog::PasswordDialog(const char* objectName, const QString& caption, const QString& explanation,
                               QWidget* parent)
    : QDialog(parent) {
    setObjectName(QLatin1String(objectName));
    setWindowTitle(caption);
    auto* label2 = new QLabel(QStringLiteral("Password"));
    label2->setObjectName(QStringLiteral("Label2"));
    text2_ = passwordBox("Text2");
    common::TextBoxBinding::bind(text2_, 0);
    auto* conferma = forms::namedButton("MyButton1", QStringLiteral("Conferma"));
    auto* esci = forms::cancelButton("MyButton2", QStringLiteral("Esci"));

    auto* row = new QHBoxLayout;
    row->addWidget(label2);
    row->addWidget(text2_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(conferma);
    buttons->addWidget(esci);
    auto* top = new QVBoxLayout(this);
    if (!explanation.isEmpty()) {
        auto* label1 = new QLabel(explanation);
        label1->setObjectName(QStringLiteral("Label1"));
        top->addWidget(label1);
    }
    top->addLayout(row);
    top->addLayout(buttons);

    connect(conferma, &QPushButton::clicked, this, [this] { onConferma(); });
    connect(esci, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace desktop
