#pragma once

#include <QString>

class QFont;

namespace forms {

// A box's text as it can be shown within the screen: lines end at a line
// feed, and a word too wide to wrap (a long path) is cut in its middle to
// `maxWidth` pixels of `font`. When a word had to be cut, the whole text
// goes to the log, so nothing said is lost.
QString fittedBoxText(const QString& text, const QFont& font, int maxWidth);

// The widest a box's text may be on the primary screen.
int boxTextWidth();

} // namespace forms
