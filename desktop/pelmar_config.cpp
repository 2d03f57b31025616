/*
 * Finds the INI file and reads the application code from it, returning empty settings when the
 * file is missing or cannot be used.
 */
#include "desktop/pelmar_config.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace desktop {

QString PelmarConfig::fileName(const QString& programFolder) {
    const QByteArray env = qgetenv("PELMAR_CONFIG");
    // A variable that is set but empty counts as unset.
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    return QDir(programFolder).filePath(QStringLiteral("Pelmar.ini"));
}

PelmarConfig PelmarConfig::load(const QString& programFolder) {
    PelmarConfig c;
    c.file = fileName(programFolder);
    const QFileInfo info(c.file);
    // Only a plain file of sane size is read; anything else counts as no settings.
    if (!info.isFile() || !info.isReadable() || info.size() > 1024 * 1024)
        return c;
    QSettings ini(c.file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        return c;
    const QVariant v = ini.value(QStringLiteral("Gateway/ApplicationCode"));
    // QSettings returns an unquoted value with a comma, such as ab,cd, as a string list; that
    // leaves the code empty.
    if (v.typeId() == QMetaType::QString)
        c.applicationCode = v.toString().trimmed();
    return c;
}

} // namespace desktop
