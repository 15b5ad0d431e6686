// Start-up of the main program: the command line, the start-up values, the working
// directories, the main window and the exit statuses of a real run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "orviko/animation/animator.h"
#include "orviko/app/mainwindow.h"
#include "orviko/app/zefapp.h"
#include "orviko/frames/frameseries.h"
#include "orviko/model/memorypool.h"
#include "orviko/model/processvalues.h"
#include "orviko/model/report.h"
#include "orviko/model/seriesentry.h"
#include "orviko/model/tests/bmpfixture.h"
#include "orviko/widgets/arrivalnotice.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/menutemplate.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;

struct CommandLineCase {
  const char* commandLine;
  const char* startSeries;
  int x;
  int y;
};

TEST(ParseCommandLine, WordsAndPositions) {
  const CommandLineCase cases[] = {
      {"", "", 5, 5},
      {"SAT", "SAT", 5, 5},
      {"SAT  +0,0", "", 0, 0},  // three words: SAT, an empty word, +0,0
      {"A B", "B", 5, 5},
      {"+20,40", "", 20, 40},
      {"+12,x", "", 12, 0},
      {"+20", "", 5, 5},   // no comma
      {"+20,", "", 5, 5},  // comma last
      {"+,7", "", 0, 7},
      {"+-3,-4", "", -3, -4},
      {"+5,6,7", "", 5, 6},
      {"+x1,2", "", 0, 2},
      {"SAT+1,2", "SAT+1,2", 5, 5},
      {"SAT ", "SAT", 5, 5},  // a space at the end makes no word
      {" SAT", "SAT", 5, 5},
      {"SAT  ", "", 5, 5},  // the second space ends an empty word
      {"RAD +1,2 SAT", "SAT", 1, 2},
      {"S\xC3\x84HK\xC3\x96", "S\xC3\x84HK\xC3\x96", 5, 5},
      {"+99999,-99999", "", 32767, -32768},
      {"1 2 3 4 5 6 7 8 9 10 11", "10", 5, 5},  // words after the tenth are ignored
      {"1 2 3 4 5 6 7 8 9 10 +1,1", "10", 5, 5},
  };
  for (const CommandLineCase& c : cases) {
    const StartOptions options = ParseCommandLine(c.commandLine);
    EXPECT_EQ(options.startSeries, c.startSeries) << '"' << c.commandLine << '"';
    EXPECT_EQ(options.startPos.x, c.x) << '"' << c.commandLine << '"';
    EXPECT_EQ(options.startPos.y, c.y) << '"' << c.commandLine << '"';
  }
}

TEST(LoadStringLibrary, OnlyTheFinnishLetterFindsALibraryHere) {
  const HINSTANCE finnish = LoadStringLibrary('f');
  EXPECT_GT(finnish, HANDLE_ERROR_LIMIT);
  FreeLibrary(finnish);
  EXPECT_EQ(LoadStringLibrary('e'), ERROR_FILE_NOT_FOUND);  // not part of the package
  EXPECT_LE(LoadStringLibrary('x'), HANDLE_ERROR_LIMIT);
}

class StartupTest : public widgetstest::WidgetsTest {
 protected:
  void writeIni(const std::string& text) {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI", text);
  }
};

TEST_F(StartupTest, DebugFlagComesFromTheSettingsSection) {
  ReadDebugFlag();
  EXPECT_EQ(DebugFlag(), 0);
  writeIni("[Asetukset]\nDebug=3\n");
  ReadDebugFlag();
  EXPECT_EQ(DebugFlag(), 3);
}

TEST_F(StartupTest, WorkingDirectoriesAreMadeRelativeToTheCurrentDirectory) {
  fs::create_directory("luettelot");
  writeIni(
      "[Sarjat]\nKuvat=kuvat\nTaustat=kuvat\\taustat\nEdustat=\nLuettelot=luettelot\n"
      "P\xC3\xA4ivitykset=puuttuu/paivitykset\n"
      "[Tietoliikenne]\nHakemisto=" + (workspace_.root() / "saapuneet").string() + "\n");
  CreateWorkingDirectories();
  EXPECT_TRUE(fs::is_directory(workspace_.cwd() / "kuvat"));
  EXPECT_TRUE(fs::is_directory(workspace_.cwd() / "kuvat" / "taustat"));  // '\\' separates
  EXPECT_TRUE(fs::is_directory(workspace_.cwd() / "luettelot"));
  EXPECT_FALSE(fs::exists(workspace_.cwd() / "puuttuu"));  // one level only, as mkdir
  EXPECT_TRUE(fs::is_directory(workspace_.root() / "saapuneet"));
}

// An installation copied from a system that ignores case: the directories exist in capitals.
// Start-up makes no empty twin beside any of them, and the series shows the images below.
TEST_F(StartupTest, WorkingDirectoriesInAnotherCaseAreTheOnesUsed) {
  const char* onDisk[] = {"KUVAT", "TAUSTAT", "Edustat", "LUETTELOT", "P\xC3\x84IVITYKSET", "SAAPUNEET"};
  for (const char* dir : onDisk) fs::create_directory(dir);
  for (const char* name : {"R9011200.BMP", "R9011210.BMP"})
    testbmp::WriteBmp(workspace_.cwd() / "KUVAT" / "R" / name, 4, 3, testbmp::DistinctColours(16),
                      [](int, int) { return BYTE(1); });
  writeIni(
      "[Asetukset]\nAloitus=RAD\n"
      "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLuettelot=luettelot\n"
      "P\xC3\xA4ivitykset=p\xC3\xA4ivitykset\nLkm=1\nSarja1=RAD\n"
      "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n"
      "[Tietoliikenne]\nHakemisto=saapuneet\n");
  // As start-up leaves them before the first image is read.
  ReserveSafetyPool();
  ReadDebugFlag();
  ZEFApp app("Pilvikko", true, "");
  widgetstest::ModalRecorder notices;
  int frames = -1;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    const auto* window = static_cast<ZEFAppMain*>(app.MainWindow());
    if (!window || window->Animator()->IsBusy() || !window->Animator()->Series()) return;
    frames = window->Animator()->Series()->Count();
    app.MainWindow()->close();
  });
  closer.start(20);
  EXPECT_EQ(app.Run(), kExitClosed);
  EXPECT_EQ(frames, 2);
  EXPECT_EQ(notices.count(), 0);  // no "Kuvasarja ei sisällä kuvia"
  std::vector<std::string> directories;
  for (const auto& entry : fs::directory_iterator(workspace_.cwd()))
    if (entry.is_directory()) directories.push_back(entry.path().filename());
  std::sort(directories.begin(), directories.end());
  std::vector<std::string> expected(std::begin(onDisk), std::end(onDisk));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(directories, expected);
}

TEST_F(StartupTest, ApplicationKeepsTheParsedCommandLine) {
  const ZEFApp app("Pilvikko", false, "SAT +20,40");
  EXPECT_STREQ(app.StartSeries().Text(), "SAT");
  EXPECT_EQ(app.StartPos().x, 20);
  EXPECT_EQ(app.StartPos().y, 40);
  EXPECT_FALSE(app.FirstInstance());
  EXPECT_EQ(app.MainWindow(), nullptr);
}

// The configurations here have no images, so the animation window's notices about that open
// at start, as on a fresh installation; the recorders answer them.
TEST_F(StartupTest, MainWindowIsShownAndClosingItEndsTheRunWithZero) {
  writeIni("[Sarjat]\nKuvat=kuvat\n");
  ZEFApp app("Pilvikko", true, "+30,50");
  widgetstest::ModalRecorder notices;
  bool shownBeforeClose = false;
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget()) return;  // the window may not close under a notice
    QWidget* window = app.MainWindow();
    ASSERT_NE(window, nullptr);
    shownBeforeClose = window->isVisible();
    EXPECT_EQ(window->windowTitle().toStdString(), "Pilvikko");
    EXPECT_EQ(window->geometry().topLeft(), QPoint(30, 50));
    EXPECT_TRUE(fs::is_directory(workspace_.cwd() / "kuvat"));
    window->close();
  });
  closer.start(20);
  EXPECT_EQ(app.Run(), kExitClosed);
  EXPECT_TRUE(shownBeforeClose);
}

TEST_F(StartupTest, MenuOpensTheAboutDialog) {
  ZEFApp app("Pilvikko", true, "");
  int aboutDialogs = 0;
  widgetstest::ModalRecorder dialogs([&](QWidget* dialog) {
    const bool about = dialog->windowTitle().toStdString() == "Tietoja Pilvikkosta";
    widgetstest::CloseModal(dialog);
    if (!about) return;
    ++aboutDialogs;
    QTimer::singleShot(0, app.MainWindow(), &QWidget::close);
  });
  QTimer opener;
  opener.setSingleShot(true);
  QObject::connect(&opener, &QTimer::timeout, [&] {
    if (QApplication::activeModalWidget()) return opener.start(20);
    QAction* about = platform::FindMenuItem(app.MainWindow(), 299);
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text().toStdString(), "&Tietoja...");
    about->trigger();
    QTimer::singleShot(10000, app.MainWindow(), &QWidget::close);  // when no dialog opened
  });
  opener.start(20);
  EXPECT_EQ(app.Run(), kExitClosed);
  EXPECT_EQ(aboutDialogs, 1);
}

TEST_F(StartupTest, OutOfMemoryDuringStartupEndsTheRunRightAfterTheWindowIsShown) {
  PreloadOutOfMemoryTexts();
  widgetstest::ModalRecorder boxes;
  ReportFailure(1, 10324, "ZEFAPP", 165);
  ASSERT_EQ(boxes.count(), 1);
  ZEFApp app("Pilvikko", true, "");
  EXPECT_EQ(app.Run(), 10324);
  ASSERT_NE(app.MainWindow(), nullptr);
  EXPECT_TRUE(app.MainWindow()->isVisible());
  ReleaseOutOfMemoryTexts();
}

// The texts of the modal windows that opened during a run which closes its main window as soon
// as no modal window is up.
class ModalTexts {
 public:
  explicit ModalTexts(ZEFApp& app)
      : recorder_([this](QWidget* window) {
          if (auto* box = qobject_cast<QMessageBox*>(window)) {
            texts_ << box->text();
          } else {
            for (QLabel* label : window->findChildren<QLabel*>())
              if (!label->text().isEmpty()) texts_ << label->text();
          }
          widgetstest::CloseModal(window);
        }) {
    QObject::connect(&closer_, &QTimer::timeout, [&app] {
      if (!QApplication::activeModalWidget() && app.MainWindow()) app.MainWindow()->close();
    });
    closer_.start(200);
  }
  const QStringList& texts() const { return texts_; }

 private:
  QStringList texts_;
  widgetstest::ModalRecorder recorder_;
  QTimer closer_;
};

// A series is known by its section: one the list does not hold (PIILO) is shown as named, one
// the list names without a section (TYHJA) is not. After the notice the start series is shown.
TEST_F(StartupTest, AnUnknownSeriesOnTheCommandLineIsNamedAndTheStartSeriesShownInstead) {
  // A series with an image, so that showing it has nothing to say.
  writeIni("[Asetukset]\nAloitus=RAD\nDebug=0\n[Sarjat]\nLkm=2\nSarja1=RAD\nSarja2=TYHJA\nKuvat=kuvat\n"
           "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n[Sarja.PIILO]\nKuvaus=Piilotettu tutka\nHakemisto=R\n");
  ReadDebugFlag();
  fs::create_directories(workspace_.cwd() / "kuvat" / "R");
  testbmp::WriteBmp(workspace_.cwd() / "kuvat" / "R" / "R1203120.BMP", 4, 3, testbmp::DistinctColours(16),
                    [](int x, int y) { return (x + y) % 16; });
  ASSERT_TRUE(ReserveSafetyPool());  // loading frames needs it, as in the program
  const std::pair<const char*, const char*> cases[] = {
      {"EIOLE", ""}, {"rad", "rad"}, {"RAD", "RAD"}, {"PIILO", "PIILO"}, {"TYHJA", ""}};
  for (const auto& [word, kept] : cases) {
    ZEFApp app("Pilvikko", true, word);
    ModalTexts modals(app);
    EXPECT_EQ(app.Run(), kExitClosed);
    EXPECT_STREQ(app.StartSeries().Text(), kept) << word;
    const bool told =
        modals.texts().contains(QString("Kuvasarjaa %1 ei ole\nkuvasarjaluettelossa.").arg(QString::fromUtf8(word)));
    EXPECT_EQ(told, *kept == '\0') << word << ": " << modals.texts().join('|').toStdString();
  }

  // Without Aloitus the first series that has images follows the notice, and nothing else is said.
  writeIni("[Asetukset]\nDebug=0\n[Sarjat]\nLkm=2\nSarja1=TYHJA\nSarja2=RAD\nKuvat=kuvat\n"
           "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\n");
  ZEFApp app("Pilvikko", true, "EIOLE");
  ModalTexts modals(app);
  EXPECT_EQ(app.Run(), kExitClosed);
  EXPECT_EQ(modals.texts(), QStringList{"Kuvasarjaa EIOLE ei ole\nkuvasarjaluettelossa."});
  EXPECT_STREQ(static_cast<ZEFAppMain*>(app.MainWindow())->Animator()->Settings().identifier.Text(), "RAD");
}

// A run without a runtime folder, with `temporary` as the temporary folder: what its notices
// said and whether its window was the first copy.
struct RunOutcome {
  QStringList texts;
  bool firstInstance{false};
};
RunOutcome RunWithTemporaryFolder(const fs::path& temporary) {
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", temporary.c_str(), 1);
  ZEFApp app("Pilvikko", true, "");
  ModalTexts modals(app);
  EXPECT_EQ(app.Run(), kExitClosed);
  unsetenv("TMPDIR");
  return {modals.texts(), static_cast<ZEFAppMain*>(app.MainWindow())->FirstInstance()};
}

// Without a folder of its own for the running copies (the temporary folder is a file), the
// window says that this copy neither fetches nor files.
TEST_F(StartupTest, WithoutAFolderForTheRunningCopiesTheWindowSaysSo) {
  const fs::path notAFolder = workspace_.root() / "tmp";
  testsupport::writeFile(notAFolder, "x");
  const RunOutcome run = RunWithTemporaryFolder(notAFolder);
  EXPECT_FALSE(run.firstInstance);
  ASSERT_EQ(run.texts.size(), 1) << run.texts.join('|').toStdString();
  const std::string said = run.texts.front().toStdString();
  EXPECT_EQ(said.rfind("K\xc3\xa4ynniss\xc3\xa4 olevien kopioiden omaa kansiota ei saatu:\n" + notAFolder.string(), 0), 0u)
      << said;
  EXPECT_NE(said.find("ei hae eik\xc3\xa4 arkistoi"), std::string::npos) << said;
}

// Another user who made this user's folder in the temporary folder first does not make this
// copy a later one: it meets its copies in a folder of its own beside it, and fetches.
TEST_F(StartupTest, AFolderOfAnotherUserDoesNotKeepTheCopyFromFetching) {
  const fs::path temporary = workspace_.root() / "tmp";
  const fs::path squatted = temporary / ("pilvikko-" + std::to_string(getuid()));
  fs::create_directories(squatted);
  ASSERT_EQ(chown(squatted.c_str(), 4242, 4242), 0);
  const RunOutcome run = RunWithTemporaryFolder(temporary);
  EXPECT_TRUE(run.texts.isEmpty()) << run.texts.join('|').toStdString();
  EXPECT_TRUE(run.firstInstance);
  EXPECT_TRUE(fs::is_empty(squatted));
}

// A first start runs in the user's own directories: no PILVIKKO_WINDIR, a home of the test's own.
class FirstStartTest : public StartupTest {
 protected:
  void SetUp() override {
    fs::create_directories(home());
    setenv("HOME", home().c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("PILVIKKO_WINDIR");
  }
  void TearDown() override { setenv("PILVIKKO_WINDIR", workspace_.windir().c_str(), 1); }

  fs::path home() const { return workspace_.root() / "home"; }
  fs::path settings() const { return home() / ".config" / "pilvikko"; }
};

TEST_F(FirstStartTest, MakesAStarterInstallationAndSaysSoInOneMessage) {
  ZEFApp app("Pilvikko", true, "");
  ModalTexts modals(app);
  EXPECT_EQ(app.Run(), kExitClosed);

  ASSERT_EQ(modals.texts().size(), 1) << modals.texts().join('|').toStdString();
  const QString message = modals.texts().front();
  EXPECT_TRUE(message.contains("~/.config/pilvikko")) << message.toStdString();
  EXPECT_TRUE(message.contains(QString::fromStdString(workspace_.cwd().string())));
  // The way to the first loop, from the web, and Kivaro for the modem.
  for (const char* step : {"Hae kuvat", "(F3)", "Tutka: Suomi", "Kivaro", "Modeemilla"})
    EXPECT_TRUE(message.contains(QString::fromUtf8(step))) << step << " in " << message.toStdString();

  const std::string orviko = testsupport::readFile(settings() / "ORVIKO.INI");
  for (const char* line : {"Esitystapa=Interaktiivinen", "Lkm=0", "Kuvat=KUVAT", "Komento=verkkohaku\n",
                           "Hakemisto=SIIRTO"})
    EXPECT_NE(orviko.find(line), std::string::npos) << line;
  const std::string telvari = testsupport::readFile(settings() / "TELVARI.INI");
  EXPECT_NE(telvari.find("Port="), std::string::npos);
  EXPECT_NE(telvari.find("Hakemisto=SIIRTO"), std::string::npos);  // where orviko files from
  EXPECT_NE(telvari.find("Start=login.tmk"), std::string::npos);
  for (const char* macro : {"haku.tmk", "login.tmk", "logout.wsm", "test.tmk"})
    EXPECT_TRUE(fs::is_regular_file(workspace_.cwd() / macro)) << macro;
  for (const char* dir : {"KUVAT", "TAUSTAT", "EDUSTAT", "LUETTELO", "PAIVITYS", "SIIRTO"})
    EXPECT_TRUE(fs::is_directory(workspace_.cwd() / dir)) << dir;

  // The next start is no first start: nothing is said and nothing is rewritten.
  testsupport::writeFile(workspace_.cwd() / "login.tmk", "# oma\n");
  ZEFApp again("Pilvikko", true, "");
  ModalTexts quiet(again);
  EXPECT_EQ(again.Run(), kExitClosed);
  EXPECT_TRUE(quiet.texts().isEmpty()) << quiet.texts().join('|').toStdString();
  EXPECT_EQ(testsupport::readFile(settings() / "ORVIKO.INI"), orviko);
  EXPECT_EQ(testsupport::readFile(workspace_.cwd() / "login.tmk"), "# oma\n");
}

// Kivaro, opened from the menu before Pilvikko, writes only the account and the way of fetching
// into ORVIKO.INI: that is still no installation. What the user set is kept (the modem chosen
// there too), in a TELVARI.INI made by hand as well.
TEST_F(FirstStartTest, SettingsWrittenBeforeTheFirstStartAreKept) {
  fs::create_directories(settings());
  testsupport::writeFile(settings() / "ORVIKO.INI",
                         "[Tietoliikenne]\nK\xc3\xa4ytt\xc3\xa4j\xc3\xa4=oma\nSalasana=\nKomento=telvari -mhaku.tmk\n");
  const std::string telvari = "[Config]\nPort=tcp:127.0.0.1:6400\n[AutoLogin]\nNumber=1\n";
  testsupport::writeFile(settings() / "TELVARI.INI", telvari);
  ZEFApp app("Pilvikko", true, "");
  ModalTexts modals(app);
  EXPECT_EQ(app.Run(), kExitClosed);

  ASSERT_EQ(modals.texts().size(), 1) << modals.texts().join('|').toStdString();
  EXPECT_TRUE(modals.texts().front().contains("tcp:127.0.0.1:6400")) << modals.texts().front().toStdString();
  const std::string orviko = testsupport::readFile(settings() / "ORVIKO.INI");
  for (const char* line : {"K\xc3\xa4ytt\xc3\xa4j\xc3\xa4=oma", "Kuvat=KUVAT", "Komento=telvari -mhaku.tmk"})
    EXPECT_NE(orviko.find(line), std::string::npos) << line << " in\n" << orviko;
  const std::string written = testsupport::readFile(settings() / "TELVARI.INI");
  for (const char* line : {"Port=tcp:127.0.0.1:6400", "Number=1", "Hakemisto=SIIRTO", "Start=login.tmk"})
    EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
  EXPECT_EQ(written.find("Port=COM"), std::string::npos) << written;
  EXPECT_TRUE(fs::is_regular_file(workspace_.cwd() / "haku.tmk"));
}

TEST_F(FirstStartTest, AWindowsDirectoryOfItsOwnIsNeverAFirstStart) {
  setenv("PILVIKKO_WINDIR", workspace_.windir().c_str(), 1);
  ZEFApp app("Pilvikko", true, "");
  ModalTexts modals(app);
  EXPECT_EQ(app.Run(), kExitClosed);
  EXPECT_TRUE(modals.texts().isEmpty());
  EXPECT_FALSE(fs::exists(workspace_.windir() / "ORVIKO.INI"));
  EXPECT_FALSE(fs::exists(settings()));
}

// The real program, started as a user would, in a test's own directories.
class ProgramProcess {
 public:
  explicit ProgramProcess(const testsupport::ScopedWorkspace& workspace) : workspace_(workspace) {}
  ~ProgramProcess() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }

  // The program is started with this limit on open files, soft and hard.
  void limitDescriptors(rlim_t soft, rlim_t hard) {
    process_.setChildProcessModifier([soft, hard] {
      const rlimit limit{soft, hard};
      setrlimit(RLIMIT_NOFILE, &limit);
    });
  }
  void start(const std::string& programDir, const QStringList& arguments = {}) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PILVIKKO_PROGRAM_DIR", QString::fromStdString(programDir));
    environment.insert("PILVIKKO_WINDIR", QString::fromStdString(workspace_.windir().string()));
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(environment);
    process_.setWorkingDirectory(QString::fromStdString(workspace_.cwd().string()));
    process_.start(QString(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/orviko", arguments);
    ASSERT_TRUE(process_.waitForStarted(10000));
  }
  QProcess& operator*() { return process_; }
  QProcess* operator->() { return &process_; }

 private:
  const testsupport::ScopedWorkspace& workspace_;
  QProcess process_;
};

class ProgramRunTest : public ::testing::Test {
 protected:
  void start(const std::string& programDir, const QStringList& arguments = {}) { process_.start(programDir, arguments); }

  testsupport::ScopedWorkspace workspace_;
  ProgramProcess process_{workspace_};
};

TEST_F(ProgramRunTest, EndsWithStatusOneWhenTheStringLibraryIsMissing) {
  const fs::path emptyProgramDir = workspace_.root() / "programs";
  fs::create_directory(emptyProgramDir);
  start(emptyProgramDir.string(), {"SAT"});
  if (HasFatalFailure()) return;
  ASSERT_TRUE(process_->waitForFinished(20000));
  EXPECT_EQ(process_->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process_->exitCode(), kExitNoStringLibrary);
  EXPECT_TRUE(process_->readAllStandardOutput().isEmpty());
}

TEST_F(ProgramRunTest, StartsUpToTheMessageLoop) {
  testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                         "[Sarjat]\nKuvat=kuvat\n[Tietoliikenne]\nHakemisto=saapuneet\n");
  start(PILVIKKO_PROGRAM_DIR_FOR_TESTS, {"SAT", "+10,10"});
  if (HasFatalFailure()) return;
  // The working directories are made after the main window exists.
  const fs::path madeLast = workspace_.cwd() / "saapuneet";
  for (int waited = 0; waited < 20000 && !fs::exists(madeLast); waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(fs::is_directory(workspace_.cwd() / "kuvat"));
  EXPECT_TRUE(fs::is_directory(madeLast));
  EXPECT_EQ(process_->state(), QProcess::Running);  // waiting in its message loop
}

// A limit on open files too low for the window system's event loop: raised where the hard
// limit allows, else the program ends at once and says why, instead of being aborted inside
// the event loop.
TEST_F(ProgramRunTest, ALowLimitOnOpenFilesIsRaisedOrNamed) {
  struct Case {
    rlim_t soft;
    rlim_t hard;
    bool runs;
  };
  const Case cases[] = {{16, 4096, true}, {16, 16, false}, {20, 20, false}, {32, 32, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.soft) + "/" + std::to_string(c.hard));
    ProgramProcess program(workspace_);
    program.limitDescriptors(c.soft, c.hard);
    program.start(PILVIKKO_PROGRAM_DIR_FOR_TESTS);
    if (HasFatalFailure()) return;
    if (c.runs) {
      EXPECT_FALSE(program->waitForFinished(3000)) << program->readAllStandardError().toStdString();
      continue;
    }
    ASSERT_TRUE(program->waitForFinished(20000));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), kExitTooFewDescriptors);
    const std::string said = program->readAllStandardError().toStdString();
    EXPECT_NE(said.find("orviko: Pilvikko tarvitsee v\xc3\xa4hint\xc3\xa4\xc3\xa4n"), std::string::npos) << said;
    EXPECT_NE(said.find("vain " + std::to_string(c.soft) + "."), std::string::npos) << said;
  }
}

// A main window that has nothing left to do sleeps in its loop's poll: asleep there, and no
// processor time used over several looks in a row.
bool waitUntilIdle(qint64 pid) {
  const std::string proc = "/proc/" + std::to_string(pid);
  long lastTicks = -1;
  int quietLooks = 0;
  for (int waited = 0; waited < 20000; waited += 20) {
    const std::string stat = testsupport::readFile(proc + "/stat");
    const std::size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) return false;  // the process has gone
    std::istringstream fields(stat.substr(afterName + 2));
    std::string state;
    fields >> state;
    std::string skipped;
    for (int field = 4; field < 14; ++field) fields >> skipped;
    long user = 0, system = 0;
    fields >> user >> system;
    const bool polling = testsupport::readFile(proc + "/wchan").find("poll") != std::string::npos;
    quietLooks = state == "S" && polling && user + system == lastTicks ? quietLooks + 1 : 0;
    if (quietLooks >= 5) return true;
    lastTicks = user + system;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The series shows with its text window open, so that a close has something to save: the
// text window's place and font.
class CloseOnSignalTest : public StartupTest {
 protected:
  CloseOnSignalTest() {
    testbmp::WriteBmp(workspace_.cwd() / "kuvat" / "R" / "R9011200.BMP", 4, 3, testbmp::DistinctColours(16),
                      [](int, int) { return BYTE(1); });
    writeIni(
        "[Asetukset]\nAloitus=RAD\n[Sarjat]\nKuvat=kuvat\nLkm=1\nSarja1=RAD\n"
        "[Sarja.RAD]\nKuvaus=Tutka\nHakemisto=R\nTeksti=1\n");
    ReserveSafetyPool();
    ReadDebugFlag();
  }

  std::string ini() const { return testsupport::readFile(workspace_.windir() / "ORVIKO.INI"); }

  // ORVIKO.INI after the close box has closed the main window, the files restored afterwards.
  std::string afterCloseBox() {
    const std::string before = ini();
    {
      ZEFApp app("Pilvikko", true, "");
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        const auto* window = static_cast<ZEFAppMain*>(app.MainWindow());
        if (window && window->Animator()->TextWindowShown()) app.MainWindow()->close();
      });
      closer.start(20);
      EXPECT_EQ(app.Run(), kExitClosed);
    }  // the rest of the close: the main window goes with the application object
    const std::string after = ini();
    writeIni(before);
    return after;
  }
};

TEST_F(CloseOnSignalTest, ATerminationSignalClosesAsTheCloseBoxDoes) {
  const std::string original = ini();
  const std::string closedByTheBox = afterCloseBox();
  ASSERT_NE(closedByTheBox.find("TekstiL=480"), std::string::npos) << closedByTheBox;
  ASSERT_NE(closedByTheBox.find("[Tietoliikenne]\nParam=\n"), std::string::npos) << closedByTheBox;
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    ProgramProcess program(workspace_);
    program.start(PILVIKKO_PROGRAM_DIR_FOR_TESTS);
    if (HasFatalFailure()) return;
    // A notice taken shows that the loop runs; then the start-up's work has to be done.
    while (NotifyFileArrived("X9011200.GIF") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(waitUntilIdle(program->processId()));
    ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), signal), 0);
    ASSERT_TRUE(program->waitForFinished(20000)) << signal;
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit) << signal;
    EXPECT_EQ(program->exitCode(), kExitClosed) << signal;
    EXPECT_EQ(ini(), closedByTheBox) << signal;
    writeIni(original);
  }
}

// A series without images leaves its notice open at start; the signal ends the notice, then
// closes the window.
TEST_F(CloseOnSignalTest, ATerminationSignalEndsAnOpenNoticeFirst) {
  writeIni("[Asetukset]\nAloitus=TYHJA\n[Sarjat]\nKuvat=kuvat\nLkm=1\nSarja1=TYHJA\n[Sarja.TYHJA]\nHakemisto=T\n");
  ProgramProcess program(workspace_);
  program.start(PILVIKKO_PROGRAM_DIR_FOR_TESTS);
  if (HasFatalFailure()) return;
  while (NotifyFileArrived("X9011200.GIF") == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(waitUntilIdle(program->processId()));
  ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
  ASSERT_TRUE(program->waitForFinished(20000));
  EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program->exitCode(), kExitClosed);
}

// A signal while a JPEG file is being decoded closes at once: the wait for the decoder ends,
// though the decoder (here one that takes half a minute) goes on.
TEST_F(CloseOnSignalTest, ATerminationSignalEndsTheWaitForAJpegDecoder) {
  const fs::path programs = workspace_.root() / "programs";
  fs::create_directories(programs);
  for (const auto& entry : fs::directory_iterator(PILVIKKO_PROGRAM_DIR_FOR_TESTS))
    if (entry.path().filename() != "jpgconv") fs::create_symlink(entry.path(), programs / entry.path().filename());
  testsupport::writeFile(programs / "jpgconv", "#!/bin/sh\necho $$ > \"$0.pid\"\nexec sleep 30\n");
  fs::permissions(programs / "jpgconv", fs::perms::owner_all);
  fs::create_directories(workspace_.cwd() / "kuvat" / "K");
  testsupport::writeFile(workspace_.cwd() / "kuvat" / "K" / "K9011200.JPG", "kuva");
  writeIni("[Asetukset]\nAloitus=KUVA\n[Sarjat]\nKuvat=kuvat\nLkm=1\nSarja1=KUVA\n[Sarja.KUVA]\nHakemisto=K\n");

  ProgramProcess program(workspace_);
  program.start(programs.string());
  if (HasFatalFailure()) return;
  const fs::path decoder = programs / "jpgconv.pid";
  for (int waited = 0; waited < 20000 && testsupport::readFile(decoder).empty(); waited += 20)
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_FALSE(testsupport::readFile(decoder).empty()) << "the decoder never started";
  ASSERT_EQ(::kill(static_cast<pid_t>(program->processId()), SIGTERM), 0);
  EXPECT_TRUE(program->waitForFinished(10000));
  EXPECT_EQ(program->exitCode(), kExitClosed);
  ::kill(std::stoi(testsupport::readFile(decoder)), SIGKILL);
}

}  // namespace
