/*
 * Loads Qt's Italian qtbase translation from Qt's translations folder and installs it on the
 * application, once.
 */
#include "platform/forms/italian_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace forms {

bool installItalianTexts(QCoreApplication* app) {
    const QString name = QStringLiteral("forms.italianTexts");
    if (!app)
        return false;
    if (app->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly))
        return true;
    auto* translator = new QTranslator(app);
    translator->setObjectName(name);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // The translator already bears the name the check above looks for; left in place, it would
        // make the next call report success without any texts.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace forms
