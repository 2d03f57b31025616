/*
 * Chooses between running a dialog for real and passing its request to ask(), which happens while
 * a script hook or the FORMS_NONINTERACTIVE mode is in force.
 */
#include "platform/forms/modal_dialog.h"

#include "platform/forms/noninteractive.h"

#include <QDialog>

namespace forms {

class ScriptedBoxes;
ScriptedBoxes*& currentScript();

bool boxesAreScripted() {
    return currentScript() != nullptr || NonInteractive::fromEnvironment() != nullptr;
}

BoxAnswer execDialog(QDialog& dialog, const BoxRequest& request) {
    if (boxesAreScripted())
        return ask(request);
    BoxAnswer answer;
    answer.code = dialog.exec();
    return answer;
}

} // namespace forms
