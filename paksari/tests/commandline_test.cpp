/*
 * Checks how argument words become options, an archive name and a target directory, and which
 * words yield no command line at all. The first table compares every parsed field; the second only
 * expects an empty result.
 */
#include "paksari/commandline.h"

#include <gtest/gtest.h>

namespace paksari {
namespace {

TEST(ParseCommandLineTest, OptionsArchiveAndTarget) {
  struct Case {
    std::vector<std::string> words;
    bool listOnly;
    bool deleteArchive;
    const char* archive;
    const char* target;
  };
  // Options end at the first word that is not one, so the "-v" after "out" does not switch on
  // listing, and "extra" is ignored too. Repeated letters do no harm, a lone "-" sets nothing, and
  // a missing target becomes ".".
  const Case cases[] = {
      {{"A.ARC"}, false, false, "A.ARC", "."},
      {{"A.ARC", "KUVAT"}, false, false, "A.ARC", "KUVAT"},
      {{"-v", "A.ARC"}, true, false, "A.ARC", "."},
      {{"-vd", "A.ARC", "out"}, true, true, "A.ARC", "out"},
      {{"-d", "-v", "-dd", "A.ARC"}, true, true, "A.ARC", "."},
      {{"-", "A.ARC"}, false, false, "A.ARC", "."},
      {{"-d", "A.ARC", "out", "-v", "extra"}, false, true, "A.ARC", "out"},
  };
  for (const Case& c : cases) {
    const auto line = ParseCommandLine(c.words);
    ASSERT_TRUE(line.has_value()) << c.archive;
    EXPECT_EQ(line->listOnly, c.listOnly) << c.words[0];
    EXPECT_EQ(line->deleteArchive, c.deleteArchive) << c.words[0];
    EXPECT_EQ(line->archive, c.archive) << c.words[0];
    EXPECT_EQ(line->targetDirectory, c.target) << c.words[0];
  }
}

TEST(ParseCommandLineTest, UnknownLettersOrNoArchiveAskForUsage) {
  // Letters are case-sensitive, one unknown letter spoils a whole group such as "-vx", and "--" is
  // no end-of-options mark.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"-v"}, {"-vd"}, {"-x", "A.ARC"}, {"-vx", "A.ARC"}, {"-V", "A.ARC"}, {"--", "A.ARC"},
  };
  for (const auto& words : cases) EXPECT_FALSE(ParseCommandLine(words).has_value()) << words.size();
}

}  // namespace
}  // namespace paksari
