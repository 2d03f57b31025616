#include "common/masked_date_box.h"

#include "common/masked_date.h"

#include <QLineEdit>

namespace common {

QLineEdit* maskedDateBox(const char* objectName, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(objectName));
    box->setInputMask(kDateMask);
    // Starts untouched: the mask's separators and prompt blanks only.
    box->setText(QString());
    return box;
}

} // namespace common
