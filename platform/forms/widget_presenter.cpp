#include "platform/forms/widget_presenter.h"

#include "platform/forms/box_text.h"
#include "platform/forms/boxes.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace forms {

namespace {

QMessageBox::Icon iconOf(int flags) {
    // The icon is one number held in these bits, not a set of flags: vbExclamation, 0x30, shares
    // bits with vbCritical, 0x10, and vbQuestion, 0x20, so only the whole masked value tells them
    // apart.
    switch (flags & 0x70) {
    case vbCritical:
        return QMessageBox::Critical;
    case vbQuestion:
        return QMessageBox::Question;
    case vbExclamation:
        return QMessageBox::Warning;
    case vbInformation:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QMessageBox::StandardButton buttonOf(int code) {
    switch (code) {
    case vbCancel:
        return QMessageBox::Cancel;
    case vbAbort:
        return QMessageBox::Abort;
    case vbRetry:
        return QMessageBox::Retry;
    case vbIgnore:
        return QMessageBox::Ignore;
    case vbYes:
        return QMessageBox::Yes;
    case vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::Ok;
    }
}

QString shownText(const QString& text) {
    return fittedBoxText(text, QApplication::font("QMessageBox"), boxTextWidth());
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationName() : title;
}

BoxAnswer showMessage(const BoxRequest& request) {
    QMessageBox box(iconOf(request.flags), titleOr(request.title), shownText(request.text));
    const QList<int> codes = buttonsOf(request.flags);
    for (int code : codes)
        box.addButton(buttonOf(code));
    box.setDefaultButton(buttonOf(defaultAnswerOf(request.flags)));
    const auto pressed = static_cast<QMessageBox::StandardButton>(box.exec());
    BoxAnswer answer;
    answer.code = codes.back(); // closing the box answers like Escape: the last button
    // buttonOf is run over the codes again to get from the Qt button back to its code; a press
    // that matches none keeps the last one.
    for (int code : codes)
        if (buttonOf(code) == pressed)
            answer.code = code;
    return answer;
}

BoxAnswer showInput(const BoxRequest& request) {
    bool ok = false;
    BoxAnswer answer;
    answer.text = QInputDialog::getText(nullptr, titleOr(request.title), shownText(request.text),
                                        QLineEdit::Normal, request.defaultText, &ok);
    answer.cancelled = !ok;
    if (!ok)
        answer.text.clear();
    return answer;
}

BoxAnswer showChoice(const BoxRequest& request) {
    bool ok = false;
    const QString picked = QInputDialog::getItem(nullptr, titleOr(request.title), shownText(request.text),
                                                 request.choices, request.preselected, false, &ok);
    BoxAnswer answer;
    answer.cancelled = !ok;
    // indexOf finds the first equal entry, so of two choices with the same text the first is
    // reported.
    answer.code = ok ? int(request.choices.indexOf(picked)) : -1;
    return answer;
}

} // namespace

void installWidgetPresenter() {
    setPresenter(widgetPresenter());
}

Presenter widgetPresenter() {
    return [](const BoxRequest& request) {
        switch (request.kind) {
        case BoxKind::Input:
            return showInput(request);
        case BoxKind::Choice:
            return showChoice(request);
        case BoxKind::Message:
            break;
        }
        return showMessage(request);
    };
}

} // namespace forms
