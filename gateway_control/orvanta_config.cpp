#include "gateway_control/orvanta_config.h"

#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/inproc_server.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <sys/stat.h>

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

    static FileStamp of(const QString& file) {
        FileStamp s;
        struct stat st {};
        if (::stat(QFile::encodeName(file).constData(), &st) != 0)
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

OrvantaConfig readFile(const QString& file);

} // namespace

OrvantaConfig OrvantaConfig::load() {
    // Every request reads the settings; parsing the file each time would cost
    // more than a loopback exchange, so a version is kept until the file's
    // stamp changes (a rewritten file still counts from the next request on).
    struct Cached {
        QString file;
        FileStamp stamp;
        OrvantaConfig config;
        bool valid = false;
    };
    thread_local Cached cache;
    const QString file = fileName();
    const FileStamp stamp = FileStamp::of(file);
    if (cache.valid && cache.file == file && cache.stamp == stamp)
        return cache.config;
    cache.config = readFile(file);
    cache.file = file;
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
    static const QRegularExpression form(QStringLiteral("^[A-Z0-9]{20}$"));
    if (c.serial.isEmpty())
        throw automation::AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                                          QStringLiteral("SMS gateway: the client serial is not configured "
                                                         "(set Serial in section [Gateway] of ") +
                                              c.file + u')');
    if (!form.match(c.serial).hasMatch())
        throw automation::AutomationError(ORVANTA_ERROR_GENERIC, kSource,
                                          QStringLiteral("SMS gateway: the client serial in ") + c.file +
                                              QStringLiteral(" must be 20 capital letters and digits"));
    return c.serial;
}

} // namespace orvanta
