/*
 * Stores a registry of text values in an INI file through QSettings. Every key first passes
 * groupOf, which checks it and turns it into a group path, so a malformed key throws before the
 * settings are touched. The constructor vets the file before QSettings parses it, and each change
 * is flushed to disk before the call returns. Failures of the file surface as RegistryError.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace registry {

namespace {

// A registry that has grown past this is not one we wrote; refusing it keeps
// a hostile file from exhausting memory.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

const QStringList& hives() {
    static const QStringList h{QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKEY_CURRENT_USER"),
                               QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKEY_USERS")};
    return h;
}

// "HKEY_CLASSES_ROOT\CLSID\{X}" becomes the settings group "HKEY_CLASSES_ROOT/CLSID/{X}".
QString groupOf(const QString& key) {
    // An empty key splits into one empty part and is refused as outside the hives. The comparison
    // is case-sensitive, so "hkey_users" is refused too.
    const QStringList parts = key.split(u'\\');
    if (parts.isEmpty() || !hives().contains(parts.first()))
        throw RegistryError("registry key outside the hives: " + key.toStdString());
    // A doubled or trailing backslash yields an empty part. A slash inside a part would act as a
    // separator for QSettings, making "A/B" the same group as "A\B".
    for (const QString& p : parts)
        if (p.isEmpty() || p.contains(u'/'))
            throw RegistryError("malformed registry key: " + key.toStdString());
    return parts.join(u'/');
}

// Value names live beside subkeys in the same group; a prefix keeps the two apart.
QString valueKey(const QString& name) {
    // Value "Path" of HKEY_USERS\A is stored as "HKEY_USERS/A/v.Path", and an empty name still
    // gives the usable key "v.".
    return QStringLiteral("v.") + name;
}

} // namespace

// REGISTRY_FILE names the whole file and wins; XDG_CONFIG_HOME gives only the base folder. A
// variable set to nothing counts as unset.
QString defaultFile() {
    const QByteArray env = qgetenv("REGISTRY_FILE");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    QString base = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"));
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/pelmar-suite/registry.ini");
}

Registry::Registry(const QString& file) : file_(file) {
    QFileInfo info(file_);
    // A missing file is no error: the registry starts empty and the first flush creates the file.
    if (info.exists()) {
        if (!info.isFile())
            throw RegistryError("the registry file is not a regular file: " + file_.toStdString());
        if (info.size() > kMaxFileSize)
            throw RegistryError("the registry file is too large to be a registry: " + file_.toStdString());
        if (!info.isReadable())
            throw RegistryError("the registry file cannot be read: " + file_.toStdString());
    }
    settings_ = std::make_unique<QSettings>(file_, QSettings::IniFormat);
    if (settings_->status() != QSettings::NoError)
        throw RegistryError("the registry file is damaged and cannot be read: " + file_.toStdString());
}

Registry::~Registry() = default;

std::optional<QString> Registry::value(const QString& key, const QString& name) const {
    const QString k = groupOf(key) + u'/' + valueKey(name);
    if (!settings_->contains(k))
        return std::nullopt;
    // QSettings reads an unquoted comma in an INI value as a list separator, so a hand-edited 1,2
    // arrives as a string list and is reported as no value.
    const QVariant v = settings_->value(k);
    // Only text is ever written; anything else came from a foreign hand.
    if (v.typeId() != QMetaType::QString && v.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return v.toString();
}

void Registry::setValue(const QString& key, const QString& name, const QString& value) {
    settings_->setValue(groupOf(key) + u'/' + valueKey(name), value);
    flush();
}

bool Registry::keyExists(const QString& key) const {
    const QString g = groupOf(key);
    const int slash = g.lastIndexOf(u'/');
    if (slash < 0)
        return true; // a hive always exists
    // For HKEY_USERS\A\B this opens HKEY_USERS/A and looks for B among its child groups. QSettings
    // keeps no empty groups, so a key exists only while some value is stored in it or below it.
    settings_->beginGroup(g.left(slash));
    const bool found = settings_->childGroups().contains(g.mid(slash + 1));
    settings_->endGroup();
    return found;
}

QStringList Registry::subKeys(const QString& key) const {
    settings_->beginGroup(groupOf(key));
    QStringList groups = settings_->childGroups();
    settings_->endGroup();
    return groups;
}

void Registry::deleteKey(const QString& key) {
    const QString g = groupOf(key);
    if (!g.contains(u'/'))
        throw RegistryError("a hive cannot be deleted: " + key.toStdString());
    // Removes the group with its values and all its subkeys; for an absent key nothing changes.
    settings_->remove(g);
    flush();
}

void Registry::flush() {
    // The folder may be absent before the first write. The result of mkpath is not tested; the
    // status after sync decides.
    QDir().mkpath(QFileInfo(file_).absolutePath());
    settings_->sync();
    if (settings_->status() != QSettings::NoError)
        throw RegistryError("the registry file cannot be written: " + file_.toStdString());
}

} // namespace registry
