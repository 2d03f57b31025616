/*
 * Narrows the text to one byte per UTF-16 code unit and returns the MD5 of those bytes; empty text
 * is digested as zero bytes.
 */
#include "gateway_control/cmd5.h"

#include "platform/md5/md5.h"

#include <vector>

namespace orvanta {

QString CMD5::MD5(const QString& sMessage) const {
    std::vector<uint8_t> bytes(size_t(sMessage.size()));
    for (qsizetype i = 0; i < sMessage.size(); ++i)
        bytes[size_t(i)] = uint8_t(sMessage[i].unicode() & 0xFF);
    return QString::fromStdString(md5::hex(md5::of(bytes.data(), bytes.size())));
}

} // namespace orvanta
