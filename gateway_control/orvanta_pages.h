#pragma once

// The control's windows: the settings page OrvantaProperty, the tools page
// OrvantaGuida and the about box dlgInfo, with the help and mail links they
// carry. Linked beside the control's core into the deliverable.
namespace orvanta {

// Installs the page factories and the about box presenter into the core's
// hooks (Ui). The deliverable calls it as it loads; tests that link the
// windows in-process call it themselves.
void installPages();

} // namespace orvanta
