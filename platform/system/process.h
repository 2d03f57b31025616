#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Starting other programs. Arguments always travel as a vector straight to
// the new process: no shell ever sees them, so no text of a caller can turn
// into a command.
namespace platform::system {

struct ProcessResult {
    bool started = false; // the program was found and began to run
    int exitCode = -1;    // its exit status; -1 when it did not start or was killed by a signal
};

// Starts `program` with `arguments` (without the program name) in the
// current folder and waits for its end without a time limit.
ProcessResult runAndWait(const QString& program, const QStringList& arguments);

// Starts `program` and returns at once; true when it began to run. The
// child is not waited for: it lives on after this process ends.
bool startDetached(const QString& program, const QStringList& arguments);

// Test hook: while set, every start is reported to the observer before it
// happens (program, arguments).
using StartObserver = std::function<void(const QString&, const QStringList&)>;
void setStartObserver(StartObserver observer);

} // namespace platform::system
