#pragma once

#include "platform/automation/dispatch.h"
#include "platform/automation/guid.h"

#include <cstdint>
#include <functional>

// The in-process server's C entry points. Every server library exports them:
//
//   extern "C" int32_t DllGetClassObject(const char* clsid, automation::ClassFactory** factory);
//   extern "C" int32_t DllRegisterServer();
//   extern "C" int32_t DllUnregisterServer();
//
// DllGetClassObject hands out a factory that the library owns for as long as
// it is loaded; the caller never deletes it.
namespace automation {

using HResult = int32_t;
constexpr HResult kOk = 0;
constexpr HResult kClassNotAvailable = int32_t(0x80040111u);
constexpr HResult kSelfRegClass = int32_t(0x80040201u);
constexpr HResult kInvalidArg = int32_t(0x80070057u);

class ClassFactory {
public:
    virtual ~ClassFactory() = default;
    virtual std::shared_ptr<DispatchObject> createInstance() = 0;
};

using DllGetClassObjectFn = HResult (*)(const char*, ClassFactory**);
using DllRegisterServerFn = HResult (*)();

struct ClassRegistration {
    QString className;
    Guid clsid;
    QString progId; // empty for classes that hosts never create
    bool control = false;
    std::function<std::shared_ptr<DispatchObject>()> create; // empty: not creatable
};

struct InterfaceRegistration {
    QString name;
    Guid iid;
};

// What a server library registers: its type library and its classes.
struct ServerDescription {
    QString libraryName;
    Guid libId;
    QString libVersion; // "3.0"
    QString helpString;
    QList<ClassRegistration> classes;
    QList<InterfaceRegistration> interfaces;
};

// The path of the loaded file that holds address (a function of the library).
QString modulePathOf(const void* address);

// Write or remove the class, ProgID, interface and type-library keys in the
// registry stand-in (registry::defaultFile()). They report failure in their
// result, as the C entry points do; error receives the reason.
HResult registerServer(const ServerDescription& server, const QString& libraryPath, QString* error = nullptr);
HResult unregisterServer(const ServerDescription& server, QString* error = nullptr);

// The DllGetClassObject of a server: finds the class and returns its factory.
HResult getClassObject(const ServerDescription& server, const char* clsid, ClassFactory** factory);

} // namespace automation
