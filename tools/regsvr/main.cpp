// regsvr [-u] LIBRARY: registers an in-process server library, or with -u
// unregisters it, by calling its DllRegisterServer or DllUnregisterServer.
#include "platform/automation/inproc_server.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    bool unregister = false;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-u") == 0 || std::strcmp(argv[i], "/u") == 0)
            unregister = true;
        else if (!path)
            path = argv[i];
        else
            path = nullptr, i = argc; // more than one library: usage
    }
    if (!path) {
        std::fprintf(stderr, "usage: regsvr [-u] LIBRARY\n");
        return 2;
    }
    // dlopen looks a bare name up in the library path; a file given on the
    // command line is meant as that file.
    std::string file = path;
    if (file.find('/') == std::string::npos)
        file = "./" + file;
    char* real = realpath(file.c_str(), nullptr);
    if (!real) {
        std::fprintf(stderr, "regsvr: %s: no such file\n", path);
        return 1;
    }
    void* handle = dlopen(real, RTLD_NOW | RTLD_LOCAL);
    std::free(real);
    if (!handle) {
        std::fprintf(stderr, "regsvr: cannot load %s: %s\n", path, dlerror());
        return 1;
    }
    const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto fn = reinterpret_cast<automation::DllRegisterServerFn>(dlsym(handle, entry));
    if (!fn) {
        std::fprintf(stderr, "regsvr: %s has no entry point %s\n", path, entry);
        return 1;
    }
    const automation::HResult hr = fn();
    if (hr != automation::kOk) {
        std::fprintf(stderr, "regsvr: %s in %s failed (0x%08X)\n", entry, path, unsigned(hr));
        return 1;
    }
    std::printf("%s in %s succeeded.\n", entry, path);
    return 0;
}
