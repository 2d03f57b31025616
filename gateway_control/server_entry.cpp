// The in-process server's C entry points.
#include "gateway_control/type_library.h"

#include <cstdio>

extern "C" {

__attribute__((visibility("default"))) int32_t DllGetClassObject(const char* clsid,
                                                                 automation::ClassFactory** factory) {
    try {
        return automation::getClassObject(orvanta::serverDescription(), clsid, factory);
    } catch (...) {
        return automation::kClassNotAvailable;
    }
}

__attribute__((visibility("default"))) int32_t DllRegisterServer() {
    try {
        QString error;
        const auto hr = automation::registerServer(
            orvanta::serverDescription(),
            automation::modulePathOf(reinterpret_cast<const void*>(&DllRegisterServer)), &error);
        if (hr != automation::kOk)
            std::fprintf(stderr, "Orvanta: registration failed: %s\n", qPrintable(error));
        return hr;
    } catch (...) {
        return automation::kSelfRegClass;
    }
}

__attribute__((visibility("default"))) int32_t DllUnregisterServer() {
    try {
        QString error;
        const auto hr = automation::unregisterServer(orvanta::serverDescription(), &error);
        if (hr != automation::kOk)
            std::fprintf(stderr, "Orvanta: unregistration failed: %s\n", qPrintable(error));
        return hr;
    } catch (...) {
        return automation::kSelfRegClass;
    }
}

} // extern "C"
