#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>

class QSettings;

namespace registry {

// A registry file that cannot be read or written, or a key outside the hives.
class RegistryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registry file: REGISTRY_FILE when set, else registry.ini in the
// user's configuration folder ($XDG_CONFIG_HOME, else ~/.config).
QString defaultFile();

// Hives, keys and named values kept in an INI-style file. Keys are written
// as on Windows, "HKEY_CLASSES_ROOT\CLSID\{...}\InprocServer32", and
// compared as written; the empty value name is the key's default value.
// Every change is written to the file at once.
class Registry {
public:
    // Throws RegistryError when the file exists but cannot be read as a registry.
    explicit Registry(const QString& file = defaultFile());
    ~Registry();
    Registry(const Registry&) = delete;
    Registry& operator=(const Registry&) = delete;

    const QString& file() const { return file_; }

    std::optional<QString> value(const QString& key, const QString& name = QString()) const;
    void setValue(const QString& key, const QString& name, const QString& value);
    bool keyExists(const QString& key) const;
    QStringList subKeys(const QString& key) const;
    // Removes the key with all its subkeys and values; a missing key is no error.
    void deleteKey(const QString& key);

private:
    void flush();

    QString file_;
    std::unique_ptr<QSettings> settings_;
};

} // namespace registry
