/*
 * Holds a control's settings by name in memory and exchanges them with one section of an INI file.
 * Values equal to their default are not kept, so reading them falls back to the default the caller
 * passes.
 */
#include "platform/automation/property_bag.h"

#include "platform/automation/automation_error.h"

#include <QFileInfo>
#include <QSettings>

namespace automation {

namespace {
constexpr qint64 kMaxBagFile = 4 * 1024 * 1024;
const QString kSource = QStringLiteral("PropertyBag");
} // namespace

Variant MemoryPropertyBag::read(const QString& name, const Variant& defaultValue) {
    auto it = values_.constFind(name);
    return it == values_.constEnd() ? defaultValue : it.value();
}

// The name moves to the end of the write order even when its value is the default. In that case
// any earlier value is removed, as it would otherwise still be read.
void MemoryPropertyBag::write(const QString& name, const Variant& value, const Variant& defaultValue) {
    writeOrder_.removeAll(name);
    writeOrder_.append(name);
    if (value == defaultValue)
        values_.remove(name);
    else
        values_.insert(name, value);
}

MemoryPropertyBag MemoryPropertyBag::loadIni(const QString& file, const QString& section) {
    MemoryPropertyBag bag;
    QFileInfo info(file);
    // A missing file is not an error: it gives an empty bag, and reads then return their defaults.
    if (!info.exists())
        return bag;
    // The size limit is tested before QSettings parses the file into memory.
    if (!info.isFile() || !info.isReadable() || info.size() > kMaxBagFile)
        throw AutomationError(ErrInvalidCall, kSource,
                              QStringLiteral("The settings file cannot be read: ") + file);
    QSettings ini(file, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError)
        throw AutomationError(ErrInvalidCall, kSource,
                              QStringLiteral("The settings file is damaged: ") + file);
    ini.beginGroup(section);
    for (const QString& key : ini.childKeys()) {
        // QSettings turns an unquoted value with commas into a string list, which the type test
        // skips. Loading does not touch the write order.
        const QVariant v = ini.value(key);
        // Only text is ever written; other stored types are not ours.
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
            bag.values_.insert(key, Variant::string(v.toString()));
    }
    return bag;
}

void MemoryPropertyBag::saveIni(const QString& file, const QString& section) const {
    QSettings ini(file, QSettings::IniFormat);
    // Clears the section first, so names that are no longer in the bag do not survive from an
    // earlier save; other sections stay.
    ini.remove(section);
    ini.beginGroup(section);
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it)
        ini.setValue(it.key(), it.value().toString());
    ini.endGroup();
    // QSettings defers its writes, so the status shows a failed write only after sync.
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw AutomationError(ErrInvalidCall, kSource,
                              QStringLiteral("The settings file cannot be written: ") + file);
}

} // namespace automation
