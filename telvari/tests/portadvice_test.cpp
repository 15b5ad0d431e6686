/*
 * Runs PortSetupAdvice over a table of port texts and error codes and looks for expected fragments
 * in each Finnish answer, so the wording around those fragments can change without breaking the
 * test.
 */
#include "telvari/portadvice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/comm/comm.h"
#include "testsupport/workspace.h"

namespace telvari {
namespace {

// Every case says what is wrong with which device or address, and where to put it right.
TEST(PortAdviceTest, TheAdviceNamesTheDeviceTheCauseAndWhatToDo) {
  testsupport::ScopedWorkspace workspace;
  const std::string file = (workspace.root() / "modem").string();
  // The file has to exist: with IE_BADID an existing path is reported as not being a serial port,
  // while a path that is absent is reported as a missing device.
  testsupport::writeFile(file, "");
  struct Case {
    std::string port;
    int error;
    std::vector<std::string> says;
  };
  // A COM name becomes the device numbered one lower, with the user's spelling kept in brackets:
  // com3 gives /dev/ttyS2 (com3). Error 0 selects the advice for a device that refused its
  // settings.
  const Case cases[] = {
      {file, IE_NOACCESS, {"Laitteen " + file + " avaaminen ei ole sallittu", "sudo adduser $USER dialout",
                           "Verkosta"}},
      {"/nonexistent/modem", IE_BADID, {"Laitetta /nonexistent/modem ei ole", "/dev/ttyUSB0", "Verkosta"}},
      {file, IE_BADID, {"Laite " + file + " ei ole sarjaportti"}},
      {"com3", IE_HARDWARE, {"Laite /dev/ttyS2 (com3) on jo toisen ohjelman käytössä"}},
      {"COM1", IE_OPEN, {"/dev/ttyS0 (COM1)"}},
      {"COM9", IE_BADID, {"Porttia \"COM9\" ei tunneta", "COM1-COM4", "tcp:palvelin:portti"}},
      {"tcp:palvelin", IE_BADID, {"Porttia \"tcp:palvelin\" ei tunneta", "telnet:palvelin:portti"}},
      {"tcp:nimi.invalid:23", IE_BADID, {"Palvelinta nimi.invalid ei löydy"}},
      {"telnet:127.0.0.1:6400", IE_NOCONNECT, {"Palvelin 127.0.0.1 ei ottanut yhteyttä vastaan portissa 6400"}},
      {"COM2", 0, {"Laite /dev/ttyS1 (COM2) ei hyväksynyt asetuksia"}},
      {"COM2", IE_MEMORY, {"/dev/ttyS1 (COM2)"}},
  };
  for (const Case& c : cases) {
    const std::string advice = PortSetupAdvice(c.port, c.error);
    for (const std::string& part : c.says) EXPECT_NE(advice.find(part), std::string::npos) << advice;
    EXPECT_NE(advice.find("Kivarossa"), std::string::npos) << advice;
  }
}

}  // namespace
}  // namespace telvari
