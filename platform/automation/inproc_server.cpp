/*
 * Implements what a server library's C entry points need: writing its keys to the registry,
 * removing them, and handing out class factories. Registration records the library path under each
 * class, which is where createObject later looks before it asks the loaded library for a factory.
 * All three work from the same ServerDescription, and failures come back as result codes, with the
 * exception text in error where the caller supplied one.
 */
#include "platform/automation/inproc_server.h"

#include "platform/registry/registry.h"

#include <QFileInfo>

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace automation {

namespace {

const QString kRoot = QStringLiteral("HKEY_CLASSES_ROOT\\");

// Adapts a class's create function to the factory interface.
class FunctionFactory : public ClassFactory {
public:
    explicit FunctionFactory(std::function<std::shared_ptr<DispatchObject>()> f) : f_(std::move(f)) {}
    std::shared_ptr<DispatchObject> createInstance() override { return f_(); }

private:
    std::function<std::shared_ptr<DispatchObject>()> f_;
};

} // namespace

// Asks the dynamic loader which file contains the address. The result is made absolute so that a
// registered path does not depend on the working directory; an empty result means the lookup
// failed, and registerServer refuses it.
QString modulePathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || !info.dli_fname)
        return QString();
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

HResult registerServer(const ServerDescription& server, const QString& libraryPath, QString* error) {
    try {
        // Checked before the first write, so an unknown path leaves the registry as it was.
        if (libraryPath.isEmpty())
            throw registry::RegistryError("the server library's path is unknown");
        registry::Registry reg;
        const QString lib = server.libId.toString();
        // The version is a level below the library identifier: version "3.0" gives
        // TypeLib\{...}\3.0, with the library path in 0\linux beneath it.
        const QString tl = kRoot + QStringLiteral("TypeLib\\") + lib + u'\\' + server.libVersion;
        reg.setValue(tl, QString(), server.helpString);
        reg.setValue(tl + QStringLiteral("\\0\\linux"), QString(), libraryPath);
        for (const InterfaceRegistration& i : server.interfaces) {
            const QString key = kRoot + QStringLiteral("Interface\\") + i.iid.toString();
            reg.setValue(key, QString(), i.name);
            reg.setValue(key + QStringLiteral("\\TypeLib"), QString(), lib);
            reg.setValue(key + QStringLiteral("\\TypeLib"), QStringLiteral("Version"), server.libVersion);
        }
        for (const ClassRegistration& c : server.classes) {
            const QString key = kRoot + QStringLiteral("CLSID\\") + c.clsid.toString();
            reg.setValue(key, QString(), c.className);
            reg.setValue(key + QStringLiteral("\\InprocServer32"), QString(), libraryPath);
            reg.setValue(key + QStringLiteral("\\TypeLib"), QString(), lib);
            reg.setValue(key + QStringLiteral("\\Version"), QString(), server.libVersion);
            // The key's presence marks the class as a control; its value is empty.
            if (c.control)
                reg.setValue(key + QStringLiteral("\\Control"), QString(), QString());
            // The two keys point at each other: the class names its ProgID, and the ProgID's CLSID
            // key leads createObject back to the class. A class without a ProgID can be found by
            // identifier alone.
            if (!c.progId.isEmpty()) {
                reg.setValue(key + QStringLiteral("\\ProgID"), QString(), c.progId);
                reg.setValue(kRoot + c.progId, QString(), c.className);
                reg.setValue(kRoot + c.progId + QStringLiteral("\\CLSID"), QString(), c.clsid.toString());
            }
        }
        // Exceptions stop here and become a result code, because the callers are C entry points.
        return kOk;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return kSelfRegClass;
    }
}

// Removes the top key of each class, ProgID and interface that registerServer wrote. For the type
// library it names the identifier's key, one level above the version.
HResult unregisterServer(const ServerDescription& server, QString* error) {
    try {
        registry::Registry reg;
        for (const ClassRegistration& c : server.classes) {
            reg.deleteKey(kRoot + QStringLiteral("CLSID\\") + c.clsid.toString());
            if (!c.progId.isEmpty())
                reg.deleteKey(kRoot + c.progId);
        }
        for (const InterfaceRegistration& i : server.interfaces)
            reg.deleteKey(kRoot + QStringLiteral("Interface\\") + i.iid.toString());
        reg.deleteKey(kRoot + QStringLiteral("TypeLib\\") + server.libId.toString());
        return kOk;
    } catch (const std::exception& e) {
        if (error)
            *error = QString::fromUtf8(e.what());
        return kSelfRegClass;
    }
}

// Null arguments and malformed identifiers give kInvalidArg; a well-formed identifier that is
// unknown, or whose class has no create function, gives kClassNotAvailable. The output is cleared
// first, so a failed search leaves it null.
HResult getClassObject(const ServerDescription& server, const char* clsid, ClassFactory** factory) {
    if (!factory || !clsid)
        return kInvalidArg;
    *factory = nullptr;
    auto wanted = Guid::parse(QString::fromLatin1(clsid));
    if (!wanted)
        return kInvalidArg;
    // One factory per class for the life of the library.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<FunctionFactory>> factories;
    for (const ClassRegistration& c : server.classes) {
        if (c.clsid != *wanted || !c.create)
            continue;
        // Guards the shared map against simultaneous first requests. The factory holds its own
        // copy of the create function, and the map keeps ownership, so later requests for the
        // class get the same pointer.
        std::lock_guard lock(mutex);
        auto& slot = factories[c.clsid.toString()];
        if (!slot)
            slot = std::make_unique<FunctionFactory>(c.create);
        *factory = slot.get();
        return kOk;
    }
    return kClassNotAvailable;
}

} // namespace automation
