#include "installer_wrapper/frm_choose_lang_window.h"

#include "installer_wrapper/unt_global.h"
#include "installer_wrapper/unt_global_windows.h"
#include "platform/forms/box_text.h"
#include "platform/forms/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>

namespace {

// The program's own icon when it has one, else the style's question icon:
// the dialog asks the user something.
QIcon dialogIcon(const QWidget* dialog) {
    const QIcon own = QApplication::windowIcon();
    return own.isNull() ? dialog->style()->standardIcon(QStyle::SP_MessageBoxQuestion) : own;
}

} // namespace

// The window hints ask for a title bar without a close button, and reject() does nothing, so
// Escape does not end the dialog either.
TFormChooseLangWindow::TFormChooseLangWindow(const forms::BoxRequest& request, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormChooseLang"));
    setWindowTitle(request.title);
    labChooseLang = new QLabel(request.text, this);
    labChooseLang->setWordWrap(true);
    cmbLanguages = new QComboBox(this);
    cmbLanguages->setEditable(false);
    cmbLanguages->addItems(request.choices);
    // An index outside the list leaves nothing selected, and chosen() then returns -1 until the
    // user picks an item.
    cmbLanguages->setCurrentIndex(request.preselected);
    xpbtnOK = new QPushButton(QStringLiteral("OK"), this);
    xpbtnOK->setDefault(true);
    imgIcon = new QLabel(this);
    imgIcon->setPixmap(dialogIcon(this).pixmap(32, 32));
    imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* grid = new QGridLayout(this);
    // The icon spans both rows on the left and the text spans the two columns above the list and
    // the button; the list's column takes any extra width.
    grid->addWidget(imgIcon, 0, 0, 2, 1);
    grid->addWidget(labChooseLang, 0, 1, 1, 2);
    grid->addWidget(cmbLanguages, 1, 1);
    grid->addWidget(xpbtnOK, 1, 2);
    grid->setColumnStretch(1, 1);
    connect(xpbtnOK, &QPushButton::clicked, this, &QDialog::accept);
    forms::setFixedSizeAtLeast(this, QSize(311, 84));
    untGlobal::CenterWindow(this);
    // The shift counts from the position CenterWindow has just set, so it must come after it: a
    // window centred at (400, 300) ends at (465, 380).
    move(pos() + QPoint(65, 80));
}

int TFormChooseLangWindow::chosen() const {
    return cmbLanguages->currentIndex();
}

namespace {

QMessageBox::Icon iconOf(int flags) {
    // The icon is a value in bits 4 to 6, not a set of separate flags, so it is masked out and
    // compared whole. Flags of 16 give 16, the critical icon.
    switch (flags & 0x70) {
    case forms::vbCritical:
        return QMessageBox::Critical;
    case forms::vbQuestion:
        return QMessageBox::Question;
    case forms::vbExclamation:
        return QMessageBox::Warning;
    case forms::vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

forms::BoxAnswer presentRavokBox(const forms::BoxRequest& request) {
    forms::BoxAnswer answer;
    const QString title = request.title.isEmpty() ? untGlobal::ApplicationTitle() : request.title;
    switch (request.kind) {
    case forms::BoxKind::Choice: {
        TFormChooseLangWindow dialog(request);
        dialog.exec();
        answer.code = dialog.chosen();
        return answer;
    }
    case forms::BoxKind::Input: {
        bool ok = false;
        answer.text =
            QInputDialog::getText(nullptr, title, request.text, QLineEdit::Normal, request.defaultText, &ok);
        answer.cancelled = !ok;
        return answer;
    }
    case forms::BoxKind::Message:
        break;
    }
    // The wrapper's boxes are OK alone or Yes/No.
    const bool yesNo = (request.flags & 7) == forms::vbYesNo;
    QMessageBox box(
        iconOf(request.flags), title,
        forms::fittedBoxText(request.text, QApplication::font("QMessageBox"), forms::boxTextWidth()),
        yesNo ? (QMessageBox::Yes | QMessageBox::No) : QMessageBox::Ok);
    if (yesNo)
        box.setDefaultButton((request.flags & forms::vbDefaultButton2) ? QMessageBox::No : QMessageBox::Yes);
    const int pressed = box.exec();
    answer.code = !yesNo ? forms::vbOK : (pressed == QMessageBox::Yes ? forms::vbYes : forms::vbNo);
    return answer;
}
