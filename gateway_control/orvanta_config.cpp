#include "gateway_control/orvanta_config.h"

#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/inproc_server.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <algorithm>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace orvanta {

namespace {
void anchor() {}
} // namespace

QString libraryFolder() {
    const QString path = automation::modulePathOf(reinterpret_cast<const void*>(&anchor));
    return path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
}

QString OrvantaConfig::fileName() {
    const QByteArray env = qgetenv("ORVANTA_CONFIG");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return libraryFolder() + QStringLiteral("/Orvanta.ini");
}

namespace {

// What tells one version of the file from the next, without reading it.
struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const QByteArray& file) {
        FileStamp s;
        struct stat st {};
        if (::stat(file.constData(), &st) != 0)
            return s;
        s.exists = true;
        s.device = st.st_dev;
        s.inode = st.st_ino;
        s.size = st.st_size;
        s.modified = st.st_mtim;
        s.changed = st.st_ctim;
        return s;
    }
    bool operator==(const FileStamp& o) const {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
               changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
    }
};

// Tells whether one file changed since the last question, without a system
// call on its path: inotify watches on its folder (the file made, removed or
// renamed) and on the file itself (written, its attributes or a symbolic
// link's target changed). What concerns the file is a change for certain,
// even where its stamp stays the same (rewritten with the same size within
// one tick of the clock). Where no watch can be set the answer is always
// "maybe", and it is "maybe" at least once a second anyway, for what no
// watch sees (a folder further up renamed).
class ChangeWatch {
public:
    enum Answer { Unchanged, Maybe, Changed };

    ChangeWatch() = default;
    ~ChangeWatch() { close(); }
    ChangeWatch(const ChangeWatch&) = delete;
    ChangeWatch& operator=(const ChangeWatch&) = delete;

    void watch(const QByteArray& file) {
        close();
        const qsizetype slash = file.lastIndexOf('/');
        const QByteArray folder = slash < 0    ? QByteArray(".")
                                  : slash == 0 ? QByteArray("/")
                                               : file.left(slash);
        file_ = file;
        name_ = slash < 0 ? file : file.mid(slash + 1);
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd_ < 0)
            return;
        if (inotify_add_watch(fd_, folder.constData(), kFolderEvents) < 0) {
            close();
            return;
        }
        watchFile();
    }

    Answer ask() {
        if (fd_ < 0)
            return Maybe;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
        Answer answer = now.tv_sec != lastAnswer_.tv_sec ? Maybe : Unchanged;
        alignas(inotify_event) char events[4096];
        for (ssize_t n; (n = ::read(fd_, events, sizeof events)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                const bool aboutTheFile = e->wd == fileWatch_ || (e->len > 0 && name_ == e->name) ||
                                          (e->mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_Q_OVERFLOW));
                answer = aboutTheFile ? Changed : std::max(answer, Maybe);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        if (answer != Unchanged) {
            lastAnswer_ = now;
            // The file may be a new one by now (made, or renamed into place).
            watchFile();
        }
        return answer;
    }

private:
    static constexpr uint32_t kFolderEvents =
        IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
    static constexpr uint32_t kFileEvents =
        IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

    void watchFile() { fileWatch_ = inotify_add_watch(fd_, file_.constData(), kFileEvents); }
    void close() {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        fileWatch_ = -1;
        lastAnswer_ = {};
    }

    QByteArray file_;
    QByteArray name_;
    int fd_ = -1;
    int fileWatch_ = -1;
    timespec lastAnswer_{};
};

OrvantaConfig readFile(const QString& file);

} // namespace

OrvantaConfig OrvantaConfig::load() {
    // Every request reads the settings; parsing the file each time would cost
    // more than a loopback exchange, so a version is kept until the file's
    // stamp changes (a rewritten file still counts from the next request on),
    // and the stamp is taken only when the file may have changed. The file's
    // name is worked out again only when ORVANTA_CONFIG changes.
    struct Cached {
        QByteArray env;
        QString file;
        QByteArray encodedFile;
        ChangeWatch watch;
        FileStamp stamp;
        OrvantaConfig config;
        bool named = false;
        bool valid = false;
    };
    thread_local Cached cache;
    const QByteArray env = qgetenv("ORVANTA_CONFIG");
    if (!cache.named || cache.env != env) {
        cache.env = env;
        cache.file = fileName();
        cache.encodedFile = QFile::encodeName(cache.file);
        // Watched before the first read, so no change slips in between.
        cache.watch.watch(cache.encodedFile);
        cache.named = true;
        cache.valid = false;
    }
    const ChangeWatch::Answer answer = cache.valid ? cache.watch.ask() : ChangeWatch::Changed;
    if (answer == ChangeWatch::Unchanged)
        return cache.config;
    const FileStamp stamp = FileStamp::of(cache.encodedFile);
    if (answer == ChangeWatch::Maybe && cache.stamp == stamp)
        return cache.config;
    cache.config = readFile(cache.file);
    cache.stamp = stamp;
    cache.valid = true;
    return cache.config;
}

namespace {

OrvantaConfig readFile(const QString& file) {
    OrvantaConfig c;
    c.file = file;
    QFileInfo info(c.file);
    // Only a plain file of sane size is read; anything else counts as no settings.
    if (!info.isFile() || !info.isReadable() || info.size() > 1024 * 1024)
        return c;
    QSettings ini(c.file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return c;
    auto text = [&ini](const char* key) {
        const QVariant v = ini.value(QLatin1String(key));
        return v.typeId() == QMetaType::QString ? v.toString().trimmed() : QString();
    };
    c.gatewayHost = text("Gateway/Host");
    c.serial = text("Gateway/Serial");
    c.caFile = text("Gateway/CAFile");
    c.webHost = text("Service/WebHost");
    c.supportMail = text("Service/SupportMail");
    return c;
}

} // namespace

QString requireSerial() {
    const OrvantaConfig c = OrvantaConfig::load();
    if (c.serial.isEmpty())
        throw automation::AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                                          QStringLiteral("SMS gateway: the client serial is not configured "
                                                         "(set Serial in section [Gateway] of ") +
                                              c.file + u')');
    const bool wellFormed =
        c.serial.size() == 20 && std::all_of(c.serial.begin(), c.serial.end(), [](QChar ch) {
            return (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9');
        });
    if (!wellFormed)
        throw automation::AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                                          QStringLiteral("SMS gateway: the client serial in ") + c.file +
                                              QStringLiteral(" must be 20 capital letters and digits"));
    return c.serial;
}

} // namespace orvanta
