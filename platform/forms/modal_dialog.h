#pragma once

#include "platform/forms/boxes.h"

class QDialog;

namespace forms {

// Runs a modal dialog of a program's own (a property frame, an about box).
// While a test hook (ScriptedBoxes) or the scripted mode is active the
// dialog is not shown: request describes it, goes through the box dispatcher
// (recorded or logged like any box) and its answer is returned at once.
// Otherwise the dialog runs modally and its result code is returned in
// answer.code.
BoxAnswer execDialog(QDialog& dialog, const BoxRequest& request);

// True while boxes are answered by a hook or the scripted mode.
bool boxesAreScripted();

} // namespace forms
