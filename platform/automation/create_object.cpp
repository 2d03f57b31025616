/*
 * Turns a class name or identifier into a live object. The registry gives the class identifier and
 * then the library path, the library is loaded once per path, and its exported entry point
 * supplies the factory that makes the object. Each failed step ends in fail, so callers see a
 * single error number with differing reasons.
 */
#include "platform/automation/create_object.h"

#include "platform/automation/automation_error.h"
#include "platform/automation/guid.h"
#include "platform/automation/inproc_server.h"
#include "platform/registry/registry.h"

#include <dlfcn.h>

#include <map>
#include <mutex>

namespace automation {

namespace {

const QString kSource = QStringLiteral("createObject");

[[noreturn]] void fail(const QString& why) {
    throw AutomationError(ErrCannotCreate, kSource,
                          AutomationError::runtimeText(ErrCannotCreate) + QStringLiteral(": ") + why);
}

// The lock covers both the map and the loading, so two threads asking for one path share one
// handle. It is released on return, before any factory code runs.
DllGetClassObjectFn entryOf(const QString& path) {
    static std::mutex mutex;
    static std::map<QString, void*> loaded;
    std::lock_guard lock(mutex);
    // Indexing inserts a null handle for a new path; the failure branch erases it again, and a
    // later call tries the load afresh.
    void*& handle = loaded[path];
    if (!handle) {
        // RTLD_NOW makes unresolved symbols fail here, where they can be reported, not in a later
        // call. RTLD_LOCAL keeps the servers' equally named exports out of each other's symbol
        // lookup.
        handle = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            loaded.erase(path);
            fail(QStringLiteral("cannot load ") + path + QStringLiteral(": ") +
                 QString::fromLocal8Bit(why ? why : ""));
        }
    }
    auto fn = reinterpret_cast<DllGetClassObjectFn>(dlsym(handle, "DllGetClassObject"));
    if (!fn)
        fail(path + QStringLiteral(" is not an in-process server (no DllGetClassObject)"));
    return fn;
}

} // namespace

std::shared_ptr<DispatchObject> createObject(const QString& progIdOrClsid) {
    QString path;
    Guid clsid;
    try {
        registry::Registry reg;
        const QString root = QStringLiteral("HKEY_CLASSES_ROOT\\");
        if (auto g = Guid::parse(progIdOrClsid)) {
            clsid = *g;
        } else {
            const QString name = progIdOrClsid.trimmed();
            // The name becomes part of a key path, so a separator inside it would lead to a
            // different key.
            if (name.isEmpty() || name.contains(u'\\') || name.contains(u'/'))
                fail(QStringLiteral("malformed class name \"") + progIdOrClsid + u'"');
            auto text = reg.value(root + name + QStringLiteral("\\CLSID"));
            auto parsed = text ? Guid::parse(*text) : std::nullopt;
            if (!parsed)
                fail(QStringLiteral("class \"") + name + QStringLiteral("\" is not registered"));
            clsid = *parsed;
        }
        // The identifier is written in its canonical upper-case braced form, the same spelling
        // registerServer uses for its keys.
        auto p = reg.value(root + QStringLiteral("CLSID\\") + clsid.toString() +
                           QStringLiteral("\\InprocServer32"));
        if (!p || p->isEmpty())
            fail(QStringLiteral("class ") + clsid.toString() + QStringLiteral(" has no registered library"));
        path = *p;
    } catch (const registry::RegistryError& e) {
        // Only registry errors are translated; an AutomationError raised by fail inside the block
        // passes through unchanged.
        fail(QString::fromUtf8(e.what()));
    }
    ClassFactory* factory = nullptr;
    const HResult hr = entryOf(path)(clsid.toString().toLatin1().constData(), &factory);
    // Success needs both the result code and a factory. The factory stays the library's property
    // and is not deleted here.
    if (hr != kOk || !factory)
        fail(QStringLiteral("the library does not provide class ") + clsid.toString());
    auto object = factory->createInstance();
    if (!object)
        fail(QStringLiteral("the class factory returned no object"));
    return object;
}

} // namespace automation
