#pragma once

#include "platform/forms/boxes.h"

#include <QList>

#include <deque>

namespace forms {

// Test hook: while an instance lives, no box is shown. Each box is recorded
// and answered with the next queued answer, or with its default when the
// queue is empty. Instances nest; the innermost answers.
class ScriptedBoxes {
public:
    ScriptedBoxes();
    ~ScriptedBoxes();
    ScriptedBoxes(const ScriptedBoxes&) = delete;
    ScriptedBoxes& operator=(const ScriptedBoxes&) = delete;

    // Queue the answer code of the next message box (or the index of the next choice).
    ScriptedBoxes& answer(int code);
    // Queue the text of the next input box.
    ScriptedBoxes& answerText(const QString& text);
    // Queue a cancel of the next input box or choice.
    ScriptedBoxes& cancel();

    const QList<BoxRequest>& shown() const { return shown_; }
    int count() const { return int(shown_.size()); }
    const BoxRequest& last() const { return shown_.back(); }
    bool pendingAnswers() const { return !answers_.empty(); }

    BoxAnswer handle(const BoxRequest& request);

private:
    std::deque<BoxAnswer> answers_;
    QList<BoxRequest> shown_;
    ScriptedBoxes* outer_;
};

} // namespace forms
