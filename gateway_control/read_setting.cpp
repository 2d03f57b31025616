#include "gateway_control/read_setting.h"

#include "platform/registry/registry.h"

#include <limits>
#include <memory>
#include <optional>

namespace orvanta::Start {

namespace {

std::optional<qint64> numberOf(const QString& text) {
    const QString t = text.trimmed();
    bool ok = false;
    const qint64 v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                            : t.toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

// Signed or unsigned: a 2-byte or 4-byte value is only its bits.
bool fits(qint64 v, int bits) {
    return v >= -(qint64(1) << (bits - 1)) && v < (qint64(1) << bits);
}

} // namespace

long ReadSetting(const QString& root, const QString& keyPath, const QString& valueName, const QString& kind,
                 const automation::Variant& defaultValue, automation::Variant& result) {
    using automation::Variant;
    const bool noDefault = defaultValue.isEmpty() || (defaultValue.kind() == Variant::Kind::String &&
                                                      defaultValue.toString().isEmpty());
    result = noDefault ? Variant::integer(0) : defaultValue;

    std::unique_ptr<registry::Registry> reg;
    const QString key = keyPath.isEmpty() ? root : root + u'\\' + keyPath;
    try {
        reg = std::make_unique<registry::Registry>();
        if (!reg->keyExists(key))
            return ERROR_FILE_NOT_FOUND;
    } catch (const registry::RegistryError&) {
        // A key outside the hives cannot be opened; a damaged file is no registry.
        return reg ? ERROR_FILE_NOT_FOUND : ERROR_BADDB;
    }

    std::optional<QString> stored;
    try {
        stored = reg->value(key, valueName);
    } catch (const registry::RegistryError&) {
        return ERROR_FILE_NOT_FOUND;
    }
    const QString k = kind.toUpper();
    if (k == QLatin1String("S")) {
        if (!stored)
            return ERROR_FILE_NOT_FOUND;
        // The stand-in stores text as such: the terminating zero and the
        // code page belong to the Windows registry's byte form.
        result = Variant::string(*stored);
    } else if (k == QLatin1String("B")) {
        if (!stored)
            return ERROR_FILE_NOT_FOUND;
        const auto v = numberOf(*stored);
        if (!v || !fits(*v, 16))
            return ERROR_INVALID_DATA;
        result = Variant::boolean(int16_t(*v) != 0);
    } else if (k == QLatin1String("D")) {
        if (!stored)
            return ERROR_FILE_NOT_FOUND;
        const auto v = numberOf(*stored);
        if (!v || !fits(*v, 32))
            return ERROR_INVALID_DATA;
        result = Variant::fromLong(int32_t(uint32_t(*v)));
    }
    // Closing the key: nothing is held open in the stand-in, so it always succeeds.
    return ERROR_SUCCESS;
}

} // namespace orvanta::Start
