#pragma once

class QLineEdit;
class QWidget;

// The date boxes of the compose window, the contact card and the recipient
// filter: the input mask of masked_date.h, untouched (it reads
// kUntouchedDate), named for the window's tests and scripts.
namespace common {

QLineEdit* maskedDateBox(const char* objectName, QWidget* parent = nullptr);

} // namespace common
