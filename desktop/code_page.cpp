#include "desktop/code_page.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace desktop {

// Latin-1 where the library offers no Windows code page.
QString decodeProgramText(const QByteArray& bytes) {
    QStringDecoder d("windows-1252");
    if (d.isValid())
        return d.decode(bytes);
    return QString::fromLatin1(bytes);
}

QByteArray encodeProgramText(const QString& text) {
    QStringEncoder e("windows-1252");
    if (e.isValid())
        return e.encode(text);
    return text.toLatin1();
}

} // namespace desktop
