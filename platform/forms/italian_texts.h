#pragma once

class QCoreApplication;

namespace forms {

// Qt's own texts (the buttons of every box, the line edits' menus, the
// standard dialogs) in Italian, from Qt's translations for the Italian
// locale. False when those translations are not installed: the texts then
// stay in English.
bool installItalianTexts(QCoreApplication* app);

} // namespace forms
