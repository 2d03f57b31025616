#include "gateway_control/ui_hooks.h"

#include <QMap>

namespace orvanta::Ui {

namespace {

// Set once while the library loads, before any object exists, and only read
// afterwards; the windows themselves run on the host's interface thread.
QMap<QString, PageFactory>& factories() {
    static QMap<QString, PageFactory> all;
    return all;
}

AboutBoxPresenter& presenter() {
    static AboutBoxPresenter p;
    return p;
}

} // namespace

void setPageFactory(const QString& className, PageFactory factory) {
    factories()[className] = std::move(factory);
}

std::shared_ptr<automation::DispatchObject> createPage(const QString& className) {
    const auto it = factories().constFind(className);
    return it != factories().constEnd() && *it ? (*it)() : nullptr;
}

void setAboutBoxPresenter(AboutBoxPresenter p) {
    presenter() = std::move(p);
}

bool presentAboutBox() {
    if (!presenter())
        return false;
    presenter()();
    return true;
}

} // namespace orvanta::Ui
