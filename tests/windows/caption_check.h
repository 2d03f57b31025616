#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Every text a window shows whole or not at all: captions of labels, buttons,
// check boxes, group boxes and tabs, column headings, the cells of the rows in
// view, combo boxes' and filled text boxes' texts. cutTexts lists each one
// that does not fit the room its widget gives it (measured with the widget's
// own font metrics), or that its widget shows outside its window, as
// "window/object: text (needs N, has M)". Hidden widgets are skipped.
QStringList cutTexts(QWidget* window);
