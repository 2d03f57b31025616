#pragma once

#include <QString>

namespace desktop {

// The question before a folder is emptied.
QString emptyFolderQuestion();

} // namespace desktop
