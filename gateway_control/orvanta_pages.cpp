/*
 * Registers two page factories, keyed by name, and an about box presenter with Ui. Each looks for
 * a widget application when it is called, not when it is installed, so installPages itself needs
 * no QApplication.
 */
#include "gateway_control/orvanta_pages.h"

#include "gateway_control/dlg_info.h"
#include "gateway_control/orvanta_guida.h"
#include "gateway_control/orvanta_property.h"
#include "gateway_control/type_library.h"
#include "gateway_control/ui_hooks.h"
#include "platform/automation/automation_error.h"

#include <QApplication>

namespace orvanta {

namespace {

// Windows need the host's widget application; a host without one (a
// console script) gets no page rather than a crash.
bool haveWidgets() {
    // Also false when there is no application object at all, since qobject_cast of null gives
    // null.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

void installPages() {
    Ui::setPageFactory(QStringLiteral("OrvantaProperty"),
                       []() -> std::shared_ptr<automation::DispatchObject> {
                           if (!haveWidgets())
                               return nullptr;
                           return OrvantaProperty::create();
                       });
    Ui::setPageFactory(QStringLiteral("OrvantaGuida"), []() -> std::shared_ptr<automation::DispatchObject> {
        if (!haveWidgets())
            return nullptr;
        return OrvantaGuida::create();
    });
    // The presenter has no result to return, so it reports a host without widgets by raising an
    // error where the factories return null.
    Ui::setAboutBoxPresenter([] {
        if (!haveWidgets())
            throw automation::AutomationError(ORVANTA_ERROR_GENERIC, QStringLiteral("Orvanta"),
                                              QStringLiteral("The about box needs a host with windows"));
        showAboutBox();
    });
}

} // namespace orvanta
