#include "platform/jet/jet_error.h"

namespace jet {

JetError::JetError(int number, const QString& text)
    : std::runtime_error(text.toStdString()), number_(number), text_(text) {}

} // namespace jet
