/*
 * Swallows mouse presses, which QSplashScreen itself would answer by hiding.
 */
#include "ui_kit/u_splash_screen.h"

#include <QMouseEvent>

USplashScreen::USplashScreen(const QPixmap& pixmap) : QSplashScreen(pixmap) {}

void USplashScreen::mousePressEvent(QMouseEvent* event) { event->accept(); }
