/*
 * Checks how modules are found, counted and released, and how their strings are read, using a
 * small fixture library. SetUp passes the library's folder and a log file through the environment;
 * the library's entry points write to that log and calls() reads it back. Tests release what they
 * load, since a reference left over would keep the library in the process and LIBMAIN would not
 * run again.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/modules.h"
#include "platform/core/stringtable.h"
#include "testsupport/workspace.h"

namespace {

class ModulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("PILVIKKO_PROGRAM_DIR", PLATFORM_FIXTURE_DIR, 1);
    setenv("FIXTURE_LOG", (workspace.root() / "calls.log").c_str(), 1);
  }
  std::string calls() const { return testsupport::readFile(workspace.root() / "calls.log"); }

  testsupport::ScopedWorkspace workspace;
};

TEST_F(ModulesTest, DosNamesResolveInTheProgramDirectoryWithoutRegardToCase) {
  for (const char* name : {"FIXTUREMODULE.DLL", "fixturemodule.dll", "FixtureModule",
                           "fixturemodule.so"}) {
    HINSTANCE module = LoadLibrary(name);
    // Values up to the limit are error codes returned in place of a handle.
    EXPECT_GT(module, HANDLE_ERROR_LIMIT) << name;
    EXPECT_EQ(std::filesystem::path(GetModuleFileName(module)).filename(), "fixturemodule.so");
    FreeLibrary(module);
  }
}

TEST_F(ModulesTest, FailuresGiveWindowsErrorCodes) {
  EXPECT_EQ(LoadLibrary("PIX.DLL"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(LoadLibrary(nullptr), ERROR_FILE_NOT_FOUND);
  const auto notALibrary = workspace.cwd() / "broken.so";
  testsupport::writeFile(notALibrary, "this is no shared object");
  // The file exists but cannot be loaded, which gives another code than a name not found.
  EXPECT_EQ(LoadLibrary(notALibrary.c_str()), ERROR_INVALID_EXE);
}

TEST_F(ModulesTest, LibMainRunsOnFirstLoadAndWepWhenTheLastReferenceGoes) {
  HINSTANCE first = LoadLibrary("FIXTUREMODULE.DLL");
  HINSTANCE second = LoadLibrary("fixturemodule.dll");
  EXPECT_EQ(first, second);
  EXPECT_EQ(calls(), "LIBMAIN\n");
  FreeLibrary(second);
  EXPECT_EQ(calls(), "LIBMAIN\n");
  FreeLibrary(first);
  EXPECT_EQ(calls(), "LIBMAIN\nWEP\n");
  // After the last release the old handle yields no function and no file name.
  EXPECT_EQ(GetProcAddress(first, "WEP"), nullptr);
  EXPECT_EQ(GetModuleFileName(first), "");
}

TEST_F(ModulesTest, LoadStringCopiesWholeCharactersAndReportsAbsentNumbers) {
  HINSTANCE module = LoadLibrary("FIXTUREMODULE.DLL");
  char buffer[255];
  EXPECT_EQ(LoadString(module, 10, buffer, sizeof buffer), 3);
  EXPECT_STREQ(buffer, "ten");
  // Eleven ASCII bytes and two letters of two bytes each make 15.
  EXPECT_EQ(LoadString(module, 11, buffer, sizeof buffer), 15);
  EXPECT_STREQ(buffer, "yksitoista äö");
  // 14 bytes fit, but the last one would cut "ö" in half.
  EXPECT_EQ(LoadString(module, 11, buffer, 15), 13);
  EXPECT_STREQ(buffer, "yksitoista ä");
  // Absent numbers give 0, below, between or above those present.
  EXPECT_EQ(LoadString(module, 12, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(module, 9, buffer, sizeof buffer), 0);
  EXPECT_EQ(LoadString(module, 21, buffer, sizeof buffer), 0);
  FreeLibrary(module);
}

}  // namespace
