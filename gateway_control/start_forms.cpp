#include "gateway_control/start_forms.h"

#include "gateway_control/c_html_help.h"
#include "gateway_control/dlg_info.h"
#include "gateway_control/read_setting.h"
#include "platform/vbrt/errors.h"

#include <QList>
#include <QPointer>

namespace orvanta::Start {

namespace {

// The control's forms in the order they were loaded. The hidden transport
// window is the first form of every thread from start-up on.
QList<QPointer<QWidget>>& forms() {
    static QList<QPointer<QWidget>> all;
    return all;
}

const QString kTransportForm = QStringLiteral("frmWebBrowser");

} // namespace

void formLoaded(QWidget* form) {
    forms().append(form);
}

void formUnloaded(QWidget* form) {
    forms().removeAll(form);
    forms().removeAll(nullptr);
}

bool IsFormLoaded(const QString& formName) {
    bool loaded = false;
    vbrt::ignoringErrors([&] {
        if (formName == kTransportForm) {
            loaded = true;
            return;
        }
        for (const QPointer<QWidget>& form : forms())
            if (form && form->objectName() == formName)
                loaded = true;
    });
    return loaded;
}

dlgInfo* loadedDlgInfo() {
    for (const QPointer<QWidget>& form : forms())
        if (auto* d = dynamic_cast<dlgInfo*>(form.data()))
            return d;
    return nullptr;
}

dlgInfo* loadDlgInfo() {
    if (dlgInfo* d = loadedDlgInfo())
        return d;
    return new dlgInfo(); // announces itself; the module keeps it loaded
}

void ShowHelp() {
    cHtmlHelp help;
    if (!IsFormLoaded(QStringLiteral("dlgInfo")))
        loadDlgInfo();
    automation::Variant folder;
    ReadSetting(HKEY_LOCAL_MACHINE, kOrvantaKey, kInstallPath, QStringLiteral("S"),
                automation::Variant::string({}), folder);
    help.hWnd = loadedDlgInfo();
    help.HelpFile = folder.toString() + kHelpFileName;
    help.DisplayTOC();
}

} // namespace orvanta::Start
