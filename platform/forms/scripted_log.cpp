#include "platform/forms/scripted_log.h"

#include <QFile>
#include <QJsonDocument>

namespace forms {

bool logScripted(const QJsonObject& line) {
    const QString path = qEnvironmentVariable("FORMS_NONINTERACTIVE");
    if (path.isEmpty())
        return false;
    QFile file(path);
    // Appends stay appends: a run may hold several programs writing here.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n');
    return true;
}

} // namespace forms
