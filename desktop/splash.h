#pragma once

#include <QWidget>

namespace desktop {

// SPLASH: a picture shown while the program starts; the main window's load
// closes it.
class SPLASH : public QWidget {
    Q_OBJECT
public:
    explicit SPLASH(QWidget* parent = nullptr);
};

} // namespace desktop
