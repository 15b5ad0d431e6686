/*
 * Wraps Qt's event loop in the handling of a queued program end.
 */
#include "orviko/widgets/messageloop.h"

#include <QApplication>

#include "orviko/model/report.h"

int RunMessageLoop() {
  RequeueProgramEnd();
  const int status = QApplication::exec();
  ForgetProgramEnd();
  return status;
}
