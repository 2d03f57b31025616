/*
 * Reads a program's version block once, at construction, and answers queries about it. The
 * constructor keeps the raw block and also caches the values of the fixed keys. GetValue parses
 * the block again for whatever key it is given, while lookups by index and the version parts use
 * the cache.
 */
#include "installer_wrapper/unt_app_version.h"

#include "installer_wrapper/unt_global.h"
#include "platform/system/version_block.h"

#include <exception>

namespace {

const QString kVersionStep =
    QStringLiteral("durante la ricerca delle informazioni sulla versione dell'applicazione");

} // namespace

// The order matters: values_ is filled in parallel, and the version part methods read FileVersion
// as values_[2].
const char* const TVersionInfo::kKeys[kKeyCount] = {
    "CompanyName",     "FileDescription",  "FileVersion", "InternalName",   "LegalCopyright",
    "LegalTrademarks", "OriginalFilename", "ProductName", "ProductVersion", "Comments"};

TVersionInfo::TVersionInfo(const QString& path) {
    try {
        const auto block = platform::system::readVersionBlock(path);
        if (!block)
            return;
        block_ = *block;
        // The block carries no translation table; one written as
        // "Translation=" is taken, else the neutral code.
        const QString translation =
            platform::system::parseVersionBlock(block_).value(QStringLiteral("Translation"));
        translation_ = translation.isEmpty() ? QStringLiteral("00000000") : translation.toLower();
        // Must come before the loop, because GetValue answers "N/A" until this is true.
        valid_ = true;
        for (int i = 0; i < kKeyCount; ++i)
            values_[i] = GetValue(QLatin1String(kKeys[i]));
    } catch (const std::exception& e) {
        untGlobal::ShowError(QStringLiteral("durante la creazione dell'oggetto TVersionInfo"),
                             QString::fromLocal8Bit(e.what()));
    }
}

QString TVersionInfo::GetValue(const QString& key) const {
    try {
        if (!valid_)
            return QStringLiteral("N/A");
        return platform::system::parseVersionBlock(block_).value(key);
    } catch (const std::exception&) {
        return QStringLiteral("N/A");
    }
}

QString TVersionInfo::GetValueByIndex(int index) const {
    if (index < 0 || index >= kKeyCount) {
        untGlobal::ShowError(kVersionStep, QStringLiteral("Indice %1 fuori dai limiti").arg(index));
        return QStringLiteral("N/A");
    }
    return values_[index];
}

QString TVersionInfo::fileVersionField(int n) const {
    return untGlobal::GetField(values_[2], n, QLatin1Char('.'), true);
}

QString TVersionInfo::GetMajor() const {
    return fileVersionField(1);
}
QString TVersionInfo::GetMinor() const {
    return fileVersionField(2);
}
QString TVersionInfo::GetRelease() const {
    return fileVersionField(3);
}

QString TVersionInfo::GetBuild() const {
    const QString& version = values_[2];
    return version.mid(version.lastIndexOf(QLatin1Char('.')) + 1);
}
