#pragma once

#include "platform/automation/dispatch.h"

#include <QString>

#include <functional>
#include <memory>

// The control's windows (its property pages and about box) live in a library
// of their own, so that the control's logic never links a widget toolkit.
// That library installs these hooks when the deliverable is loaded; without
// it the control has no windows to show.
namespace orvanta::Ui {

using PageFactory = std::function<std::shared_ptr<automation::DispatchObject>()>;
using AboutBoxPresenter = std::function<void()>;

void setPageFactory(const QString& className, PageFactory factory);
// A new page of the named class, or nullptr when no window library is installed.
std::shared_ptr<automation::DispatchObject> createPage(const QString& className);

void setAboutBoxPresenter(AboutBoxPresenter presenter);
// Shows the about box modally; false when no window library is installed.
bool presentAboutBox();

} // namespace orvanta::Ui
