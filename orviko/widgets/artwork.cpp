/*
 * Registers the pictures on the first call only; the icon step is tried again, so calling before
 * qApp exists loses nothing.
 */
#include "orviko/widgets/artwork.h"

#include <QApplication>
#include <QIcon>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerResources() { Q_INIT_RESOURCE(orviko); }

void LoadArtwork() {
  static const bool registered = [] {
    registerResources();
    return true;
  }();
  (void)registered;
  if (qApp && QApplication::windowIcon().isNull())
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/600.png")));
}
