#pragma once

class QApplication;

namespace desktop {

// Main of Module1: one copy per user ("Procedura in esecuzione." for a
// second), the splash, the shared state's start values, the account, then
// the main window until it closes. Returns the program's exit code.
//
// PELMAR_SCREENSHOT=file.png (for the smoke test): once the main window is
// up, its picture is taken from the screen into that file, a line
// describing the window goes to file.png.txt, and the window closes.
int Main(QApplication& app);

} // namespace desktop
