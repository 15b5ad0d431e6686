/*
 * Sends a file name to the main windows, a null one as empty.
 */
#include "orviko/widgets/arrivalnotice.h"

#include "platform/gui/rendezvous.h"

int NotifyFileArrived(const char* fileName) {
  const platform::Notice notice{kFileArrivedNotice, 0, QByteArray(fileName ? fileName : "")};
  return platform::Rendezvous::sendToAll(kMainWindowClass, notice);
}
