#pragma once

#include "platform/automation/dispatch.h"

namespace automation {

// Creates an object by ProgID ("Orvanta.OrvantaActiveX") or by class
// identifier ("{...}"): finds its library through the registry stand-in,
// loads it with dlopen and asks its DllGetClassObject. Raises
// AutomationError 429 with the reason when any step fails. Loaded libraries
// stay loaded for the life of the process, as objects may outlive any caller.
std::shared_ptr<DispatchObject> createObject(const QString& progIdOrClsid);

} // namespace automation
