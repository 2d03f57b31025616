#pragma once

#include "platform/forms/boxes.h"

// Boxes no one could see: without a display a program's boxes go to
// standard error (title, then text), and the program is to end with status
// 1. Display-free, so the programs' logic can ask whether this happened.
namespace forms {

// Writes the box to standard error and answers it with its default; input
// and choice boxes come back cancelled, since no one chose.
BoxAnswer reportUnseenBox(const BoxRequest& request);

// Whether any box of this run could not be shown.
bool anyBoxUnseen();

} // namespace forms
