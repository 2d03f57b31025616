#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Message boxes, input boxes and choice dialogs with the Visual Basic flag
// values and answer codes. Every box goes through one dispatcher, so that a
// test (ScriptedBoxes) or a scripted run (FORMS_NONINTERACTIVE) answers it
// instead of a person; only otherwise does the widget presenter show it.
namespace forms {

enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

enum class BoxKind { Message, Input, Choice };

struct BoxRequest {
    BoxKind kind = BoxKind::Message;
    QString title;
    QString text;
    int flags = 0;       // Message: the VB flags
    QString defaultText; // Input: the text offered
    QStringList choices; // Choice: the options shown
    int preselected = 0; // Choice: index of the option chosen at start
};

struct BoxAnswer {
    int code = vbOK;        // Message: the VB answer; Choice: the chosen index, -1 cancelled
    QString text;           // Input: the text entered; empty when cancelled
    bool cancelled = false; // Input and Choice: the user cancelled
};

// The answer codes of a message box's buttons, in order, and the one its
// default button gives.
QList<int> buttonsOf(int flags);
int defaultAnswerOf(int flags);
BoxAnswer defaultAnswerOf(const BoxRequest& request);

// Shows a message box and returns the VB answer code of the button pressed.
int MsgBox(const QString& text, int flags = vbOKOnly, const QString& title = QString());

// Shows an input box; returns the text entered, or "" when cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// Asks for one of several choices; returns the chosen index, or -1 when cancelled.
int Choose(const QString& text, const QStringList& choices, int preselected,
           const QString& title = QString());

// The generic entry that the three above use.
BoxAnswer ask(const BoxRequest& request);

// The widget library installs the presenter that shows real dialogs. Without
// one (a program or test that never links widgets), a box is answered with
// its default and written to standard error.
using Presenter = std::function<BoxAnswer(const BoxRequest&)>;
void setPresenter(Presenter presenter);

} // namespace forms
