// --help and --version of every program and tool, run as real processes: the help is Finnish
// and names the exit statuses, the version is the package's, and any other word that starts
// with "--" is refused with the program's usage status instead of being taken for a series, a
// macro or a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <utility>

#include "testsupport/programrun.h"
#include "testsupport/workspace.h"

namespace {

struct ProgramCase {
  const char* name{""};
  int unknownOptionStatus{0};
};

void PrintTo(const ProgramCase& program, std::ostream* out) { *out << program.name; }

constexpr ProgramCase kPrograms[] = {
    {"orviko", 64},    {"telvari", 64},       {"kivaro", 64},    {"paksari", 1},  {"readimage", 1},
    {"jpgconv", 1},    {"servicesim", 2},     {"notifyarrival", 2}, {"demodata", 2},   {"verkkohaku", 64},
};

class CommandLineTest : public ::testing::TestWithParam<ProgramCase> {
 protected:
  testsupport::ProgramRun run(const std::string& word) {
    return testsupport::RunProgram({std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/" + GetParam().name, word},
                                   workspace.root());
  }

  testsupport::ScopedWorkspace workspace;
};

TEST_P(CommandLineTest, HelpIsFinnishWithTheExitStatuses) {
  const testsupport::ProgramRun help = run("--help");
  ASSERT_EQ(help.status, 0) << help.err;
  EXPECT_TRUE(help.out.starts_with(std::string("Käyttö: ") + GetParam().name)) << help.out;
  EXPECT_NE(help.out.find("--version"), std::string::npos);
  const std::size_t statuses = help.out.find("Paluuarvot:");
  ASSERT_NE(statuses, std::string::npos) << help.out;
  EXPECT_NE(help.out.find("  " + std::to_string(GetParam().unknownOptionStatus) + " ", statuses), std::string::npos)
      << "the usage status is among the exit statuses";
}

TEST_P(CommandLineTest, VersionIsThePackages) {
  const testsupport::ProgramRun version = run("--version");
  ASSERT_EQ(version.status, 0) << version.err;
  EXPECT_TRUE(version.out.starts_with(std::string(GetParam().name) + " (Pilvikko) " PILVIKKO_VERSION "\n"))
      << version.out;
  EXPECT_NE(version.out.find("GPL-3.0-or-later"), std::string::npos);
}

// orviko names the file version of the text library it loads, or that there is none to load.
TEST(OrvikoVersionTest, NamesItsTextLibrarysFileVersion) {
  testsupport::ScopedWorkspace workspace;
  const std::string orviko = std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/orviko";
  const testsupport::ProgramRun version = testsupport::RunProgram({orviko, "--version"}, workspace.root());
  EXPECT_TRUE(version.out.starts_with("orviko (Pilvikko) " PILVIKKO_VERSION "\nlauseko.so 1.2.1995.1030\n"))
      << version.out;
  const std::filesystem::path empty = workspace.root() / "programs";
  std::filesystem::create_directories(empty);
  setenv("PILVIKKO_PROGRAM_DIR", empty.c_str(), 1);
  const testsupport::ProgramRun missing = testsupport::RunProgram({orviko, "--version"}, workspace.root());
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_TESTS, 1);
  EXPECT_EQ(missing.status, 0);
  EXPECT_NE(missing.out.find("\ntekstikirjasto puuttuu\n"), std::string::npos) << missing.out;
}

TEST_P(CommandLineTest, AnUnknownDoubleDashWordIsRefused) {
  const testsupport::ProgramRun refused = run("--SAT");
  ASSERT_EQ(refused.status, GetParam().unknownOptionStatus) << refused.err;
  EXPECT_NE(refused.err.find("--SAT"), std::string::npos) << refused.err;
  EXPECT_EQ(refused.out, "");
}

// What a user looks up in a help and the program offers: every form of the line, every log.
TEST(CommandHelpTest, NamesEveryFormAndFileTheProgramTakes) {
  const std::pair<const char*, const char*> named[] = {
      {"telvari", "tcp:OSOITE:PORTTI"}, {"telvari", "telnet:OSOITE:PORTTI"}, {"telvari", "/dev/ttyUSB0"},
      {"readimage", "GIFPIX.ERR"},      {"readimage", "BMPPIX.ERR"},          {"readimage", "JPG2BMP.ERR"},
      {"readimage", "PNGPIX.ERR"},     {"verkkohaku", "VERKKO.INI"},          {"verkkohaku", "VERKKOHAKU.LOG"},
      {"verkkohaku", "VERKKOHAKU.TIL"},
  };
  testsupport::ScopedWorkspace workspace;
  for (const auto& [program, text] : named) {
    const testsupport::ProgramRun help =
        testsupport::RunProgram({std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/" + program, "--help"}, workspace.root());
    EXPECT_NE(help.out.find(text), std::string::npos) << program << " --help names no " << text << ":\n" << help.out;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryProgram, CommandLineTest, ::testing::ValuesIn(kPrograms),
                         [](const auto& program) { return std::string(program.param.name); });

}  // namespace
