#pragma once

#include <QString>

namespace orvanta {

// The library's string table (language 1033): the texts of the control's
// errors, resource N for error N + 27373. Empty for an id it does not hold.
QString LoadResString(int id);
// The text of error number N, from resource N - 27373.
QString errorText(int number);

} // namespace orvanta
