#pragma once

#include <QLocale>

namespace vbrt {

// The regional settings the run time follows: Italian unless a test or a
// host sets others. Per thread, as each user-interface thread has its own.
QLocale regionalSettings();
void setRegionalSettings(const QLocale& locale);

} // namespace vbrt
