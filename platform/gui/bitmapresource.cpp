/*
 * Builds the resource path from the number and loads it.
 */
#include "platform/gui/bitmapresource.h"

#include <QString>

namespace platform {

QPixmap LoadBitmapResource(int number) {
  return QPixmap(QStringLiteral(":/bitmaps/%1.png").arg(number));
}

}  // namespace platform
