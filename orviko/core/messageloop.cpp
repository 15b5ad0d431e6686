/*
 * Runs the Qt event loop between RequeueProgramEnd and ForgetProgramEnd, returning its status.
 */
#include "orviko/core/messageloop.h"

#include <QApplication>

#include "orviko/core/report.h"

int RunMessageLoop() {
  RequeueProgramEnd();
  const int status = QApplication::exec();
  ForgetProgramEnd();
  return status;
}
