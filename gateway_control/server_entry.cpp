// The in-process server's C entry points.
#include "gateway_control/gateway_log.h"
#include "gateway_control/orvanta_pages.h"
#include "gateway_control/read_setting.h"
#include "gateway_control/type_library.h"
#include "platform/registry/registry.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The windows join the control as the library loads, before any host asks
// for an object.
[[maybe_unused]] const bool pagesInstalled = (orvanta::installPages(), true);

// Yields HKEY_LOCAL_MACHINE\Software\Orvanta. Registration writes under this key and
// unregistration deletes it, so both must take it from here.
QString orvantaKey() {
    return orvanta::Start::HKEY_LOCAL_MACHINE + u'\\' + orvanta::Start::kOrvantaKey;
}

// The installation folder of the help, read by the help links: the "help"
// folder beside the library.
void writeInstallPath(const QString& libraryPath) {
    // For a library at /opt/gw/lib.so the stored value is /opt/gw/help. Whether that folder exists
    // is not checked here.
    registry::Registry reg;
    reg.setValue(orvantaKey(), orvanta::Start::kInstallPath,
                 QDir(QFileInfo(libraryPath).absolutePath()).filePath(QStringLiteral("help")));
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid,
                                                                 automation::ClassFactory** factory) {
    // No exception may cross the C boundary into the host, so any failure becomes a result code.
    try {
        return automation::getClassObject(orvanta::serverDescription(), clsid, factory);
    } catch (...) {
        return automation::kClassNotAvailable;
    }
}

__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    try {
        QString error;
        // The function's own address identifies the module that contains it, which gives the
        // library's path and not that of the host program.
        const QString path = automation::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer));
        auto hr = automation::registerServer(orvanta::serverDescription(), path, &error);
        // The help folder is recorded only once the server itself is registered. If that write
        // throws, the whole call reports kSelfRegClass although the first step succeeded.
        if (hr == automation::kOk) {
            try {
                writeInstallPath(path);
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                hr = automation::kSelfRegClass;
            }
        }
        if (hr != automation::kOk)
            qCWarning(lcGateway).noquote() << "registration failed:" << error;
        return hr;
    } catch (...) {
        // Takes what the inner handler does not cover, such as an exception from registerServer;
        // this way out logs nothing.
        return automation::kSelfRegClass;
    }
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer() {
    try {
        QString error;
        auto hr = automation::unregisterServer(orvanta::serverDescription(), &error);
        if (hr == automation::kOk) {
            try {
                // Deletes the key itself, not just InstallPath, and only after the server's own
                // entries were removed successfully.
                registry::Registry().deleteKey(orvantaKey());
            } catch (const std::exception& e) {
                error = QString::fromUtf8(e.what());
                hr = automation::kSelfRegClass;
            }
        }
        if (hr != automation::kOk)
            qCWarning(lcGateway).noquote() << "unregistration failed:" << error;
        return hr;
    } catch (...) {
        return automation::kSelfRegClass;
    }
}

} // extern "C"
