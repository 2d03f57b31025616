#pragma once

#include <QElapsedTimer>

namespace orvanta {

// Hands the thread to the host's message loop during a long piece of the
// control's own work. A turn of the loop costs far more than the work on one
// message, so the walks over a queue turn it only once a time slice is over:
// the host's window still answers within the slice, and the events the
// control raises still reach it in their order, since they are raised in
// line and never through the loop.
class HostTurns {
public:
    explicit HostTurns(int sliceMs = 10) : sliceNs_(qint64(sliceMs) * 1000000) { last_.start(); }

    // Lets the loop run now (around an event the host must see at once).
    void now();
    // Lets the loop run when the slice since its last turn is over.
    void due() {
        if (last_.nsecsElapsed() >= sliceNs_)
            now();
    }

private:
    qint64 sliceNs_;
    QElapsedTimer last_;
};

} // namespace orvanta
