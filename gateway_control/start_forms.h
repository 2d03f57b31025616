#pragma once

#include <QString>

class QWidget;

// The window side of the module Start: the help link's procedure and the
// control's list of loaded forms.
namespace orvanta {

class dlgInfo;

namespace Start {

// Opens the help at its table of contents, owned by the about box (loaded
// without being shown when it is not loaded yet, and left loaded). The
// help's folder comes from "InstallPath"; a missing folder or file shows
// nothing.
void ShowHelp();

// True when one of the control's loaded forms has exactly this name.
bool IsFormLoaded(const QString& formName);

// The control's forms announce themselves while they are loaded.
void formLoaded(QWidget* form);
void formUnloaded(QWidget* form);

// The loaded about box, or nullptr; loadDlgInfo loads it hidden when needed.
dlgInfo* loadedDlgInfo();
dlgInfo* loadDlgInfo();

// The name of the help's contents page inside the "InstallPath" folder.
inline const QString kHelpFileName = QStringLiteral("/Orvanta.html");

} // namespace Start

} // namespace orvanta
