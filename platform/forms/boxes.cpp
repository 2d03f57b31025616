/*
 * Packs message, input and choice boxes into one request and passes it to ask(), which picks who
 * answers: a live script, the non-interactive run, the installed presenter, or else the box's own
 * default. The current script and the presenter are held once for the whole process, without a
 * lock.
 */
#include "platform/forms/boxes.h"

#include "platform/forms/forms_log.h"
#include "platform/forms/noninteractive.h"
#include "platform/forms/scripted_boxes.h"

namespace forms {

namespace {

// Created on first use, so a presenter can be installed even while other static objects are being
// initialised.
Presenter& presenter() {
    static Presenter p;
    return p;
}

} // namespace

// The innermost live ScriptedBoxes, if any; kept here so the dispatcher
// needs no knowledge of how the hook queues its answers.
ScriptedBoxes*& currentScript() {
    static ScriptedBoxes* current = nullptr;
    return current;
}

QList<int> buttonsOf(int flags) {
    // The low three bits choose the buttons: vbYesNo + vbQuestion is 36, and 36 & 7 is 4. Values
    // without a case get OK alone.
    switch (flags & 7) {
    case vbOKCancel:
        return {vbOK, vbCancel};
    case vbAbortRetryIgnore:
        return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel:
        return {vbYes, vbNo, vbCancel};
    case vbYesNo:
        return {vbYes, vbNo};
    case vbRetryCancel:
        return {vbRetry, vbCancel};
    default:
        return {vbOK};
    }
}

int defaultAnswerOf(int flags) {
    const QList<int> buttons = buttonsOf(flags);
    int index = 0;
    if (flags & vbDefaultButton3)
        index = 2;
    else if (flags & vbDefaultButton2)
        index = 1;
    // A default button the box lacks falls back to the first: vbYesNo + vbDefaultButton3 asks for
    // index 2 of two buttons and gives vbYes.
    return buttons.value(index < buttons.size() ? index : 0);
}

BoxAnswer defaultAnswerOf(const BoxRequest& request) {
    BoxAnswer answer;
    switch (request.kind) {
    case BoxKind::Message:
        answer.code = defaultAnswerOf(request.flags);
        break;
    case BoxKind::Input:
        answer.text = request.defaultText;
        break;
    case BoxKind::Choice:
        answer.code = request.preselected;
        break;
    }
    return answer;
}

void setPresenter(Presenter p) {
    presenter() = std::move(p);
}

BoxAnswer ask(const BoxRequest& request) {
    // The script comes first, so it answers even when the environment asks for a non-interactive
    // run.
    if (ScriptedBoxes* script = currentScript())
        return script->handle(request);
    if (NonInteractive* scripted = NonInteractive::fromEnvironment())
        return scripted->handle(request);
    // An empty std::function tests false; calling it would throw.
    if (presenter())
        return presenter()(request);
    // No one to ask: the box is answered with its default, and said here.
    qCWarning(lcForms).noquote() << request.title + QStringLiteral(": ") + request.text;
    return defaultAnswerOf(request);
}

int MsgBox(const QString& text, int flags, const QString& title) {
    BoxRequest request;
    request.kind = BoxKind::Message;
    request.text = text;
    request.flags = flags;
    request.title = title;
    return ask(request).code;
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    BoxRequest request;
    request.kind = BoxKind::Input;
    request.text = prompt;
    request.title = title;
    request.defaultText = defaultText;
    const BoxAnswer answer = ask(request);
    // The caller cannot tell a cancelled box from an empty entry.
    return answer.cancelled ? QString() : answer.text;
}

int Choose(const QString& text, const QStringList& choices, int preselected, const QString& title) {
    BoxRequest request;
    request.kind = BoxKind::Choice;
    request.text = text;
    request.title = title;
    request.choices = choices;
    request.preselected = preselected;
    const BoxAnswer answer = ask(request);
    // The flag decides, not the code: an untouched code is vbOK, 1, which would read as the second
    // choice.
    return answer.cancelled ? -1 : answer.code;
}

} // namespace forms
