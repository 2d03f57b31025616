#include "gateway_control/host_turns.h"

#include <QCoreApplication>

namespace orvanta {

void HostTurns::now() {
    // A caller without an application object has no loop to let run.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
    last_.restart();
}

} // namespace orvanta
