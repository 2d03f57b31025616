#pragma once

#include <QJsonObject>

namespace forms {

// Appends one JSON line to the FORMS_NONINTERACTIVE log, for the requests of
// the scripted mode that are no boxes (shell, help). Returns false when the
// mode is off.
bool logScripted(const QJsonObject& line);

} // namespace forms
