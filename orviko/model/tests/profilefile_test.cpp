// ORVIKO.INI and product files through ProfileFile: defaults, limits, file names, key walks,
// damaged files, and the byte-exact removal of a section.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/tests/configfixture.h"

namespace {

namespace fs = std::filesystem;
namespace pn = profilename;
using configtest::ConfigTest;
using testsupport::readFile;
using testsupport::writeFile;

using ConfigFileTest = ConfigTest;

TEST_F(ConfigFileTest, WithoutAFileEveryKeyReadsItsDefault) {
  const ProfileFile ini;
  EXPECT_STREQ(ini.GetText(pn::kSettings, pn::kPresentation, "Rajoitettu").Text(), "Rajoitettu");
  EXPECT_EQ(ini.GetInt(pn::kCatalogue, pn::kCatalogueCount, 0), 0);
  EXPECT_EQ(ini.GetInt(pn::kSettings, pn::kImageLimit, 100), 100);
  // Reading must not create the file. A lookup that wrote its default back would pass the checks
  // above and fail here.
  EXPECT_FALSE(fs::exists(configPath()));
}

TEST_F(ConfigFileTest, NamesComeFromTheStringTable) {
  const ProfileFile ini;
  ASSERT_TRUE(ini.PutText(pn::kSettings, pn::kImageLimit, "25"));
  ASSERT_TRUE(ini.PutInt(pn::kCatalogue, pn::kCatalogueCount, -3));
  EXPECT_EQ(config(), "[Asetukset]\nKuvamäärä=25\n[Sarjat]\nLkm=-3\n");
  // Section and key are found in another letter case, Ä and ä included, so the comparison cannot
  // stop at the ASCII letters.
  EXPECT_EQ(ini.GetInt("asetukset", "KUVAMÄÄRÄ", 0), 25);
  EXPECT_EQ(ini.GetInt(pn::kCatalogue, pn::kCatalogueCount, 0), -3);
}

TEST_F(ConfigFileTest, ValuesAreCutTo254Characters) {
  const std::string longValue(300, 'v');
  // 253 letters and two more make 255 characters but 257 bytes, as ä and ö take two bytes each in
  // UTF-8. Cut to 254 characters this leaves 255 bytes; a cut at 254 bytes would split the ä.
  const std::string finnish = std::string(253, 'a') + "äö";
  writeConfig("[Sarja.SAT]\nKuvaus=" + longValue + "\nPohja=" + finnish + "\n");
  const ProfileFile ini;
  EXPECT_EQ(std::string(ini.GetText("Sarja.SAT", pn::kSeriesDescription, "").Text()),
            longValue.substr(0, 254));
  // Characters, not bytes: "ä" is kept whole and "ö" is the 255th character.
  EXPECT_EQ(std::string(ini.GetText("Sarja.SAT", pn::kSeriesBackground, "").Text()),
            std::string(253, 'a') + "ä");
}

TEST_F(ConfigFileTest, IntegersAreSigned16Bit) {
  // The low 16 bits count and the top one is the sign: 70000 - 65536 = 4464, and 32768 becomes
  // -32768. Digits are read up to the first other character, so abc gives 0, while an empty value
  // gives the default 77.
  const std::pair<const char*, int> cases[] = {
      {"1000", 1000}, {"-5", -5}, {"32767", 32767}, {"32768", -32768}, {"70000", 4464},
      {"12abc", 12},  {"abc", 0}, {"", 77},
  };
  for (const auto& [stored, expected] : cases) {
    writeConfig(std::string("[Sarja.SAT]\nViive=") + stored + "\n");
    EXPECT_EQ(ProfileFile().GetInt("Sarja.SAT", pn::kSeriesInterval, 77), expected) << stored;
  }
}

TEST_F(ConfigFileTest, FileNamesResolve) {
  // The same name stands in both directories with different values, so the value read tells which
  // file was opened: a bare name goes to the Windows directory, a name with a directory part to
  // the working directory.
  writeFile(workspace_.cwd() / "A.INI", "[Tuote]\nTuote=CWD\n");
  writeFile(workspace_.windir() / "A.INI", "[Tuote]\nTuote=WINDIR\n");
  fs::create_directories(workspace_.cwd() / "LUETTELO");
  writeFile(workspace_.cwd() / "LUETTELO/r", "[Tuote]\nTuote=PATH\n");
  const std::pair<const char*, const char*> cases[] = {
      {".\\A.INI", "CWD"},
      {"./A.INI", "CWD"},
      {"A.INI", "WINDIR"},
      {".\\LUETTELO\\R", "PATH"},  // found in another letter case
      {"LUETTELO/r", "PATH"},
  };
  for (const auto& [name, expected] : cases) {
    EXPECT_STREQ(ProfileFile(name).GetText(pn::kProduct, pn::kProductSeries, "").Text(), expected)
        << name;
  }
  const std::string absolute = (workspace_.cwd() / "A.INI").string();
  EXPECT_STREQ(ProfileFile(absolute).GetText(pn::kProduct, pn::kProductSeries, "").Text(), "CWD");
}

TEST_F(ConfigFileTest, KeyWalkGoesThroughTheSectionInFileOrder) {
  std::string file = "[Osiot]\n1=Sarja.SAT\n2=Hakemisto.S\n[Sarja.SAT]\n";
  std::vector<std::string> expected;
  // A key list far beyond the 2047 characters of a fixed buffer.
  for (int i = 0; i < 400; ++i) {
    // Avain0 to Avain399 come to 10 * 6 + 90 * 7 + 300 * 8 = 3090 characters, before any
    // separators.
    expected.push_back("Avain" + std::to_string(i));
    file += expected.back() + "=" + std::to_string(i) + "\n";
  }
  file += "[Muu]\nX=1\n";
  writeFile(workspace_.cwd() / "TUOTE.INI", file);

  ProfileFile product(".\\TUOTE.INI");
  std::vector<std::string> walked;
  // FirstKey chooses the section and NextKey goes on from there, so the place is kept in the
  // ProfileFile object. An empty text ends the walk.
  for (ResString key = product.FirstKey("Sarja.SAT"); *key.Text(); key = product.NextKey()) {
    walked.push_back(key.Text());
  }
  EXPECT_EQ(walked, expected);
  EXPECT_STREQ(product.NextKey().Text(), "");  // stays at the end
  EXPECT_STREQ(product.FirstKey("Puuttuu").Text(), "");
}

TEST_F(ConfigFileTest, DamagedFilesReadAsDefaults) {
  // The length is given because the bytes begin with a NUL, at which a plain C string would end.
  const std::string binary("\x00\x01\xff\xfe[\x00]\x1b\n=\n[[[\n", 14);
  const std::vector<std::string> files = {
      binary,
      "[Sarjat]\nLkm=" + std::string(2'000'000, '9'),
      "[Sarjat]\n" + std::string(1'000'000, 'x') + "\nLkm=2\n",
      "[Sarjat]\nLkm=2\n[Sarjat]\nLkm=5\nSarja1=LATER\n",
  };
  // A missing section gives the default 0. Sixteen or more nines have their low 16 bits all set,
  // since 10^16 is a multiple of 65536, and that reads as -1. An overlong line does not hide the
  // key after it, and of two sections with one name the first is used.
  const int expectedCount[] = {0, -1, 2, 2};
  for (std::size_t i = 0; i < files.size(); ++i) {
    writeConfig(files[i]);
    ProfileFile ini;
    EXPECT_EQ(ini.GetInt(pn::kCatalogue, pn::kCatalogueCount, 0), expectedCount[i]) << i;
    EXPECT_STREQ(ini.GetText(pn::kCatalogue, "Sarja1", "").Text(), "") << i;
    EXPECT_STREQ(ini.FirstKey("Puuttuu").Text(), "") << i;
  }
}

struct DeleteCase {
  const char* what;
  const char* before;
  const char* section;
  const char* after;
};

// A section runs to the next complete header, blank lines included: in the first case the empty
// line after Satelliitti goes too.
constexpr DeleteCase kDeleteCases[] = {
    {"the section only, its name as a prefix of another kept",
     "; alku\n[Sarjat]\nLkm=2\n[Sarja.SAT]\nKuvaus=Satelliitti\n\n[Sarja.SAT2]\nKuvaus=Toinen\n",
     "[Sarja.SAT]", "; alku\n[Sarjat]\nLkm=2\n[Sarja.SAT2]\nKuvaus=Toinen\n"},
    {"a section whose name the deleted one starts with is kept",
     "[Sarja.S]\nA=1\n[Sarja.SAT]\nB=2\n[Muu]\nC=3", "[Sarja.S]",
     "[Sarja.SAT]\nB=2\n[Muu]\nC=3"},
    {"a missing section changes nothing", "[Sarjat]\r\nLkm=1\r\n", "[Sarja.X]",
     "[Sarjat]\r\nLkm=1\r\n"},
    {"the name is compared with case", "[sarja.sat]\nA=1\n", "[Sarja.SAT]", "[sarja.sat]\nA=1\n"},
    {"CRLF lines and a last header without a line end",
     "[A]\r\nx=1\r\n[Sarja.SAT]\r\ny=2\r\n[B]", "[Sarja.SAT]", "[A]\r\nx=1\r\n[B]"},
    {"a header with text after the bracket, and duplicates",
     "[Sarja.SAT] ; vanha\nA=1\n[Keep]\nK=1\n[Sarja.SAT]\nB=2\n", "[Sarja.SAT]",
     "[Keep]\nK=1\n"},
    {"a cut header inside the section does not end it",
     "[Sarja.SAT]\n[Sarja\nA=1\n[Next]\nN=1\n", "[Sarja.SAT]", "[Next]\nN=1\n"},
    {"lines before the first header stay", "top=1\n[Sarja.SAT]\nA=1\n", "[Sarja.SAT]",
     "top=1\n"},
    {"a name that is not bracketed removes nothing", "[Sarja.SAT]\nA=1\n", "Sarja.SAT",
     "[Sarja.SAT]\nA=1\n"},
};

TEST_F(ConfigFileTest, DeleteSectionKeepsEveryOtherByte) {
  for (const DeleteCase& c : kDeleteCases) {
    writeConfig(c.before);
    ProfileFile::DeleteSection(c.section);
    EXPECT_EQ(config(), c.after) << c.what;
  }
}

TEST_F(ConfigFileTest, DeleteSectionOfALargeFileAndOfNoFile) {
  ProfileFile::DeleteSection("[Sarja.SAT]");
  EXPECT_FALSE(fs::exists(configPath()));

  std::string before;
  std::string after;
  for (int i = 0; i < 3000; ++i) {
    // Each section takes 58 bytes plus the digits of its number, 184890 bytes in all. S1, S15 and
    // S150 are beginnings of the name S1500 and have to stay.
    const std::string section = "[Sarja.S" + std::to_string(i) + "]\nKuvaus=" +
                                std::string(40, 'k') + "\n";
    before += section;
    if (i != 1500) after += section;
  }
  ASSERT_GT(before.size(), 64000u);
  writeConfig(before);
  ProfileFile::DeleteSection("[Sarja.S1500]");
  EXPECT_EQ(config(), after);
}

TEST_F(ConfigFileTest, DeleteSectionInAWindows1252File) {
  // C4 and E4 are Ä and ä in Windows-1252, one byte each, while the name given below is UTF-8 with
  // two bytes a letter. They have to be compared as characters; a comparison of bytes would leave
  // the section in place.
  writeConfig("[Sarja.S\xc4\xc4]\nKuvaus=S\xe4\xe4\n[Muu]\nA=1\n");
  ProfileFile::DeleteSection("[Sarja.SÄÄ]");
  EXPECT_EQ(config(), "[Muu]\nA=1\n");
}

}  // namespace
