/*
 * Keeps live instances as a stack: the constructor saves the current script in outer_ and the
 * destructor restores it, so instances must end in reverse order of creation.
 */
#include "platform/forms/scripted_boxes.h"

namespace forms {

ScriptedBoxes*& currentScript();

ScriptedBoxes::ScriptedBoxes() : outer_(currentScript()) {
    currentScript() = this;
}

ScriptedBoxes::~ScriptedBoxes() {
    currentScript() = outer_;
}

ScriptedBoxes& ScriptedBoxes::answer(int code) {
    BoxAnswer a;
    a.code = code;
    answers_.push_back(a);
    return *this;
}

ScriptedBoxes& ScriptedBoxes::answerText(const QString& text) {
    BoxAnswer a;
    a.text = text;
    answers_.push_back(a);
    return *this;
}

ScriptedBoxes& ScriptedBoxes::cancel() {
    BoxAnswer a;
    a.cancelled = true;
    a.code = vbCancel;
    answers_.push_back(a);
    return *this;
}

BoxAnswer ScriptedBoxes::handle(const BoxRequest& request) {
    shown_.push_back(request);
    if (answers_.empty())
        return defaultAnswerOf(request);
    BoxAnswer a = answers_.front();
    answers_.pop_front();
    // A choice is answered by index, so a cancelled one gives -1 in place of vbCancel, which would
    // read as a pick.
    if (request.kind == BoxKind::Choice && a.cancelled)
        a.code = -1;
    return a;
}

} // namespace forms
