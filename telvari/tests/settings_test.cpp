/*
 * Checks how TELVARI.INI and the command line turn into the program's settings, by writing small
 * INI texts and comparing what the Read functions return. Those functions take no path, so each
 * settings test creates a ScopedWorkspace before its first read and puts the file, if it has one,
 * into windir(). ReadPortSettings fills a DCB, while the macro delay, macro names, download
 * directory and transfer limits have readers of their own. ParseCommandLine works on a string
 * alone and needs no workspace.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "telvari/commandline.h"
#include "telvari/settings.h"
#include "testsupport/workspace.h"

namespace {

using telvari::ParseCommandLine;

TEST(PortSettingsTest, DefaultsWithoutTelvariIni) {
  testsupport::ScopedWorkspace workspace;
  const telvari::PortSettings port = telvari::ReadPortSettings();
  EXPECT_EQ(port.deviceName, "COM1");
  EXPECT_FALSE(port.open);
  const DCB& dcb = port.dcb;
  EXPECT_EQ(dcb.BaudRate, CBR_19200);
  EXPECT_EQ(dcb.ByteSize, 8);
  EXPECT_EQ(dcb.Parity, NOPARITY);
  EXPECT_EQ(dcb.StopBits, ONESTOPBIT);
  EXPECT_TRUE(dcb.fBinary);
  // RTS/CTS handshaking is on by default. The XON and XOFF characters and limits below are filled
  // in even though fOutX and fInX are off.
  EXPECT_TRUE(dcb.fOutxCtsFlow);
  EXPECT_TRUE(dcb.fRtsflow);
  EXPECT_FALSE(dcb.fOutX || dcb.fInX || dcb.fDtrflow || dcb.fOutxDsrFlow || dcb.fParity);
  EXPECT_FALSE(dcb.fRtsDisable || dcb.fDtrDisable || dcb.fPeChar || dcb.fNull || dcb.fChEvt);
  EXPECT_EQ(dcb.XonChar, 17);
  EXPECT_EQ(dcb.XoffChar, 19);
  EXPECT_EQ(dcb.XonLim, 100u);
  EXPECT_EQ(dcb.XoffLim, 900u);
  EXPECT_EQ(telvari::ReadMacroDelay(), 2);
  EXPECT_EQ(telvari::ReadDownloadDirectory(), ".");
  EXPECT_EQ(telvari::ReadStartMacro(), "login.tmk");
  EXPECT_EQ(telvari::ReadEndMacro(), "logout.wsm");
}

TEST(PortSettingsTest, EveryKeyIsRead) {
  testsupport::ScopedWorkspace workspace;
  // The lower-case [config] and port arrive only if names are matched without regard to case.
  // Speed is an index into the speed table, whereas Parity and StopBits go into the DCB as
  // numbers: 2 is EVENPARITY and 2 is TWOSTOPBITS.
  testsupport::writeFile(workspace.windir() / "TELVARI.INI",
                         "[config]\nport=/dev/ttyUSB0\nSpeed=10\nDatabits=7\nParity=2\nStopBits=2\n"
                         "RlsTimeout=10\nCtsTimeout=20\nDsrTimeout=30\nfRtsDisable=1\nfParity=1\n"
                         "OutxCtsFlow=0\nOutxDsrFlow=1\nfDtrDisable=1\nfOutX=1\nfInx=1\nfDtrFlow=1\n"
                         "fRtsflow=0\nMacroDelay=5\nHakemisto=C:\\PILVI\\SAAPUNUT\n"
                         "[AutoLogin]\nStart=alku.tmk\nEnd=loppu.wsm\n");
  const telvari::PortSettings port = telvari::ReadPortSettings();
  EXPECT_EQ(port.deviceName, "/dev/ttyUSB0");
  const DCB& dcb = port.dcb;
  EXPECT_EQ(dcb.BaudRate, CBR_56000);
  EXPECT_EQ(dcb.ByteSize, 7);
  EXPECT_EQ(dcb.Parity, EVENPARITY);
  EXPECT_EQ(dcb.StopBits, TWOSTOPBITS);
  EXPECT_EQ(dcb.RlsTimeout, 10u);
  EXPECT_EQ(dcb.CtsTimeout, 20u);
  EXPECT_EQ(dcb.DsrTimeout, 30u);
  EXPECT_TRUE(dcb.fRtsDisable && dcb.fParity && dcb.fOutxDsrFlow && dcb.fDtrDisable);
  EXPECT_TRUE(dcb.fOutX && dcb.fInX && dcb.fDtrflow);
  EXPECT_FALSE(dcb.fOutxCtsFlow || dcb.fRtsflow);
  EXPECT_EQ(telvari::ReadMacroDelay(), 5);
  // Backslashes come back as slashes, and a path that is not on disk is still returned as the file
  // spells it.
  EXPECT_EQ(telvari::ReadDownloadDirectory(), "C:/PILVI/SAAPUNUT");
  EXPECT_EQ(telvari::ReadStartMacro(), "alku.tmk");
  EXPECT_EQ(telvari::ReadEndMacro(), "loppu.wsm");
}

TEST(PortSettingsTest, SpeedIndexOutsideTheTableLeavesNoSpeed) {
  testsupport::ScopedWorkspace workspace;
  testsupport::writeFile(workspace.windir() / "TELVARI.INI", "[Config]\nSpeed=13\n");
  // An index past the table gives speed 0, unlike a missing Speed key, which gives 19200.
  EXPECT_EQ(telvari::ReadPortSettings().dcb.BaudRate, 0u);
  EXPECT_EQ(telvari::SpeedIndexOf(CBR_56000), 10);
  EXPECT_EQ(telvari::kSpeedTable[10].label, std::string("57600"));
}

// An installation copied from a system that ignores case: the download directory on disk in
// other capitals is the one meant, as the main program, which files from it, finds it.
TEST(PortSettingsTest, TheDownloadDirectoryIsFoundInAnotherCase) {
  testsupport::ScopedWorkspace workspace;
  std::filesystem::create_directories(workspace.cwd() / "pilvi" / "siirto");
  testsupport::writeFile(workspace.windir() / "TELVARI.INI",
                         "[Config]\nHakemisto=" + (workspace.cwd() / "PILVI" / "SIIRTO").string() + "\n");
  EXPECT_EQ(telvari::ReadDownloadDirectory(), (workspace.cwd() / "pilvi" / "siirto").string());
  // A relative directory stays relative in the result. The second read must see the rewritten
  // file, so the first answer cannot be kept.
  testsupport::writeFile(workspace.windir() / "TELVARI.INI", "[Config]\nHakemisto=Pilvi\\Siirto\n");
  EXPECT_EQ(telvari::ReadDownloadDirectory(), "pilvi/siirto");
}

// The time bound by default lets one file of the largest size cross at the port's speed, and
// never ends a transfer within the protocol's own waits.
TEST(PortSettingsTest, TransferLimits) {
  struct Case {
    const char* config;
    std::uint64_t maxFileBytes;
    long long maxSeconds;
  };
  // The default bound is size * 100 / 7 / speed in whole seconds: 67108864 bytes give 49932 s at
  // 19200 and 16644 s at 57600. The product 6710886400 needs more than 32 bits, hence the ll.
  // MaxFileSize counts units of 1024 bytes. A small limit still gets 600 s, but an explicit
  // TransferTimeout=90 is taken as it is. Zero, negative and out-of-table values fall back to the
  // defaults.
  const Case cases[] = {
      {"", 64ull << 20, (64ll << 20) * 100 / 7 / 19200},  // about 14 hours
      {"Speed=10\n", 64ull << 20, (64ll << 20) * 100 / 7 / 57600},
      {"MaxFileSize=100\nSpeed=12\n", 100 * 1024, 600},
      {"MaxFileSize=1024\nTransferTimeout=90\n", 1 << 20, 90},
      {"MaxFileSize=0\nTransferTimeout=-5\nSpeed=99\n", 64ull << 20, (64ll << 20) * 100 / 7 / 19200},
  };
  for (const Case& c : cases) {
    testsupport::ScopedWorkspace workspace;
    testsupport::writeFile(workspace.windir() / "TELVARI.INI", std::string("[Config]\n") + c.config);
    const telvari::TransferLimits limits = telvari::ReadTransferLimits();
    EXPECT_EQ(limits.maxFileBytes, c.maxFileBytes) << c.config;
    EXPECT_EQ(limits.maxDuration.count(), c.maxSeconds) << c.config;
  }
}

TEST(CommandLineTest, MacroOptionOrAutomaticMode) {
  struct Case {
    const char* line;
    bool autoMode;
    const char* macro;
  };
  // Only a line that starts with -m turns automatic mode off. The macro name may follow a space
  // and ends at the next one; a bare -m gives no macro and no automatic mode.
  const Case cases[] = {
      {"-mtest.tmk", false, "test.tmk"},
      {"-mhaku.tmk extra words", false, "haku.tmk"},
      {"-m", false, ""},
      {"-m haku.tmk", false, "haku.tmk"},
      {"", true, ""},
      {"something", true, ""},
      {"-x", true, ""},
  };
  for (const Case& c : cases) {
    const telvari::StartupCommand command = ParseCommandLine(c.line);
    EXPECT_EQ(command.autoMode, c.autoMode) << c.line;
    EXPECT_EQ(command.macroName, c.macro) << c.line;
  }
}

}  // namespace
