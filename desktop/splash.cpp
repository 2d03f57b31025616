/*
 * Paints the start-up picture from one centred label with the program title, so it needs no image
 * file.
 */
#include "desktop/splash.h"

#include "common/module1.h"

#include <QLabel>
#include <QVBoxLayout>

namespace desktop {

SPLASH::SPLASH(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SPLASH"));
    auto* picture = new QLabel(common::programTitle(), this);
    QFont f = picture->font();
    f.setPointSize(28);
    f.setBold(true);
    picture->setFont(f);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(QStringLiteral("background: #1f4e79; color: white;"));
    auto* layout = new QVBoxLayout(this);
    // Without zero margins the window's own background would show as a border round the label.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(picture);
    resize(360, 200);
}

} // namespace desktop
