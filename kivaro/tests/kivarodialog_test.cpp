/*
 * Drives the real dialog through simulated clicks and keystrokes, then checks what it leaves in
 * TELVARI.INI and ORVIKO.INI. A test normally writes the settings files into a scratch Windows
 * directory, opens the dialog, which reads them, works its controls, presses OK and reads the
 * files back. The order matters, because the dialog takes its state from the files when it opens
 * and rewrites them on OK. The fixture owns both the directory and the one dialog alive at a time,
 * so opening another replaces the previous one.
 */
#include "kivaro/kivarodialog.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest/QTest>

#include <filesystem>
#include <string>
#include <vector>

#include "kivaro/texts.h"
#include "platform/comm/serialdevices.h"
#include "platform/core/profile.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace kivaro {
namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::writeFile;

// Returned for a key that does not exist, so that a missing key can be told from one written with
// an empty value.
constexpr const char* kAbsent = "<absent>";

class KivaroDialogTest : public ::testing::Test {
 protected:
  // Qt requires an application object before the first widget is constructed.
  void SetUp() override { testsupport::GuiApplication(); }

  void writeTelvariIni(const std::string& text) { writeFile(workspace_.windir() / "TELVARI.INI", text); }
  void writeOrvikoIni(const std::string& text) { writeFile(workspace_.windir() / "ORVIKO.INI", text); }

  static std::string telvari(const char* section, const char* key) {
    return platform::ProfileString(section, key, kAbsent, "TELVARI.INI");
  }
  static std::string orviko(const char* key) {
    return platform::ProfileString("Tietoliikenne", key, kAbsent, "ORVIKO.INI");
  }

  // Opens the dialog as the program does and lets the user work in it.
  KivaroDialog& open() {
    // Assigning the new dialog destroys the previous one, so a reference returned by an earlier
    // open() must not be used after this. The dialog is shown, not run, so the test keeps control
    // between clicks.
    dialog_ = std::make_unique<KivaroDialog>();
    dialog_->show();
    return *dialog_;
  }

  void click(int id) { QTest::mouseClick(dialog_->button(id), Qt::LeftButton); }

  // Picks a list entry as a user would. setCurrentIndex() alone does not emit activated(), which
  // Qt reserves for user interaction, so it is emitted by hand.
  void choose(int comboId, int position) {
    QComboBox* combo = dialog_->comboBox(comboId);
    combo->setCurrentIndex(position);
    emit combo->activated(position);
  }

  mode_t orvikoIniMode() const {
    struct stat info {};
    EXPECT_EQ(stat((workspace_.windir() / "ORVIKO.INI").c_str(), &info), 0);
    // The mask drops the file type bits, leaving a value that compares directly with 0600 or 0644.
    return info.st_mode & 0777;
  }

  // Declared before dialog_, so it is destroyed after it and the directory outlives the dialog.
  testsupport::ScopedWorkspace workspace_;
  std::unique_ptr<KivaroDialog> dialog_;
};

TEST_F(KivaroDialogTest, TheDialogHasItsCaptionAMaskedPasswordAndNoWayOutButOk) {
  KivaroDialog& dialog = open();
  EXPECT_EQ(dialog.windowTitle().toStdString(), "KZ - Tiedonsiirtoasetukset");
  EXPECT_EQ(dialog.lineEdit(id::kPasswordEdit)->echoMode(), QLineEdit::Password);
  // 2 is the Windows id IDCANCEL.
  EXPECT_EQ(dialog.control(2), nullptr);  // no Cancel button
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
  // Neither Escape nor a close request may end the dialog, since command() acts on neither.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  click(id::kOk);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), id::kOk);
}

TEST_F(KivaroDialogTest, WithoutTelvariIniOnlyTheAccountIsWritten) {
  KivaroDialog& dialog = open();
  // These ids run without a gap from the serial group (200) to the device list (218). The test
  // button, 500, lies outside the range and is checked separately.
  for (int control = 200; control <= 218; ++control) {
    ASSERT_NE(dialog.control(control), nullptr) << control;
    EXPECT_FALSE(dialog.IsDlgItemEnabled(control)) << control;
  }
  EXPECT_FALSE(dialog.IsDlgItemEnabled(id::kTest));
  // With no Port, readSerialSettings() returns before it fills the lists.
  EXPECT_EQ(dialog.ComboGetCount(id::kSpeedList), 0);
  click(id::kOk);
  // save() skips the serial settings while their group is disabled, so the file is not even
  // created.
  EXPECT_FALSE(fs::exists(workspace_.windir() / "TELVARI.INI"));
  // Empty, not kAbsent: the account keys are written even when there is nothing to store.
  EXPECT_EQ(orviko("Käyttäjä"), "");
  EXPECT_EQ(orviko("Salasana"), "");
}

TEST_F(KivaroDialogTest, TheHandshakeShownIsThePositionWhoseFourFlagsMatch) {
  struct Case {
    const char* flags;  // lines of [Config] besides Port
    int shown;
    const char* writtenByOk;  // OutxCtsFlow fRtsflow fOutX fInx
  };
  // The cases fix the positions: 0 is 0000, 1 is 0011 and 2 is 1100. The differing spellings,
  // fRtsFlow and fRtsflow, show that key names are matched without regard to case. The last two
  // combinations, 1010 and 1111, match no position, so the first is shown and OK replaces the
  // flags with 0000.
  const Case cases[] = {
      {"OutxCtsFlow=1\nfRtsFlow=1\nfOutX=0\nfInX=0\n", 2, "1100"},
      {"", 2, "1100"},  // the defaults are the hardware handshake
      {"OutxCtsFlow=0\nfRtsFlow=0\nfOutX=0\nfInX=0\n", 0, "0000"},
      {"OutxCtsFlow=0\nfRtsflow=0\nfOutX=1\nfInx=1\n", 1, "0011"},
      {"OutxCtsFlow=1\nfRtsFlow=0\nfOutX=1\nfInX=0\n", 0, "0000"},
      {"OutxCtsFlow=1\nfRtsFlow=1\nfOutX=1\nfInX=1\n", 0, "0000"},
  };
  for (const Case& c : cases) {
    // Rewritten for each case, because OK has stored the flags of the case before.
    writeTelvariIni(std::string("[Config]\nPort=COM1\n") + c.flags);
    KivaroDialog& dialog = open();
    EXPECT_EQ(dialog.ComboGetCurSel(id::kHandshakeList), c.shown) << c.flags;
    click(id::kOk);
    // Joined in the order of writtenByOk, so hardware handshake reads 1100.
    const std::string written = telvari("Config", "OutxCtsFlow") + telvari("Config", "fRtsFlow") +
                                telvari("Config", "fOutX") + telvari("Config", "fInX");
    EXPECT_EQ(written, c.writtenByOk) << c.flags;
  }
}

TEST_F(KivaroDialogTest, SpeedListPositionsAreSpeedIndexesLessFour) {
  writeTelvariIni("[Config]\nPort=COM1\nSpeed=8\n");
  KivaroDialog& dialog = open();
  // Speed=8 is shown at position 8 - 4 = 4.
  EXPECT_EQ(dialog.ComboGetLBText(id::kSpeedList, dialog.ComboGetCurSel(id::kSpeedList)), "19200");
  EXPECT_EQ(dialog.ComboGetCount(id::kSpeedList), 9);
  choose(id::kSpeedList, 5);
  EXPECT_EQ(dialog.ComboGetLBText(id::kSpeedList, 5), "38400");
  click(id::kOk);
  // Position 5 is stored as 5 + 4 = 9.
  EXPECT_EQ(telvari("Config", "Speed"), "9");
}

TEST_F(KivaroDialogTest, ASpeedOutsideTheListSelectsNothingAndIsKept) {
  struct Case {
    const char* speedLine;
    int shown;
    const char* afterOk;
  };
  // A missing Speed counts as 6, is shown at position 2, and OK then writes it out. Speed=12 gives
  // 12 - 4 = 8, the last of nine entries. Speeds 2 and 13 would give -2 and 9, both outside the
  // list, so nothing is selected and saving leaves the key alone.
  const Case cases[] = {{"", 2, "6"}, {"Speed=12\n", 8, "12"}, {"Speed=2\n", -1, "2"}, {"Speed=13\n", -1, "13"}};
  for (const Case& c : cases) {
    writeTelvariIni(std::string("[Config]\nPort=COM1\n") + c.speedLine);
    KivaroDialog& dialog = open();
    EXPECT_EQ(dialog.ComboGetCurSel(id::kSpeedList), c.shown) << c.speedLine;
    click(id::kOk);
    EXPECT_EQ(telvari("Config", "Speed"), c.afterOk) << c.speedLine;
  }
}

TEST_F(KivaroDialogTest, PortDialMethodNumberAndInitGoBackAsShown) {
  struct Case {
    const char* ini;
    // With 0, the port is a device path and the fifth button is expected to be checked instead.
    int checkedPort;  // 0: none
    bool pulse;
    const char* init;
  };
  // Port and dial method are recognised in either case. A missing dial method means tone, and a
  // missing Init is shown as Z.
  const Case cases[] = {
      {"[Config]\nPort=com3\n[AutoLogin]\nDialMethod=dp\nNumber=0201234\nInit=&F\n", 3, true, "&F"},
      {"[Config]\nPort=COM2\n", 2, false, "Z"},
      {"[Config]\nPort=/dev/ttyUSB0\n[AutoLogin]\nDialMethod=DT\n", 0, false, "Z"},
  };
  for (const Case& c : cases) {
    writeTelvariIni(c.ini);
    KivaroDialog& dialog = open();
    // The COM buttons have ids 201 to 204, so COM3 is 200 + 3.
    for (int port = 1; port <= 4; ++port)
      EXPECT_EQ(dialog.IsDlgButtonChecked(200 + port), port == c.checkedPort ? 1 : 0) << c.ini;
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kOtherPort), c.checkedPort == 0 ? 1 : 0) << c.ini;
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kPulseButton), c.pulse ? 1 : 0) << c.ini;
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kToneButton), c.pulse ? 0 : 1) << c.ini;
    EXPECT_EQ(dialog.GetDlgItemText(id::kInitEdit), c.init) << c.ini;
  }
  // The last case: a device path stays as it is until a COM button is chosen.
  EXPECT_EQ(dialog_->GetDlgItemText(id::kNumberEdit), "");
  click(id::kOk);
  EXPECT_EQ(telvari("Config", "Port"), "/dev/ttyUSB0");
  EXPECT_EQ(telvari("AutoLogin", "DialMethod"), "DT");

  open();
  click(202);
  click(id::kPulseButton);
  dialog_->SetDlgItemText(id::kNumberEdit, "09 123 4567");
  dialog_->SetDlgItemText(id::kInitEdit, "&FE0");
  click(id::kOk);
  EXPECT_EQ(telvari("Config", "Port"), "COM2");
  EXPECT_EQ(telvari("AutoLogin", "DialMethod"), "DP");
  // The spaces inside the number survive: saving cuts the text only at a line break.
  EXPECT_EQ(telvari("AutoLogin", "Number"), "09 123 4567");
  EXPECT_EQ(telvari("AutoLogin", "Init"), "&FE0");
}

// The fifth choice: any other device, or a network line, in an editable list of this
// machine's serial devices.
TEST_F(KivaroDialogTest, AnotherDeviceOrANetworkLineIsTheFifthChoice) {
  struct Case {
    const char* port;
    bool other;
  };
  // The network prefix is recognised in capitals too, and the value is kept as the user spelled
  // it. A COM port is written back in the program's own spelling, so com4 becomes COM4.
  const Case cases[] = {
      {"/dev/ttyACM0", true}, {"tcp:127.0.0.1:6400", true}, {"TELNET:modeemi:23", true}, {"com4", false},
  };
  for (const Case& c : cases) {
    writeTelvariIni(std::string("[Config]\nPort=") + c.port + "\n");
    KivaroDialog& dialog = open();
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kOtherPort), c.other ? 1 : 0) << c.port;
    EXPECT_EQ(dialog.IsDlgButtonChecked(204), c.other ? 0 : 1) << c.port;
    EXPECT_EQ(dialog.GetDlgItemText(id::kDeviceList), c.other ? c.port : "") << c.port;
    click(id::kOk);
    EXPECT_EQ(telvari("Config", "Port"), c.other ? c.port : "COM4") << c.port;
  }

  KivaroDialog& dialog = open();
  // The field says what it takes besides the devices listed.
  const std::string hint = dialog.comboBox(id::kDeviceList)->lineEdit()->placeholderText().toStdString();
  EXPECT_NE(hint.find("tcp:palvelin:portti"), std::string::npos) << hint;
  EXPECT_NE(hint.find("telnet:palvelin:portti"), std::string::npos) << hint;
  std::vector<std::string> listed;
  for (int i = 0; i < dialog.ComboGetCount(id::kDeviceList); ++i) listed.push_back(dialog.ComboGetLBText(id::kDeviceList, i));
  // Compared with the same function that fills the list, so the test holds on a machine with no
  // serial devices as well.
  EXPECT_EQ(listed, platform::SerialDevicePaths());
  // Typing a device chooses the fifth button; a COM button chooses itself again.
  dialog.comboBox(id::kDeviceList)->lineEdit()->setText("  telnet:modeemi.example:2323 ");
  // A change in the field reaches command(), which checks the fifth button and clears the four COM
  // buttons.
  EXPECT_EQ(dialog.IsDlgButtonChecked(id::kOtherPort), 1);
  EXPECT_EQ(dialog.IsDlgButtonChecked(204), 0);
  click(id::kOk);
  // The blanks typed around the value are trimmed on saving.
  EXPECT_EQ(telvari("Config", "Port"), "telnet:modeemi.example:2323");

  open();
  click(202);
  // The fifth button's id, 217, does not adjoin 201 to 204, so choosePort() has to clear it
  // separately.
  EXPECT_EQ(dialog_->IsDlgButtonChecked(id::kOtherPort), 0);
  click(id::kOk);
  // The field still holds the telnet line, but it is saved only while the fifth button is checked.
  EXPECT_EQ(telvari("Config", "Port"), "COM2");

  // "&Muu:" with an empty field leaves the port as it was.
  open();
  click(id::kOtherPort);
  click(id::kOk);
  // An empty device is not written, so Port is never blanked, which would put the whole serial
  // part out of reach at the next start.
  EXPECT_EQ(telvari("Config", "Port"), "COM2");
}

// How images are fetched, as ORVIKO.INI's command says: from the network, or by the modem,
// whose settings count only then.
TEST_F(KivaroDialogTest, TheFetchChoiceIsTheCommandAndTheModemPartCountsForTheModemOnly) {
  const std::string telvariIni = "[Config]\nPort=COM1\n";
  writeTelvariIni(telvariIni);
  struct Case {
    const char* command;
    int checked;  // 0: neither
  };
  // Only the program name decides: "/usr/lib/pilvikko/TELVARI.EXE -mhaku.tmk" is cut at the space,
  // then loses its directory and its suffix, leaving TELVARI. The macro does not matter, so a
  // user's own one still counts as the modem.
  const Case cases[] = {
      {"verkkohaku", id::kFromNetwork},
      {"telvari -mhaku.tmk", id::kByModem},
      {"/usr/lib/pilvikko/TELVARI.EXE -mhaku.tmk", id::kByModem},
      {"telvari.exe -momahaku.tmk", id::kByModem},
      {"", 0},
      {"omahaku.sh --kaikki", 0},
  };
  for (const Case& c : cases) {
    writeOrvikoIni(std::string("[Tietoliikenne]\nKomento=") + c.command + "\n");
    KivaroDialog& dialog = open();
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kFromNetwork), c.checked == id::kFromNetwork ? 1 : 0) << c.command;
    EXPECT_EQ(dialog.IsDlgButtonChecked(id::kByModem), c.checked == id::kByModem ? 1 : 0) << c.command;
    // An unknown or empty command leaves the modem part enabled; only the network choice disables
    // it.
    const bool modemPart = c.checked != id::kFromNetwork;
    for (int control : {id::kSerialGroup, id::kCom1, id::kDeviceList, id::kNumberEdit, id::kTest})
      EXPECT_EQ(dialog.IsDlgItemEnabled(control), modemPart) << c.command << " " << control;
    click(id::kOk);
    // A choice left as it was leaves the command as the user had it.
    EXPECT_EQ(orviko("Komento"), c.command);
  }

  // "&Verkosta" writes the web fetcher, and leaves the modem's settings as they were.
  writeOrvikoIni("[Tietoliikenne]\nKomento=telvari.exe -mhaku.tmk\n");
  // The loop's last OK added speed, handshake and dialling keys to the file. It is reset here
  // because it is compared as a whole below.
  writeTelvariIni(telvariIni);
  open();
  click(id::kFromNetwork);
  EXPECT_FALSE(dialog_->IsDlgItemEnabled(id::kNumberEdit));
  EXPECT_FALSE(dialog_->IsDlgItemEnabled(id::kTest));
  click(id::kOk);
  EXPECT_EQ(orviko("Komento"), "verkkohaku");
  // Identical to the last byte, since a disabled serial group is not saved at all.
  EXPECT_EQ(readFile(workspace_.windir() / "TELVARI.INI"), telvariIni);

  // "&Modeemilla" writes the modem program with its fetch macro, and the modem part again.
  open();
  click(id::kByModem);
  EXPECT_TRUE(dialog_->IsDlgItemEnabled(id::kNumberEdit));
  dialog_->SetDlgItemText(id::kNumberEdit, "0201234567");
  click(id::kOk);
  // A changed choice writes the standard command, not the "telvari.exe" form that stood there
  // before the switch to the network.
  EXPECT_EQ(orviko("Komento"), "telvari -mhaku.tmk");
  EXPECT_EQ(telvari("AutoLogin", "Number"), "0201234567");

  // Without a port in TELVARI.INI the modem part stays out of reach under either choice.
  writeTelvariIni("[AutoLogin]\nNumber=1\n");
  open();
  click(id::kByModem);
  // The missing Port outweighs the choice of the modem.
  EXPECT_FALSE(dialog_->IsDlgItemEnabled(id::kSerialGroup));
}

// A desktop session that ends, or a kill, is not the user's OK: a half-typed number stays
// out of the files, and nothing else is written either.
TEST_F(KivaroDialogTest, ATerminationSignalEndsTheDialogWithoutWriting) {
  const std::string settings = "[Config]\nPort=COM1\n[AutoLogin]\nNumber=1\n";
  writeTelvariIni(settings);
  KivaroDialog& dialog = open();
  QTest::keyClicks(dialog.lineEdit(id::kNumberEdit), "777");
  // Fires only when run() has started its event loop, by which time the signal handling is
  // installed. Raised directly, SIGTERM would end the test process.
  QTimer::singleShot(0, [] { raise(SIGTERM); });
  EXPECT_EQ(dialog.run(), IDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(readFile(workspace_.windir() / "TELVARI.INI"), settings);
  // OK would have created this file even with an empty account, so its absence shows that no
  // saving took place.
  EXPECT_FALSE(fs::exists(workspace_.windir() / "ORVIKO.INI"));
}

TEST_F(KivaroDialogTest, TheUserCategoryDecidesTheAccountFields) {
  writeOrvikoIni("[Tietoliikenne]\nKäyttäjä=ville\nSalasana=s3cret\n");
  KivaroDialog& dialog = open();
  EXPECT_EQ(dialog.IsDlgButtonChecked(id::kContractCustomer), 1);
  EXPECT_EQ(dialog.GetDlgItemText(id::kUserIdEdit), "ville");
  EXPECT_EQ(dialog.GetDlgItemText(id::kPasswordEdit), "s3cret");
  // 225 and 226 are the edit fields, 227 and 228 their labels.
  for (int control = 225; control <= 228; ++control) EXPECT_TRUE(dialog.IsDlgItemEnabled(control));

  click(id::kInformationServiceUser);
  for (int control = 225; control <= 228; ++control) EXPECT_FALSE(dialog.IsDlgItemEnabled(control));
  click(id::kOk);
  // The disabled fields still hold the old text, but saveAccount() stores a disabled field as
  // empty, which removes the credentials from the file.
  EXPECT_EQ(orviko("Käyttäjä"), "");
  EXPECT_EQ(orviko("Salasana"), "");

  KivaroDialog& again = open();
  // The category is not stored itself; it follows from whether the user id is empty.
  EXPECT_EQ(again.IsDlgButtonChecked(id::kInformationServiceUser), 1);
  EXPECT_FALSE(again.IsDlgItemEnabled(id::kUserIdEdit));
  click(id::kContractCustomer);
  EXPECT_TRUE(again.IsDlgItemEnabled(id::kPasswordEdit));
  again.SetDlgItemText(id::kUserIdEdit, "liisa");
  // Covers three things at once: non-ASCII letters, an equals sign inside the value, and a pasted
  // line break, from which point the text is dropped.
  again.SetDlgItemText(id::kPasswordEdit, "pää=sy\r\npasted with the line after it");
  click(id::kOk);
  EXPECT_EQ(orviko("Käyttäjä"), "liisa");
  EXPECT_EQ(orviko("Salasana"), "pää=sy");
}

TEST_F(KivaroDialogTest, OrvikoIniHoldingAPasswordIsReadableByItsOwnerOnly) {
  writeOrvikoIni("[Asetukset]\nViesti=1\n[Tietoliikenne]\nKäyttäjä=\n");
  // Set explicitly, because the mode of a newly written file depends on the umask.
  fs::permissions(workspace_.windir() / "ORVIKO.INI", fs::perms(0644));
  open();
  click(id::kOk);  // no password: the file stays as the user had it
  EXPECT_EQ(orvikoIniMode(), 0644u);

  open();
  click(id::kContractCustomer);
  dialog_->SetDlgItemText(id::kUserIdEdit, "ville");
  dialog_->SetDlgItemText(id::kPasswordEdit, "s3cret");
  click(id::kOk);
  // The mode must also outlast the profile writes that follow the first restriction.
  EXPECT_EQ(orvikoIniMode(), 0600u);
  // Other sections of the file are left intact.
  EXPECT_EQ(platform::ProfileString("Asetukset", "Viesti", kAbsent, "ORVIKO.INI"), "1");

  // Now there is no file whose mode could be changed, so restrictToOwner() has to create it
  // private before the password is written.
  fs::remove(workspace_.windir() / "ORVIKO.INI");
  open();
  click(id::kContractCustomer);
  dialog_->SetDlgItemText(id::kUserIdEdit, "ville");
  dialog_->SetDlgItemText(id::kPasswordEdit, "s3cret");
  click(id::kOk);
  EXPECT_EQ(orvikoIniMode(), 0600u);
  EXPECT_EQ(orviko("Salasana"), "s3cret");
}

TEST_F(KivaroDialogTest, ApuaOpensTheHelpOnItsTopic) {
  open();
  click(id::kHelp);
  std::vector<std::string> shownTopics;
  // The help opens in a window of its own, so it is looked for among the application's top-level
  // widgets. Hidden ones are skipped.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    for (QTextBrowser* browser : window->findChildren<QTextBrowser*>())
      shownTopics.push_back(browser->source().toString().toStdString());
    // Closed so that the help window does not stay open for the tests that follow.
    if (window != dialog_.get()) window->close();
  }
  // Comparing the whole list also requires that exactly one help browser is visible.
  EXPECT_EQ(shownTopics, std::vector<std::string>{"topic:200"});
  EXPECT_TRUE(dialog_->isVisible());
}

}  // namespace
}  // namespace kivaro
