// What the tests of windows over the catalogue share: a workspace and rendezvous folder of the
// test's own (so that no running copy of the program takes part), the real string library, a
// log of the program's messages, and series written into the catalogue with small BMP frames.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "orviko/model/memorypool.h"
#include "orviko/model/messagesallowed.h"
#include "orviko/model/tests/bmpfixture.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/core/dostime.h"
#include "platform/gui/guiapp.h"
#include "platform/gui/templatedialog.h"

namespace cataloguetest {


// One series of the catalogue: its section's settings and its frames, all w x h pixels.
struct SeriesSpec {
  SeriesSpec(std::string id_, std::string directory_, std::string description_, int frames_,
             int width_ = 8, int height_ = 6, std::string settings_ = "")
      : id(std::move(id_)), directory(std::move(directory_)), description(std::move(description_)),
        frames(frames_), width(width_), height(height_), settings(std::move(settings_)) {}

  std::string id;
  std::string directory;
  std::string description;
  int frames{0};
  int width{8};
  int height{6};
  std::string settings;  // further keys of its section, one "Key=value\n" each
};

// Local time (daylight saving off) on 3 December 1995.
inline std::time_t December3(int hour, int minute = 0) {
  std::tm t{};
  t.tm_year = 95;
  t.tm_mon = 11;
  t.tm_mday = 3;
  t.tm_hour = hour;
  t.tm_min = minute;
  return platform::MakeTimeNoDst(t);
}

// Every message dialog (the program's notices and questions, not its other dialogs) that opens
// while the log lives, answered with OK unless the test asks for Cancel.
class MessageLog {
 public:
  MessageLog() {
    QObject::connect(&poll_, &QTimer::timeout, [this] { answerNewMessages(); });
    poll_.start(2);
  }
  const std::vector<std::string>& Texts() const { return texts_; }
  int Count() const { return static_cast<int>(texts_.size()); }
  // The button that answers the questions from now on: OK (800) or "&Peruuta" (801).
  void AnswerWith(int button) { answer_ = button; }

 private:
  static constexpr int kMessageText = 599;

  void answerNewMessages() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<platform::TemplateDialog*>(window);
      if (!dialog || !dialog->isVisible() || !dialog->isModal() || !dialog->control(kMessageText)) continue;
      if (std::find(seen_.begin(), seen_.end(), dialog) != seen_.end()) continue;
      seen_.emplace_back(dialog);
      texts_.push_back(dialog->GetDlgItemText(kMessageText));
      dialog->button(answer_)->click();
    }
  }

  int answer_{800};
  std::vector<std::string> texts_;
  std::vector<QPointer<QWidget>> seen_;
  QTimer poll_;
};

class CatalogueTest : public widgetstest::WidgetsTest {
 protected:
  CatalogueTest() {
    // As start-up leaves them: the pool reserved, long work keeping the windows alive.
    ReserveSafetyPool();
    platform::InstallQtDispatchHook();
    SetMessagesAllowed(true);
    const std::filesystem::path runtime = workspace_.root() / "run";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  }
  ~CatalogueTest() override {
    unsetenv("XDG_RUNTIME_DIR");
    SetMessagesAllowed(true);
  }

  // ORVIKO.INI with `settings` (sections of their own) and a catalogue of `series`; the
  // frames of series k have the colour k + 1 and are dated in December 1995.
  void writeCatalogue(const std::vector<SeriesSpec>& series, const std::string& settings = "") {
    std::string ini = settings + "[Sarjat]\nKuvat=kuvat\nTaustat=taustat\nEdustat=edustat\nLkm=" +
                      std::to_string(series.size()) + "\n";
    for (std::size_t k = 0; k < series.size(); ++k) ini += "Sarja" + std::to_string(k + 1) + "=" + series[k].id + "\n";
    for (std::size_t k = 0; k < series.size(); ++k) {
      const SeriesSpec& s = series[k];
      ini += "[Sarja." + s.id + "]\nKuvaus=" + s.description + "\nHakemisto=" + s.directory + "\n" + s.settings;
      for (int i = 0; i < s.frames; ++i) addFrame(s, i, static_cast<BYTE>(k + 1));
    }
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI", ini);
  }

  // Frame i of a series: 3 December 1995 from 12:00 on, ten minutes apart.
  std::filesystem::path addFrame(const SeriesSpec& s, int i, BYTE colour) const {
    char name[32];
    const int minutes = 12 * 60 + 10 * i;
    std::snprintf(name, sizeof name, "%c12%02d%02d%d.BMP", s.directory[0], 3 + minutes / 1440, (minutes / 60) % 24,
                  (minutes % 60) / 10);
    const std::filesystem::path path = workspace_.cwd() / "kuvat" / s.directory / name;
    testbmp::WriteBmp(path, s.width, s.height, FrameColours(), [colour](int, int) { return colour; });
    platform::SetFileModificationTime(path.string(), December3(12, 10 * i));
    return path;
  }

  // Index k of the frames' colour table is (20 k, 40, 60), so every series has a colour of
  // its own that no frame of the window's own drawing has.
  static std::vector<RGBQUAD> FrameColours() {
    std::vector<RGBQUAD> colours;
    for (int k = 0; k < 8; ++k) colours.push_back(testbmp::Colour(static_cast<BYTE>(20 * k), 40, 60));
    return colours;
  }

  // Posted commands and size messages are handled.
  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }

  MessageLog messages_;
};

}  // namespace cataloguetest
