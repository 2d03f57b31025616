// Stand-in for the installation engine that the installer programs start.
// It appends one JSON line to the file named by STAND_IN_ENGINE_LOG: its
// arguments, its current folder, the files of its own folder with their
// sizes and the content of LangSetting.ini there, when present. With
// STAND_IN_ENGINE_SLEEP_MS it stays that long, then lists its folder once
// more ("filesAtEnd"), and the line also gives when it began and ended
// (milliseconds since the epoch). It ends with the status
// STAND_IN_ENGINE_EXIT (default 0).
//
// It links nothing but the C++ library: the extraction benchmark counts the
// engine's run in the launcher's time, and loading a framework here would
// weigh more than everything the launcher does beside the copy.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Copies valid UTF-8 as it is and writes U+FFFD for every byte that does not
// start a valid sequence, so the line stays readable JSON whatever the
// arguments hold.
void appendString(std::string& out, const std::string& s) {
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\u%04x", c);
                    out += hex;
                } else {
                    out += char(c);
                }
            }
            ++i;
            continue;
        }
        const size_t len = c >= 0xC2 && c <= 0xDF   ? 2
                           : c >= 0xE0 && c <= 0xEF ? 3
                           : c >= 0xF0 && c <= 0xF4 ? 4
                                                    : 0;
        bool ok = len > 0 && i + len <= n;
        for (size_t k = 1; ok && k < len; ++k)
            ok = (p[i + k] & 0xC0) == 0x80;
        if (ok && len == 3) // overlong forms and surrogates
            ok = !(c == 0xE0 && p[i + 1] < 0xA0) && !(c == 0xED && p[i + 1] >= 0xA0);
        if (ok && len == 4)
            ok = !(c == 0xF0 && p[i + 1] < 0x90) && !(c == 0xF4 && p[i + 1] >= 0x90);
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

std::string filesOf(const fs::path& folder) {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code ignored;
        if (!it->is_regular_file(ignored))
            continue;
        const std::uintmax_t size = it->file_size(ignored);
        files.emplace_back(it->path().filename().string(), ignored ? 0 : size);
    }
    std::sort(files.begin(), files.end());
    std::string out = "[";
    for (const auto& [name, size] : files) {
        if (out.size() > 1)
            out += ',';
        out += "{\"name\":";
        appendString(out, name);
        out += ",\"size\":" + std::to_string(size) + '}';
    }
    return out + ']';
}

long envInt(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        return 0;
    char* end = nullptr;
    const long value = std::strtol(v, &end, 0);
    return *end ? 0 : value;
}

long long nowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    const long long began = nowMs();
    std::error_code ec;
    const fs::path self = fs::canonical("/proc/self/exe", ec);
    const fs::path own = self.parent_path();

    std::string args = "[";
    for (int i = 1; i < argc; ++i) {
        if (i > 1)
            args += ',';
        appendString(args, argv[i]);
    }
    args += ']';
    const std::string files = filesOf(own);

    std::string lang;
    bool hasLang = false;
    if (std::ifstream in(own / "LangSetting.ini", std::ios::binary); in) {
        lang.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        hasLang = true;
    }

    std::string filesAtEnd;
    const long sleepMs = envInt("STAND_IN_ENGINE_SLEEP_MS");
    if (sleepMs > 0) {
        ::usleep(useconds_t(sleepMs) * 1000);
        filesAtEnd = filesOf(own);
    }
    const long long ended = nowMs();

    // Keys in alphabetical order, as the tests have always read them.
    std::string line = "{\"args\":" + args + ",\"began\":" + std::to_string(began) + ",\"cwd\":";
    appendString(line, fs::current_path(ec).string());
    line += ",\"ended\":" + std::to_string(ended) + ",\"files\":" + files;
    if (!filesAtEnd.empty())
        line += ",\"filesAtEnd\":" + filesAtEnd;
    if (hasLang) {
        line += ",\"langSetting\":";
        appendString(line, lang);
    }
    line += ",\"program\":";
    appendString(line, self.string());
    line += "}\n";

    if (const char* log = std::getenv("STAND_IN_ENGINE_LOG"); log && *log) {
        // One write of the whole line, so engines that run side by side never
        // mix their lines.
        const int fd = ::open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0) {
            const ssize_t written = ::write(fd, line.data(), line.size());
            (void)written;
            ::close(fd);
        }
    }
    return int(envInt("STAND_IN_ENGINE_EXIT"));
}
