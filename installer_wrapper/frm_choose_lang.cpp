/*
 * Fills the language dialog's texts and turns the selected item into the path of a .lng file,
 * which is recorded as the installation language.
 */
#include "installer_wrapper/frm_choose_lang.h"

#include "installer_wrapper/unt_global.h"

void TFormChooseLang::FormCreate() {
    caption = QStringLiteral("Selezione lingua");
    labChooseLang = QStringLiteral("Scegliere un linguaggio per l'installazione:");
    xpbtnOK = QStringLiteral("OK");
}

void TFormChooseLang::xpbtnOKClick() {
    // With languageFolder "/x/" and the item "Italiano" the path becomes "/x/italiano.lng". An
    // index of -1 or past the end gives an empty string, so nothing is recorded and closedWithOK
    // stays false.
    const QString language = items.value(itemIndex).toLower();
    if (language.isEmpty())
        return;
    untGlobal::SetInstallLanguage(languageFolder + language + QStringLiteral(".lng"), false);
    closedWithOK = true;
}
