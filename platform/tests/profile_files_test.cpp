// The profile functions on real files: encodings, line endings, permissions, concurrent
// writers, the cache, and damaged or unusual files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/profile.h"
#include "platform/core/textcodec.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::ScopedWorkspace;
using testsupport::writeFile;

// The path has a folder part, so it is used as it stands and not looked up in the Windows
// directory like a bare name.
std::string fileIn(const ScopedWorkspace& workspace, const char* name = "test.ini") {
  return (workspace.cwd() / name).string();
}

// The default text occurs in none of the test files, so getting it back means that the section,
// the key or the file was not found.
std::string lookup(const std::string& section, const std::string& key, const std::string& file) {
  return platform::ProfileString(section, key, "<default>", file);
}

// A writer in a child process that calls `write` with 0, 1, 2, ... without end, killed
// `afterFirst` microseconds after its first write (or at once): the kill lands wherever its
// loop happens to be.
void killWriterOnceItWrote(useconds_t afterFirst, const std::function<void(int)>& write) {
  int started[2];
  ASSERT_EQ(::pipe(started), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    for (int i = 0;; ++i) {
      write(i);
      if (i == 0) (void)!::write(started[1], "w", 1);
    }
  }
  char byte = 0;
  ASSERT_EQ(::read(started[0], &byte, 1), 1);
  if (afterFirst > 0) ::usleep(afterFirst);
  ::kill(writer, SIGKILL);
  ASSERT_EQ(::waitpid(writer, nullptr, 0), writer);
  ::close(started[0]);
  ::close(started[1]);
}

// A function with a return value cannot use a fatal assertion, so a failed stat is recorded and
// the caller gets a zeroed structure.
struct stat statOf(const std::string& path) {
  struct stat info {};
  EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
  return info;
}

TEST(ProfileNamesTest, AccentedLatinLettersMatchWithoutRegardToCase) {
  struct Case {
    const char* inFile;
    const char* asked;
    bool matches;
  };
  // × and ÷ lie 0x20 apart just like Ä and ä, so folding by that distance alone would join them. Ÿ
  // is not at that distance from ÿ and stays apart, ß is not widened to two letters, and ä does
  // not match a plain a.
  const Case cases[] = {
      {"Kuvamäärä", "KUVAMÄÄRÄ", true}, {"VainNäyttö", "vainnäyttö", true},
      {"Å", "å", true},                 {"é", "É", true},
      {"Þ", "þ", true},                 {"×", "÷", false},  // signs, not letters
      {"ÿ", "Ÿ", false},                {"ß", "SS", false},
      {"Säilytä", "Sailyta", false},
  };
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  for (const Case& c : cases) {
    writeFile(file, std::string("[") + c.inFile + "]\n" + c.inFile + "=found\n");
    const std::string expected = c.matches ? "found" : "<default>";
    // One name serves as section and as key. Each lookup varies the case of one and spells the
    // other exactly, so a failure tells which comparison went wrong.
    EXPECT_EQ(lookup(c.asked, c.inFile, file), expected) << "section " << c.inFile;
    EXPECT_EQ(lookup(c.inFile, c.asked, file), expected) << "key " << c.inFile;
  }
}

TEST(ProfileEncodingTest, Windows1252FileIsReadAndKeptByteForByte) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  // Here ä is the single byte E4, which is not valid UTF-8 in this place, while the callers below
  // ask in UTF-8. Names must therefore be compared after decoding, not byte by byte.
  const std::string legacy = "[Asetukset]\r\nKuvam\xE4\xE4r\xE4=5\r\nAloitus=S\xC4T \x80\r\n";
  writeFile(file, legacy);

  EXPECT_EQ(GetPrivateProfileInt("Asetukset", "KUVAMÄÄRÄ", 100, file.c_str()), 5u);
  EXPECT_EQ(lookup("asetukset", "Aloitus", file), "SÄT €");

  // Writing what is there already changes nothing, not even the encoding.
  EXPECT_TRUE(WritePrivateProfileString("Asetukset", "Kuvamäärä", "5", file.c_str()));
  EXPECT_EQ(readFile(file), legacy);

  // A new line is UTF-8; the lines the write does not touch stay as they were.
  EXPECT_TRUE(WritePrivateProfileString("Asetukset", "PoistaVanhat", "0", file.c_str()));
  // The new line also takes the CR LF ending of the file.
  EXPECT_EQ(readFile(file), legacy + "PoistaVanhat=0\r\n");
  EXPECT_EQ(lookup("Asetukset", "Aloitus", file), "SÄT €");

  // A changed line is written in UTF-8, its key as it was spelled.
  EXPECT_TRUE(WritePrivateProfileString("Asetukset", "KUVAMÄÄRÄ", "6", file.c_str()));
  // The key was asked for in capitals but keeps the spelling of the file. Aloitus still has its
  // old bytes, so the file now holds both encodings.
  EXPECT_EQ(readFile(file),
            "[Asetukset]\r\nKuvamäärä=6\r\nAloitus=S\xC4T \x80\r\nPoistaVanhat=0\r\n");
}

// One stray byte in a UTF-8 file (a value pasted from an old file, say) is read as
// Windows-1252 on its own line; every other line keeps its UTF-8 reading, and writes in
// either encoding leave the untouched lines byte for byte.
TEST(ProfileEncodingTest, MixedEncodingsRoundTripLineByLine) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  const std::string before =
      "[Tietoliikenne]\nKäyttäjä=möttönen\nSalasana=p\xE4\xE4sy\n[Sarja.SÄÄ]\nKuvaus=Sää\n";
  writeFile(file, before);
  EXPECT_EQ(lookup("Tietoliikenne", "Käyttäjä", file), "möttönen");
  EXPECT_EQ(lookup("TIETOLIIKENNE", "KÄYTTÄJÄ", file), "möttönen");
  EXPECT_EQ(lookup("Tietoliikenne", "Salasana", file), "pääsy");
  EXPECT_EQ(lookup("sarja.sää", "Kuvaus", file), "Sää");

  EXPECT_TRUE(WritePrivateProfileString("Sarja.SÄÄ", "Kuvaus", "Sää tänään", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Tietoliikenne", "Param", "S:99:0", file.c_str()));
  // Param goes to the end of its own section, ahead of the next header, not to the end of the
  // file.
  EXPECT_EQ(readFile(file),
            "[Tietoliikenne]\nKäyttäjä=möttönen\nSalasana=p\xE4\xE4sy\nParam=S:99:0\n"
            "[Sarja.SÄÄ]\nKuvaus=Sää tänään\n");
  EXPECT_TRUE(WritePrivateProfileString("Tietoliikenne", "Salasana", "pääsy2", file.c_str()));
  EXPECT_EQ(readFile(file),
            "[Tietoliikenne]\nKäyttäjä=möttönen\nSalasana=pääsy2\nParam=S:99:0\n"
            "[Sarja.SÄÄ]\nKuvaus=Sää tänään\n");
  // Salasana was the one line with stray bytes, so rewriting it makes the whole file valid UTF-8.
  EXPECT_TRUE(platform::IsValidUtf8(readFile(file)));
}

TEST(ProfileEncodingTest, CallerTextInWindows1252IsStoredAsUtf8) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  // Neither byte is valid UTF-8 where it stands, so the caller's text is taken as Windows-1252 and
  // converted. The file does not exist yet; the write makes it, with plain LF endings.
  EXPECT_TRUE(WritePrivateProfileString("S\xE4", "k", "\xF6ljy", file.c_str()));
  EXPECT_EQ(readFile(file), "[Sä]\nk=öljy\n");
}

TEST(ProfileWriteTest, KeepsEveryByteOutsideTheChangedLine) {
  struct Case {
    const char* before;
    const char* section;
    const char* key;
    // Null removes the key, and with a null key as well it removes the whole section.
    const char* value;
    const char* after;
  };
  // A new key goes after the last line of its section that is not blank, so the blank line before
  // the next header stays a separator. A last line without an ending gets one before anything
  // follows it. Removing section B takes its header, its key and the blank line after them, while
  // the blank line before it belongs to A and stays.
  const Case cases[] = {
      {"[A]\r\na=1\r\n", "A", "k", "v", "[A]\r\na=1\r\nk=v\r\n"},
      {"[A]\na=1\n", "A", "k", "v", "[A]\na=1\nk=v\n"},
      {"[A]", "A", "k", "v", "[A]\nk=v\n"},
      {"[A]\r\na=1", "A", "k", "v", "[A]\r\na=1\r\nk=v\r\n"},
      {"[A]\na=1", "B", "k", "v", "[A]\na=1\n[B]\nk=v\n"},
      // Mixed endings: the changed line keeps its own, a new one takes the first in the file.
      {"[A]\r\na=1\nb=2\n", "A", "b", "9", "[A]\r\na=1\nb=9\n"},
      {"[A]\r\na=1\n\n[B]\n", "A", "k", "v", "[A]\r\na=1\nk=v\r\n\n[B]\n"},
      // Spacing, comments, blank lines and odd lines elsewhere stay as they were.
      {"; c\n\n[ A ]  ; x\n  a = 1 \nnoeq\n\n[B]\nb=2\n", "a", "A", "2",
       "; c\n\n[ A ]  ; x\na=2\nnoeq\n\n[B]\nb=2\n"},
      {"[A]\na=1\n\n[B]\nb=2\n\n", "B", "b", nullptr, "[A]\na=1\n\n[B]\n\n"},
      {"[A]\na=1\nb=2", "A", "b", nullptr, "[A]\na=1\n"},
      {"[A]\na=1\n\n[B]\nb=2\n\n[C]\n", "B", nullptr, nullptr, "[A]\na=1\n\n[C]\n"},
      // Lines before the first header form the section without a name.
      {"top=1\n\n[A]\n", "", "k", "v", "top=1\nk=v\n\n[A]\n"},
      {"[A]\n", "", "k", "v", "k=v\n[A]\n"},
      // A byte-order mark before the first header stays and hides nothing.
      {"\xEF\xBB\xBF[A]\r\na=1\r\n", "A", "a", "2", "\xEF\xBB\xBF[A]\r\na=2\r\n"},
  };
  // Each case has its own workspace, so neither the file nor anything remembered about it carries
  // over.
  for (const Case& c : cases) {
    ScopedWorkspace workspace;
    const std::string file = fileIn(workspace);
    writeFile(file, c.before);
    EXPECT_TRUE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str())) << c.before;
    EXPECT_EQ(readFile(file), c.after) << c.before;
  }
}

// The arguments of one write (null key: the section goes; null value: the key goes).
struct WriteArguments {
  const char* section;
  const char* key;
  const char* value;
};

TEST(ProfileWriteTest, RefusesNamesAndValuesThatWouldChangeTheFileStructure) {
  const WriteArguments cases[] = {
      {"A", "k", "v\n[Config]\nfOutX=1"}, {"A", "k", "v\r"},   {"A", "k=x", "v"},
      {"A", "[B]", "v"},                  {"A]x", "k", "v"},    {"A\nB", "k", "v"},
      {"A", "k\nj", nullptr},
  };
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  const std::string before = "[A]\nk=1\n";
  writeFile(file, before);
  for (const WriteArguments& c : cases) {
    EXPECT_FALSE(WritePrivateProfileString(c.section, c.key, c.value, file.c_str()))
        << c.section << " / " << c.key;
    EXPECT_EQ(readFile(file), before);
  }
}

TEST(ProfileWriteTest, KeepsPermissionBitsAndLeavesUnchangedFilesAlone) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  // 0604 gives others more than the group, which the usual masks do not produce, so these bits
  // must come from the old file and not from the creation of a new one.
  for (const mode_t mode : {0600, 0640, 0604}) {
    writeFile(file, "[AutoLogin]\nPassword=old\n");
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    EXPECT_TRUE(WritePrivateProfileString("AutoLogin", "Password", "new", file.c_str()));
    EXPECT_EQ(statOf(file).st_mode & 07777, mode);
    EXPECT_EQ(lookup("AutoLogin", "Password", file), "new");
  }

  // Three writes without effect follow: the value already there, a key that is absent and a
  // section that is absent. They succeed, and the same inode and modification time show that the
  // file was neither replaced nor rewritten.
  const struct stat before = statOf(file);
  EXPECT_TRUE(WritePrivateProfileString("AutoLogin", "Password", "new", file.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("AutoLogin", "Missing", nullptr, file.c_str()));
  EXPECT_TRUE(WritePrivateProfileString("Missing", nullptr, nullptr, file.c_str()));
  const struct stat after = statOf(file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  // A new file gets the user's usual bits; no temporary file stays behind.
  const mode_t oldMask = ::umask(022);
  const std::string fresh = fileIn(workspace, "fresh.ini");
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", fresh.c_str()));
  ::umask(oldMask);
  // 0666 with the mask 022 taken off is 0644.
  EXPECT_EQ(statOf(fresh).st_mode & 07777, 0644u);
  // The two entries are test.ini and fresh.ini; a lock file or temporary copy left here would
  // raise the count.
  EXPECT_EQ(std::distance(fs::directory_iterator(workspace.cwd()), fs::directory_iterator()), 2);
}

// Each write reads the whole file, changes it and stores it again. Without a lock around all of
// that, one process would store an old reading over the other's new key.
TEST(ProfileWriteTest, TwoProcessesWritingAtOnceLoseNothing) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace, "shared.ini");
  constexpr int kWrites = 200;
  pid_t writers[2];
  for (int w = 0; w < 2; ++w) {
    writers[w] = ::fork();
    ASSERT_GE(writers[w], 0);
    if (writers[w] == 0) {
      // A failed expectation in the child would not reach the parent, so the child sums up its
      // writes in its exit code.
      bool ok = true;
      const std::string prefix = w == 0 ? "a" : "b";
      for (int i = 0; i < kWrites; ++i) {
        const std::string key = prefix + std::to_string(i);
        // The call stands before "&& ok", so the remaining writes still run after one has failed.
        // As an example, i = 3 puts a3=21 or b3=21 into Odd.
        ok = WritePrivateProfileString(i % 2 ? "Odd" : "Even", key.c_str(),
                                       std::to_string(i * 7).c_str(), file.c_str()) && ok;
      }
      ::_exit(ok ? 0 : 1);
    }
  }
  // Both writers must have ended before the keys are counted, and waiting also collects their exit
  // codes.
  for (const pid_t writer : writers) {
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  for (const char* prefix : {"a", "b"}) {
    for (int i = 0; i < kWrites; ++i) {
      // All 400 keys are looked up, each in the section its number puts it in.
      EXPECT_EQ(lookup(i % 2 ? "Odd" : "Even", prefix + std::to_string(i), file),
                std::to_string(i * 7));
    }
  }
}

// Writers killed at any point of their writes, over and over, and a copy that an older
// writer left when it was killed: the next write leaves the settings file and nothing else,
// and the file is always whole.
TEST(ProfileWriteTest, KilledWritersLeaveNoCopyBehind) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[AutoLogin]\nUser=kept\nPassword=secret\n");
  writeFile(fileIn(workspace, ".test.ini.4242.17.tmp"), "[AutoLogin]\nPassword=secret\n");
  constexpr int kKills = 40;
  for (int round = 0; round < kKills; ++round) {
    killWriterOnceItWrote(0, [&file](int i) {
      const std::string value = "secret" + std::string(static_cast<std::size_t>(i % 500), 'x');
      WritePrivateProfileString("AutoLogin", "Password", value.c_str(), file.c_str());
    });
    ASSERT_EQ(lookup("AutoLogin", "User", file), "kept") << "round " << round;
    ASSERT_TRUE(lookup("AutoLogin", "Password", file).starts_with("secret")) << "round " << round;
  }
  EXPECT_TRUE(WritePrivateProfileString("AutoLogin", "Password", "new", file.c_str()));
  EXPECT_EQ(readFile(file), "[AutoLogin]\nUser=kept\nPassword=new\n");
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(workspace.cwd())) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<std::string>{"test.ini"});
}

// Several writes made as one change come out byte for byte as the same writes made one by one,
// and reach the file only at the commit; a write the single function refuses is refused here.
TEST(ProfileWritesTest, ManyWritesComeOutAsSingleWritesWouldWriteThem) {
  const WriteArguments writes[] = {
      {"Sarjat", "Lkm", "3"},          {"Sarjat", "Sarja3", "SAT"},      {"sarjat", "sarja1", "RAD"},
      {"Sarja.SAT", "Kuvaus", "Sää"},  {"Sarja.SAT", "Hakemisto", "S"},  {"Vanha", nullptr, nullptr},
      {"Sarjat", "Turha", nullptr},    {"Asetukset", "Aloitus", "SAT"},  {"Sarjat", "Sarja3", "  SAT2"},
  };
  const std::string before = "; oma\r\n[Sarjat]\r\nLkm=2\r\nSarja1=X\r\nTurha=1\r\n\r\n[Vanha]\r\nk=v\r\n"
                             "[Lopussa]\r\nl=p\xE4\xE4\r\n";
  ScopedWorkspace workspace;
  const std::string single = fileIn(workspace, "single.ini");
  const std::string together = fileIn(workspace, "together.ini");
  writeFile(single, before);
  writeFile(together, before);
  platform::ProfileWrites change(together);
  for (const WriteArguments& write : writes) {
    EXPECT_TRUE(WritePrivateProfileString(write.section, write.key, write.value, single.c_str()));
    EXPECT_TRUE(change.Write(write.section, write.key, write.value));
  }
  EXPECT_FALSE(change.Write("Sarjat", "Sarja9", "a\nb"));
  EXPECT_FALSE(change.Write("Sarjat", "a=b", "c"));
  EXPECT_FALSE(change.Write(nullptr, "k", "v"));
  change.Edit([](std::string& bytes) {
    bytes += "; loppu\r\n";
    return true;
  });
  EXPECT_EQ(readFile(together), before);
  EXPECT_EQ(lookup("Sarjat", "Lkm", together), "2");
  EXPECT_TRUE(change.Commit());
  EXPECT_EQ(readFile(together), readFile(single) + "; loppu\r\n");
  EXPECT_TRUE(change.Commit());  // spent: nothing more to write

  // A read-only file takes none of them.
  ASSERT_EQ(::chmod(together.c_str(), 0444), 0);
  const std::string kept = readFile(together);
  EXPECT_TRUE(change.Write("Sarjat", "Lkm", "9"));
  EXPECT_FALSE(change.Commit());
  EXPECT_EQ(readFile(together), kept);
}

// Writers killed at any point of a change of two keys that belong together: each kill leaves
// both keys as one change wrote them, never one of a change and the other of the one before.
TEST(ProfileWritesTest, AKilledChangeLeavesAllOrNoneOfItsWrites) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[Pari]\nA=0\nB=0\n");
  constexpr int kKills = 40;
  for (int round = 0; round < kKills; ++round) {
    killWriterOnceItWrote(static_cast<useconds_t>(round * 97 % 3000), [&file](int i) {
      platform::ProfileWrites change(file);
      change.Write("Pari", "A", std::to_string(i + 1).c_str());
      change.Write("Pari", "B", std::to_string(i + 1).c_str());
      change.Write("Pari", "C", std::string(static_cast<std::size_t>((i + 1) % 300), 'c').c_str());
      change.Commit();
    });
    ASSERT_EQ(lookup("Pari", "A", file), lookup("Pari", "B", file)) << "round " << round;
    const std::string count = lookup("Pari", "A", file);
    ASSERT_EQ(lookup("Pari", "C", file).size(), static_cast<std::size_t>(std::stoi(count) % 300)) << "round " << round;
  }
}

// As on Windows, a read-only file is not rewritten: the write fails (even as root, who could
// replace it) and the file stays as it was.
TEST(ProfileWriteTest, AReadOnlyFileIsNotRewritten) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  const std::string before = "[AutoLogin]\nPassword=old\n[Other]\nk=v\n";
  // None of these modes lets the owner write; 0500 differs by an execute bit, which must not count
  // as permission.
  for (const mode_t mode : {0400, 0444, 0500}) {
    writeFile(file, before);
    ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    // The four calls cover a changed value, a new key, a removed key and a removed section, since
    // each of them would alter the file.
    EXPECT_FALSE(WritePrivateProfileString("AutoLogin", "Password", "new", file.c_str())) << mode;
    EXPECT_FALSE(WritePrivateProfileString("AutoLogin", "Added", "x", file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("AutoLogin", "Password", nullptr, file.c_str()));
    EXPECT_FALSE(WritePrivateProfileString("Other", nullptr, nullptr, file.c_str()));
    EXPECT_EQ(readFile(file), before);
    EXPECT_EQ(statOf(file).st_mode & 07777, mode);
    EXPECT_EQ(lookup("AutoLogin", "Password", file), "old");
    // The owner must be able to write again, or writeFile could not prepare the next round.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  }
  // With write permission back the same call succeeds, so the refusal depends on the present mode
  // and is not remembered.
  EXPECT_TRUE(WritePrivateProfileString("AutoLogin", "Password", "new", file.c_str()));
  EXPECT_EQ(lookup("AutoLogin", "Password", file), "new");
}

TEST(ProfileCacheTest, SeesOutsideChangesWithinTheSameSecond) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[S]\nk=1\n");
  EXPECT_EQ(lookup("S", "k", file), "1");
  // Taken after the first lookup, so these are the times the cache has seen; the array holds
  // access time first, then modification time.
  const struct stat first = statOf(file);
  const timespec times[2] = {first.st_atim, first.st_mtim};

  // Rewritten in place with another size, the old modification time put back.
  writeFile(file, "[S]\nk=22\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  EXPECT_EQ(lookup("S", "k", file), "22");

  // Replaced by another file of the same size, the old modification time put back.
  const std::string other = fileIn(workspace, "other.ini");
  writeFile(other, "[S]\nk=33\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, other.c_str(), times, 0), 0);
  // Now size and modification time both match the last reading. The cache must notice by something
  // else, such as the inode number or the change time.
  ASSERT_EQ(::rename(other.c_str(), file.c_str()), 0);
  EXPECT_EQ(lookup("S", "k", file), "33");

  ASSERT_EQ(::unlink(file.c_str()), 0);
  // A deleted file must not be answered from the cache.
  EXPECT_EQ(lookup("S", "k", file), "<default>");
}

TEST(ProfileCacheTest, ManyFilesInTurnAllReadRight) {
  ScopedWorkspace workspace;
  // The first round writes and reads each file, the second reads without writing. Whatever the
  // cache has dropped by then must be read again, and no file may get the answer of another.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 80; ++i) {
      const std::string file = fileIn(workspace, ("f" + std::to_string(i) + ".ini").c_str());
      if (round == 0) writeFile(file, "[S]\nk=" + std::to_string(i) + "\n");
      EXPECT_EQ(lookup("S", "k", file), std::to_string(i));
    }
  }
}

TEST(ProfileCacheTest, GivesTheSameAnswersWhenSwitchedOff) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[S]\nk=1\n");
  EXPECT_EQ(lookup("S", "k", file), "1");
  // The switch holds for the whole process, so it is turned on again below for the tests that
  // follow.
  platform::SetProfileCacheEnabled(false);
  EXPECT_EQ(lookup("S", "k", file), "1");
  EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", file.c_str()));
  EXPECT_EQ(lookup("S", "k", file), "2");
  platform::SetProfileCacheEnabled(true);
  // The value was written while the cache was off; an entry kept from before would still say 1.
  EXPECT_EQ(lookup("S", "k", file), "2");
}

TEST(ProfileRobustnessTest, HugeLinesAndNulBytes) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  const std::string huge(1 << 20, 'x');
  // The last line has no ending, and a NUL byte stands inside a value.
  writeFile(file, "[S]\nbig=" + huge + "\nnul=v" + std::string(1, '\0') + "junk\nk=w");

  EXPECT_EQ(lookup("S", "big", file), huge);
  char buffer[255];
  // One of the 255 bytes is for the terminator, and the return value does not count it.
  EXPECT_EQ(GetPrivateProfileString("S", "big", "", buffer, sizeof buffer, file.c_str()), 254u);
  EXPECT_EQ(std::string(buffer), huge.substr(0, 254));
  // Reading stops at the NUL byte, but the bytes after it stay in the file, as the write below
  // shows.
  EXPECT_EQ(lookup("S", "nul", file), "v");
  EXPECT_EQ(lookup("S", "k", file), "w");
  char list[32];
  // A null key asks for the list of keys. "big", "nul" and "k" with their terminators take 4 + 4 +
  // 2 = 10 bytes; the further NUL that ends the list is not counted, which is why 11 are compared.
  EXPECT_EQ(GetPrivateProfileString("S", nullptr, "", list, sizeof list, file.c_str()), 10u);
  EXPECT_EQ(std::string(list, 11), std::string("big\0nul\0k\0\0", 11));

  EXPECT_TRUE(WritePrivateProfileString("S", "k", "z", file.c_str()));
  // The changed line was the last one without an ending and stays so.
  EXPECT_EQ(readFile(file), "[S]\nbig=" + huge + "\nnul=v" + std::string(1, '\0') + "junk\nk=z");
}

TEST(ProfileRobustnessTest, BinaryJunkNeverBreaksReadsOrWrites) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  // The fixed seed gives the same junk on each run, so a failure can be repeated.
  std::mt19937 random(1995);
  const char alphabet[] = "[]=;\"' \t\r\n\0ab\xE4\xC3\x80\xFF";
  for (int round = 0; round < 20; ++round) {
    std::string junk;
    for (int i = 0; i < 4000; ++i) {
      // About two bytes in three have any value, the rest come from characters that matter to the
      // parser or to the encodings. The size less one leaves out the literal's own terminator but
      // keeps the NUL written inside it.
      junk += random() % 3 ? static_cast<char>(random() % 256)
                           : alphabet[random() % (sizeof alphabet - 1)];
    }
    writeFile(file, junk);
    char buffer[64];
    std::vector<char> sections(1 << 16);
    const DWORD length = GetPrivateProfileString(nullptr, nullptr, "", sections.data(),
                                                 static_cast<DWORD>(sections.size()), file.c_str());
    // 4000 bytes, even at three UTF-8 bytes for each, fit well into 65536, so the list of sections
    // is not cut short.
    ASSERT_LT(length, sections.size());
    // The names stand one after the other, each with its terminator, and an empty name ends the
    // list.
    for (const char* name = sections.data(); *name; name += std::strlen(name) + 1) {
      // The small buffer may cut the list of keys, yet the returned length must stay below its
      // size.
      EXPECT_LT(GetPrivateProfileString(name, nullptr, "", buffer, sizeof buffer, file.c_str()),
                sizeof buffer);
      // The junk decides the number, so the result is not checked; the call just has to come back.
      GetPrivateProfileInt(name, "a", 0, file.c_str());
    }
    ASSERT_TRUE(WritePrivateProfileString("Lisätty", "avain", "arvo", file.c_str()));
    const std::string after = readFile(file);
    // The new section is added after the junk, which must stay byte for byte, including parts that
    // are not valid in either place.
    ASSERT_TRUE(after.starts_with(junk));
    EXPECT_TRUE(platform::IsValidUtf8(after.substr(junk.size())));
    EXPECT_EQ(lookup("Lisätty", "avain", file), "arvo");
  }
}

TEST(ProfileBufferTest, SmallBuffersAndCharacterBoundaries) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[S]\nk=ääää\n");
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", nullptr, 100, file.c_str()), 0u);
  char buffer[8];
  // The filling shows whether a call writes beyond the size it was given.
  std::memset(buffer, 'X', sizeof buffer);
  // A size of one has room for the terminator and nothing else.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, 1, file.c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'X');
  // Three bytes are free besides the terminator. One ä takes two, and half of a second one would
  // be broken text, so the result is 2 and not 3.
  EXPECT_EQ(GetPrivateProfileString("S", "k", "", buffer, 4, file.c_str()), 2u);
  EXPECT_STREQ(buffer, "ä");
  // The default text is cut by the same rule: five free bytes hold two letters of two bytes each.
  EXPECT_EQ(GetPrivateProfileString("S", "zz", "ööö", buffer, 6, file.c_str()), 4u);
  EXPECT_STREQ(buffer, "öö");
}

TEST(ProfileIntTest, PrefixesSignsAndWrapping) {
  struct Case {
    const char* value;
    UINT expected;
  };
  // A sign may stand before a hexadecimal prefix, and negative numbers wrap round, so -16 becomes
  // 2^32 - 16. A prefix without valid digits gives 0, as in "0x" and "0b2". Quotes and blanks
  // round the value are dropped. 4294967296 is 2^32 and wraps to 0.
  const Case cases[] = {
      {"-0x10", 0u - 16}, {"0x", 0},          {"0xFFFFFFFF", 4294967295u}, {"0b2", 0},
      {"'7'", 7},         {"-", 0},           {"4294967296", 0},           {"  -12 ", 0u - 12},
      {"0B11", 3},        {"0XfF", 255},
  };
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  for (const Case& c : cases) {
    writeFile(file, std::string("[S]\nk=") + c.value + "\n");
    // The default of 77 is for absent keys; a value that is there but holds no number, like "-",
    // gives 0.
    EXPECT_EQ(GetPrivateProfileInt("S", "k", 77, file.c_str()), c.expected) << c.value;
  }
}

TEST(ProfilePathTest, BareNamesLiveInTheWindowsDirectory) {
  ScopedWorkspace workspace;
  // No such file exists yet, so the name keeps the spelling it was asked for.
  EXPECT_EQ(platform::ProfilePath("ORVIKO.INI"), (workspace.windir() / "ORVIKO.INI").string());
  // A folder part, even just the current one, keeps the name out of the Windows directory, and
  // backslashes become slashes.
  EXPECT_EQ(platform::ProfilePath(".\\KUVA.INI"), "./KUVA.INI");
  EXPECT_EQ(platform::ProfilePath("/x\\y.ini"), "/x/y.ini");
  writeFile(workspace.windir() / "telvari.ini", "[Config]\nPort=COM2\n");
  // An existing file is found whatever the case of the name, and the path has its spelling on
  // disk. A write must go there too, or two files would differ in case alone.
  EXPECT_EQ(platform::ProfilePath("TELVARI.INI"), (workspace.windir() / "telvari.ini").string());
  EXPECT_EQ(lookup("Config", "Port", "TELVARI.INI"), "COM2");
  EXPECT_TRUE(WritePrivateProfileString("Config", "Port", "COM1", "TELVARI.INI"));
  EXPECT_EQ(readFile(workspace.windir() / "telvari.ini"), "[Config]\nPort=COM1\n");

  // The Windows directory is made when a bare name is first written, a missing folder of a
  // path is not.
  setenv("PILVIKKO_WINDIR", (workspace.root() / "new" / "windows").c_str(), 1);
  // The new directory takes effect at once, so the variable is not read once and kept. Reading
  // alone does not make the directory.
  EXPECT_EQ(lookup("A", "k", "NEW.INI"), "<default>");
  EXPECT_FALSE(fs::exists(workspace.root() / "new"));
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "v", "NEW.INI"));
  EXPECT_EQ(readFile(workspace.root() / "new" / "windows" / "NEW.INI"), "[A]\nk=v\n");
  // The backslash makes this a path with a folder, not a bare name, so nothing is created for it.
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", "missing\\x.ini"));
  EXPECT_FALSE(fs::exists(workspace.cwd() / "missing"));
}

TEST(ProfileFileTest, WritesThroughALinkKeepTheLink) {
  ScopedWorkspace workspace;
  const std::string target = fileIn(workspace, "kept.ini");
  const std::string link = fileIn(workspace, "link.ini");
  writeFile(target, "[A]\nk=1\n");
  fs::create_symlink(target, link);
  EXPECT_TRUE(WritePrivateProfileString("A", "k", "2", link.c_str()));
  // Putting a new file in the place of the link would turn it into a plain file and leave kept.ini
  // with the old value, so the write has to follow the link first.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(readFile(target), "[A]\nk=2\n");
}

// A file that cannot be read must not be replaced by one that holds only the new key. As root
// every file is readable, so the write runs in a child as an unprivileged user.
TEST(ProfileFileTest, UnreadableFileIsNotOverwritten) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  writeFile(file, "[A]\nk=1\n");
  // As root the file belongs to root, and mode 0600 shuts out the child once it has changed its
  // user. Otherwise the child is the owner, and 0200 lets it write but not read.
  ASSERT_EQ(::chmod(file.c_str(), ::geteuid() == 0 ? 0600 : 0200), 0);
  // The child must be able to reach the folder and create files in it, so that the refusal comes
  // from the unreadable file and not from the folder.
  ASSERT_EQ(::chmod(workspace.root().c_str(), 0755), 0);
  ASSERT_EQ(::chmod(workspace.cwd().c_str(), 0777), 0);
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    // Only the child gives up root, as a process cannot get it back. Exit code 2 means that this
    // failed, 1 that the write went through and 0 that it was refused as expected.
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(2);
    ::_exit(WritePrivateProfileString("A", "j", "2", file.c_str()) ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write did not fail";
  // The parent needs read permission again to compare the content.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  EXPECT_EQ(readFile(file), "[A]\nk=1\n");

  // Nor is a folder or a named pipe where the file should be (and the pipe does not block).
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", workspace.windir().c_str()));
  EXPECT_TRUE(fs::is_directory(workspace.windir()));
  const std::string pipe = fileIn(workspace, "pipe.ini");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Opening a pipe for reading normally waits for a writer, and there is none here, so the lookup
  // must return without waiting.
  EXPECT_EQ(lookup("A", "k", pipe), "<default>");
  EXPECT_FALSE(WritePrivateProfileString("A", "k", "v", pipe.c_str()));
  EXPECT_TRUE(fs::is_fifo(pipe));
}

TEST(RewriteFileLockedTest, EditsBytesAndInvalidatesTheCache) {
  ScopedWorkspace workspace;
  const std::string file = fileIn(workspace);
  std::string seen = "unset";
  // A file that does not exist reaches the callback as empty bytes. Returning false means that
  // nothing is to be written; the call still succeeds and makes no file.
  EXPECT_TRUE(platform::RewriteFileLocked(file, [&](std::string& bytes) {
    seen = bytes;
    return false;
  }));
  EXPECT_EQ(seen, "");
  EXPECT_FALSE(fs::exists(file));

  writeFile(file, "[Sarja.SAT]\nKuvaus=x\n[Sarja.SAT2]\nKuvaus=y\n");
  // This lookup puts the file into the cache, so that the last one can show that the rewrite made
  // that entry invalid.
  EXPECT_EQ(lookup("Sarja.SAT", "Kuvaus", file), "x");
  EXPECT_TRUE(platform::RewriteFileLocked(file, [](std::string& bytes) {
    // Cuts everything before the second section; the closing bracket in the search text keeps it
    // from matching [Sarja.SAT].
    bytes.erase(0, bytes.find("[Sarja.SAT2]"));
    return true;
  }));
  EXPECT_EQ(readFile(file), "[Sarja.SAT2]\nKuvaus=y\n");
  EXPECT_EQ(lookup("Sarja.SAT", "Kuvaus", file), "<default>");

  // The callback asks for a write, but the folder does not exist and is not made, so the call
  // fails.
  EXPECT_FALSE(platform::RewriteFileLocked((workspace.root() / "no" / "x.ini").string(),
                                           [](std::string& bytes) {
                                             bytes = "x";
                                             return true;
                                           }));
}

}  // namespace
