#pragma once

class QCoreApplication;

namespace forms {

// Enter on a focused push or tool button presses it, in every window of the
// application, as users of these programs expect; Qt itself presses only a
// dialog's default buttons. Installed once per application; a second call
// does nothing.
void installButtonKeys(QCoreApplication* app);

} // namespace forms
