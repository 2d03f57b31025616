#include "gateway_control/orvanta_config.h"

#include "gateway_control/start.h"
#include "gateway_control/type_library.h"
#include "platform/automation/inproc_server.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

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

OrvantaConfig OrvantaConfig::load() {
    OrvantaConfig c;
    c.file = fileName();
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
