/*
 * Loads whole series from files written into a workspace and checks which frames come out, in what
 * order, with what texts, and what the user is told and asked meanwhile. series_ writes the files
 * and settings, the FrameSeries constructor does the complete load, load_ keeps the latest
 * progress text and messages_ the dialogs. Files are read from the newest to the oldest, but
 * frames are numbered from 1 with the oldest first, so the last progress text names frame 1.
 * Settings and files must be in place before the load starts.
 */
#include "orviko/frames/frameseries.h"

#include <QGuiApplication>
#include <QTimer>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "orviko/frames/tests/framestest.h"
#include "orviko/frames/tests/seriesfixture.h"
#include "orviko/model/seriesentry.h"
#include "testsupport/namedpipe.h"

namespace {

using testsupport::LocalTime;
using framestest::SeriesFixture;

class FrameSeriesTest : public framestest::FramesTest {
 protected:
  // The entry is made anew from the series' id at each call and kept in the fixture, so that it is
  // still there when the test uses the frames.
  std::unique_ptr<FrameSeries> load() {
    entry_ = std::make_unique<SeriesEntry>(series_.Id());
    return std::make_unique<FrameSeries>(*entry_, entry_->description.Text(), abort_, load_);
  }

  SeriesFixture series_{workspace_};
  framestest::RecordedLoad load_;
  std::unique_ptr<SeriesEntry> entry_;
  // Handed to the series by reference: a change made while the load runs is seen by it, which the
  // abort test relies on.
  bool abort_{false};
};

TEST_F(FrameSeriesTest, LoadsTheHundredNewestOfMoreFilesOldestFirst) {
  // Of the files 0 to 149 the hundred newest are 50 to 149, so file 50 becomes frame 1 and file
  // 149 frame 100. The series starts at its oldest frame.
  for (int i = 0; i < 150; ++i) series_.AddFrame(i);
  const auto frames = load();
  ASSERT_EQ(frames->Count(), 100);
  EXPECT_STREQ(frames->Text(1).Text(), "frame 50");
  EXPECT_STREQ(frames->Text(100).Text(), "frame 149");
  EXPECT_STREQ(frames->Caption(FrameSeries::kNewest).Text(), "frame 149");
  EXPECT_EQ(frames->Current(), 1);
  EXPECT_STREQ(frames->Text(FrameSeries::kCurrent).Text(), "frame 50");
  EXPECT_EQ(frames->Size(), QSize(4, 3));
  EXPECT_EQ(messages_.Count(), 0);
}

// The pipeline needs no window: this program has the core application only, and the load tells
// whoever asked for it.
TEST_F(FrameSeriesTest, ASeriesLoadsWithoutAnyWindow) {
  for (int i = 0; i < 3; ++i) series_.AddFrame(i);
  const auto frames = load();
  // The cast gives null because the application object is not a QGuiApplication; a pipeline that
  // needed a window could not work here.
  EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
  EXPECT_EQ(frames->Count(), 3);
  EXPECT_EQ(load_.progress, "Luetaan tiedostoa: S9010000.BMP (3/3)");
  EXPECT_EQ(messages_.Count(), 0);
}

TEST_F(FrameSeriesTest, LoadsOnlyTheSelectedFiles) {
  // Replacing the fixture writes the series' settings, so it comes before the frames are added.
  // With this setting the two newest of the five files are loaded, 3 and 4.
  series_ = SeriesFixture(workspace_, "Näytä=2\n");
  for (int i = 0; i < 5; ++i) series_.AddFrame(i, 6, 5);
  const auto frames = load();
  ASSERT_EQ(frames->Count(), 2);
  EXPECT_STREQ(frames->Text(1).Text(), "frame 3");
  EXPECT_STREQ(frames->Text(2).Text(), "frame 4");
  EXPECT_EQ(frames->Size(), QSize(6, 5));
}

TEST_F(FrameSeriesTest, FrameNumbersStayInsideTheSeries) {
  for (int i = 0; i < 3; ++i) series_.AddFrame(i);
  const auto frames = load();
  // Stepping stops at the ends and does not wrap: Prev stays at 1 here, and Next stays at 3
  // further down.
  EXPECT_EQ(frames->Prev(), 1);
  EXPECT_FALSE(frames->SetCurrent(0));
  EXPECT_FALSE(frames->SetCurrent(4));
  EXPECT_TRUE(frames->SetCurrent(3));
  EXPECT_EQ(frames->Next(), 3);
  EXPECT_EQ(frames->Prev(), 2);
  EXPECT_EQ(frames->Frame(0), nullptr);
  EXPECT_EQ(frames->Frame(4), nullptr);
  EXPECT_NE(frames->Frame(3), nullptr);
  // Prev has just made 2 the current frame, and 0 resolves to the current one. Frame does not
  // resolve it: Frame(0) was null above.
  EXPECT_EQ(frames->Resolve(0), 2);
  EXPECT_EQ(frames->Resolve(FrameSeries::kNewest), 3);
}

// The day and the time come from the last six digits of the name and the month from the file's
// time: 051430 with a file of 6 December gives 5.12. 14:30. A file dated 1 January 1980 gets the
// bare title.
TEST_F(FrameSeriesTest, TitlesShowTheImageTimeFromRealDatesOn) {
  struct Case {
    const char* name;
    std::time_t fileTime;
    const char* expected;
  } cases[] = {
      {"S9051430.BMP", LocalTime(1995, 12, 6), "Satelliitti - 5.12. 14:30"},
      {"S9010905.BMP", LocalTime(2024, 3, 2), "Satelliitti - 1. 3.  9:05"},
      {"S9010000.BMP", LocalTime(1980, 1, 1), "Satelliitti"},
  };
  for (const Case& c : cases) {
    // Emptied in each round, so that the series holds just the one file of the case.
    std::filesystem::remove_all(series_.ImageDir());
    const auto path = series_.ImageDir() / c.name;
    framestest::WriteBmp(path, 2, 2, framestest::DistinctColours(2),
                          [](int, int) { return BYTE{1}; });
    // Set after the picture is written, as writing gives the file the present time.
    platform::SetFileModificationTime(path.string(), c.fileTime);
    const auto frames = load();
    ASSERT_EQ(frames->Count(), 1) << c.name;
    EXPECT_STREQ(frames->Caption(1).Text(), c.expected) << c.name;
  }
}

// The caption ends at the first line break, without a carriage return before it. The break alone
// brings the note, even when no text follows it, and an empty first line is replaced by the title.
TEST_F(FrameSeriesTest, CaptionsAreTheFirstTextLineOrTheTitleWithANoteOfMoreLines) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Sadealue idässä\r\nliikkuu länteen", "Sadealue idässä ... paina <F7>"},
      {"Yksi rivi", "Yksi rivi"},
      {"", "Satelliitti - 1. 3.  0:00"},
      {"\nToinen rivi", "Satelliitti - 1. 3.  0:00 ... paina <F7>"},
      {"Loppuu rivinvaihtoon\n", "Loppuu rivinvaihtoon ... paina <F7>"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove_all(series_.ImageDir());
    series_.AddFrame(0, 2, 2, c.text);
    const auto frames = load();
    ASSERT_EQ(frames->Count(), 1);
    EXPECT_STREQ(frames->Caption(FrameSeries::kCurrent).Text(), c.expected) << c.text;
    // The text itself stays whole, with its line breaks; the shortening concerns the caption
    // alone.
    EXPECT_STREQ(frames->Text(1).Text(), c.text);
  }
}

TEST_F(FrameSeriesTest, TextFilesAreFoundInAnyCaseAndCutAt4095Bytes) {
  // The last argument keeps AddFrame from writing a text file, so that the test can supply its own
  // or, for the third frame, none.
  series_.AddFrame(0, 2, 2, nullptr, false);
  testsupport::writeFile(series_.ImageDir() / "s9010000.txt", "pienin kirjaimin");
  series_.AddFrame(1, 2, 2, nullptr, false);
  // A long text whose cut would split the two bytes of an "ä".
  testsupport::writeFile(series_.ImageDir() / series_.FrameName(1, "TXT"),
                         std::string(4094, 'x') + "äää");
  series_.AddFrame(2, 2, 2, nullptr, false);
  const auto frames = load();
  ASSERT_EQ(frames->Count(), 3);
  EXPECT_STREQ(frames->Text(1).Text(), "pienin kirjaimin");
  EXPECT_EQ(std::string(frames->Text(2).Text()), std::string(4094, 'x'));
  EXPECT_STREQ(frames->Text(3).Text(), "");
}

TEST_F(FrameSeriesTest, EachDamagedFileIsOfferedForDeletionWhileMessagesAreAllowed) {
  series_.AddFrame(0);
  const auto damaged1 = series_.AddFrame(1);
  const auto damaged2 = series_.AddFrame(2);
  series_.AddFrame(3);
  testsupport::writeFile(damaged1, "BM broken");
  testsupport::writeFile(damaged2, "BM broken too");
  // The newer damaged file is asked about first. The answer depends on the name in the question,
  // so one file goes and the other stays.
  messages_.AnswerWith([](const modeltest::ShownMessage& m) {
    return m.text.find("S9010002") != std::string::npos;  // delete the newer one only
  });
  const auto frames = load();
  EXPECT_EQ(frames->Count(), 2);
  ASSERT_EQ(messages_.Count(), 2);
  EXPECT_EQ(messages_.Messages()[0].caption, "Kuva hylätty.");
  EXPECT_EQ(messages_.Messages()[0].text, "Tuhoa viallinen tiedosto: ./kuvat/S/S9010002.BMP?");
  EXPECT_EQ(messages_.Messages()[1].text, "Tuhoa viallinen tiedosto: ./kuvat/S/S9010001.BMP?");
  EXPECT_FALSE(std::filesystem::exists(damaged2));
  EXPECT_TRUE(std::filesystem::exists(damaged1));

  // The file that was kept is still damaged and is left out again, this time without a question
  // and without being deleted.
  SetMessagesAllowed(false);
  EXPECT_EQ(load()->Count(), 2);
  EXPECT_EQ(messages_.Count(), 2);
  EXPECT_TRUE(std::filesystem::exists(damaged1));
}

// The question offers only a file of a series directory of the store: a list whose directory
// lies elsewhere (named so by a file from the service) is never offered for deletion.
TEST_F(FrameSeriesTest, NoDamagedFileOutsideTheStoreIsOffered) {
  const auto damaged = series_.AddFrame(0);
  testsupport::writeFile(damaged, "BM broken");
  const auto outside = workspace_.cwd() / "ulko";
  std::filesystem::create_directories(outside);
  std::filesystem::copy(series_.ImageDir(), outside, std::filesystem::copy_options::recursive);
  SeriesEntry entry(series_.Id());
  // The first path begins like one in the store but leads out of it, and the last leads to the
  // store's own directory, which is not that of a series.
  for (const char* directory : {"./kuvat/../ulko", "./ulko", "ulko", "./kuvat/S/.."}) {
    // Set directly in the entry, after it has been made from the series' proper settings.
    entry.frames.imageDirectory.Assign(directory);
    FrameSeries frames(entry, "Satelliitti", abort_, load_);
    EXPECT_EQ(frames.Count(), 0) << directory;
  }
  // Each load may say that the series has no pictures; a question about deleting would have
  // another text and fail here.
  for (const modeltest::ShownMessage& shown : messages_.Messages())
    EXPECT_EQ(shown.text, "Kuvasarja ei sisällä kuvia");
  EXPECT_TRUE(std::filesystem::exists(outside / series_.FrameName(0)));
}

// Other cores may read the files ahead; what the user sees still follows the files one by one:
// each question comes while the progress names its file, newest first, and the frames keep
// their order.
TEST_F(FrameSeriesTest, QuestionsAndProgressFollowTheFilesInTurn) {
  const std::set<int> damaged{3, 14, 27};
  for (int i = 0; i < 30; ++i) {
    const auto path = series_.AddFrame(i, 8, 8);
    if (!damaged.count(i)) continue;
    testsupport::writeFile(path, "BM broken");
    platform::SetFileModificationTime(path.string(), LocalTime(2024, 3, 2));  // its place in time kept
  }
  std::vector<std::string> progressAtQuestions;
  // The answer is given while the load waits for it, so load_.progress still holds the text of the
  // file in question.
  messages_.AnswerWith([&](const modeltest::ShownMessage&) {
    progressAtQuestions.push_back(load_.progress);
    return false;  // keep the file
  });
  SeriesEntry entry(series_.Id());
  FrameSeries frames(entry, "Satelliitti", abort_, load_);
  ASSERT_EQ(frames.Count(), 27);
  ASSERT_EQ(messages_.Count(), 3);
  const int order[] = {27, 14, 3};
  for (int q = 0; q < 3; ++q) {
    const std::string name = series_.FrameName(order[q]);
    EXPECT_NE(messages_.Messages()[q].text.find(name), std::string::npos) << q;
    // File 27 is the third from the newest end, so its count is 30 - 27 = 3, and file 3 is read as
    // number 27.
    EXPECT_EQ(progressAtQuestions[q], "Luetaan tiedostoa: " + name + " (" + std::to_string(30 - order[q]) + "/30)");
  }
  // Damaged files leave no gap in the numbers: files 0, 1 and 2 are frames 1 to 3, and file 4 is
  // frame 4.
  int n = 1;
  for (int i = 0; i < 30; ++i) {
    if (damaged.count(i)) continue;
    EXPECT_EQ(std::string(frames.Text(n++).Text()), "frame " + std::to_string(i));
  }
}

TEST_F(FrameSeriesTest, ASeriesWithoutLoadableImagesSaysSoAndHasTheDefaultSize) {
  const auto frames = load();
  EXPECT_EQ(frames->Count(), 0);
  // Without a frame to take the size from, the series reports 100 by 100, and captions and texts
  // are empty strings.
  EXPECT_EQ(frames->Size(), QSize(100, 100));
  EXPECT_STREQ(frames->Caption(0).Text(), "");
  EXPECT_STREQ(frames->Text(FrameSeries::kNewest).Text(), "");
  ASSERT_EQ(messages_.Count(), 1);
  EXPECT_EQ(messages_.Messages()[0].text, "Kuvasarja ei sisällä kuvia");
}

TEST_F(FrameSeriesTest, LayersAreMergedIntoEveryFrameAndCountedInTheProgress) {
  // The setting names the overlay in small letters while the file has capitals; the layer must be
  // found all the same.
  series_ = SeriesFixture(workspace_, "Pohja=MAP.BMP\nPäällys=over.bmp\nVäri=1\n");
  const auto white = framestest::Colour(255, 255, 255);
  const auto red = framestest::Colour(250, 0, 0);
  const auto green = framestest::Colour(0, 200, 0);
  framestest::WriteBmp(series_.LayerDir("taustat") / "MAP.BMP", 2, 1, {red},
                        [](int, int) { return BYTE{0}; });
  framestest::WriteBmp(series_.LayerDir("edustat") / "OVER.BMP", 2, 1, {white, green},
                        [](int x, int) { return BYTE(x); });
  for (int i = 0; i < 3; ++i) {
    const auto path = series_.ImageDir() / series_.FrameName(i);
    // Each frame is white all over, which is the key colour here, so anything else in the result
    // comes from a layer. Red and green are in the table to give the layers exact entries.
    framestest::WriteBmp(path, 2, 1, {white, red, green}, [](int, int) { return BYTE{0}; });
  }
  SeriesEntry entry(series_.Id());
  FrameSeries frames(entry, "Satelliitti", abort_, load_);
  ASSERT_EQ(frames.Count(), 3);
  // The two layers count as files too: 2 + 3 = 5, and the oldest frame comes last.
  EXPECT_EQ(load_.progress, "Luetaan tiedostoa: S9010000.BMP (5/5)");
  for (int n = 1; n <= 3; ++n) {
    const DibView& view = frames.Frame(n)->View();
    // At x = 0 the overlay and the frame are both white, which leaves the map's 250; at x = 1 the
    // overlay's green covers everything.
    EXPECT_EQ(view.colours[view.Row(0)[0]].rgbRed, 250) << n;    // the map under the white
    EXPECT_EQ(view.colours[view.Row(0)[1]].rgbGreen, 200) << n;  // the overlay over it
  }
}

// Layers and frames are read only by the readers, which take a named pipe for a file that
// cannot be opened, and so is a frame's text: the series loads without them instead of
// waiting for a writer.
TEST_F(FrameSeriesTest, LayersFramesAndTextsThatAreNamedPipesAreLeftOutWithoutWaiting) {
  series_ = SeriesFixture(workspace_, "Pohja=MAP.GIF\nPäällys=OVER.BMP\n");
  std::filesystem::create_directories(series_.LayerDir("taustat"));
  std::filesystem::create_directories(series_.LayerDir("edustat"));
  testsupport::NamedPipe background(series_.LayerDir("taustat") / "MAP.GIF");
  testsupport::NamedPipe overlay(series_.LayerDir("edustat") / "OVER.BMP");
  series_.AddFrame(0);
  // File 1 is a pipe and drops out, while file 2 is a proper picture whose text is a pipe. That
  // leaves files 0 and 2, the latter without its text.
  testsupport::NamedPipe frame(series_.ImageDir() / series_.FrameName(1));
  series_.AddFrame(2, 4, 3, nullptr, false);
  testsupport::NamedPipe text(series_.ImageDir() / series_.FrameName(2, "TXT"));
  ASSERT_TRUE(background.created() && overlay.created() && frame.created() && text.created());
  // Keeps the load from asking whether to delete the pipe that stands in a picture's place.
  SetMessagesAllowed(false);
  const auto frames = load();
  EXPECT_EQ(frames->Count(), 2);
  EXPECT_FALSE(background.opened());
  EXPECT_FALSE(overlay.opened());
  EXPECT_FALSE(frame.opened());
  EXPECT_FALSE(text.opened());
}

TEST_F(FrameSeriesTest, TheAbortFlagEndsLoadingAfterTheCurrentFile) {
  for (int i = 0; i < 5; ++i) series_.AddFrame(i, 8, 8);
  // Readers dispatch pending messages while they work: the first file lets this run.
  QTimer::singleShot(0, [this] { abort_ = true; });
  const auto frames = load();
  // The newest file is read first, so the one frame that is kept is file 4. The file being read
  // when the flag is set still counts.
  ASSERT_EQ(frames->Count(), 1);
  EXPECT_STREQ(frames->Text(1).Text(), "frame 4");
}

}  // namespace
