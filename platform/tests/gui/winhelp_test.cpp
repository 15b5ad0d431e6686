/*
 * Tests help from the text format up to the windows that show it. The HelpDocument tests parse
 * small texts held here and compare topics, index, search results and HTML. The WinHelpTest
 * fixture writes one of those texts to a file in a temporary workspace, calls WinHelp with the
 * various commands and then looks among the application's widgets for the viewer or the pop-up.
 * Two further tests run against the installed help file, so editing that file's topics or links
 * can make them fail.
 */
#include "platform/gui/winhelp.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include "platform/gui/helpdocument.h"
#include "platform/gui/taskwindows.h"
#include "testsupport/modaldriver.h"
#include "testsupport/qtapplication.h"
#include "testsupport/workspace.h"

namespace platform {
namespace {

// Each oddity here is used by a test: 999 has no topic, the angle brackets must be escaped, two
// adjacent lines must join and a blank line must split paragraphs.
constexpr const char* kHelpText =
    "# comment\n"
    "= 100 Sisällys\n"
    "Aiheet:\n"
    "- [[110]]\n"
    "- [[999]]\n"
    "\n"
    "= 110 Pääikkuna\n"
    "Ensimmäinen rivi\n"
    "jatkuu <tässä>.\n"
    "\n"
    "Toinen kappale.\n"
    "= 10222 Vain osa kuvista\n"
    "Sarjassa on vähemmän kuvia.\n";

// The overlaps matter: 110 and 130 share a keyword, 110 and 120 share one in different case, and
// 110 links to 130, which brings that title into its text.
constexpr const char* kIndexedHelp =
    "= 100 Sisällys\n"
    "- [[110]]\n"
    "= 110 Pääikkuna\n"
    "@ animaatio; Zoomaus\n"
    "Painikkeet ohjaavat animaatiota. Katso [[130]].\n"
    "= 120 Ääni ja öljy\n"
    "@ zoomaus\n"
    "Suurennos hiirellä.\n"
    "= 130 Kuvien haku\n"
    "@ animaatio\n"
    "Modeemi soittaa palveluun.\n";

TEST(HelpDocumentTest, IndexLinesAreWordsOfTheIndexNotText) {
  const auto document = HelpDocument::Parse(QString::fromUtf8(kIndexedHelp));
  ASSERT_TRUE(document);
  // The line is split at the semicolon and trimmed, while order and spelling are kept.
  EXPECT_EQ(document->topic(110)->keywords, QStringList({"animaatio", "Zoomaus"}));
  EXPECT_FALSE(document->html(*document->topic(110)).contains("@"));
  // Titles are index words too; a word of several topics lists them all, whatever its case;
  // the order is Finnish, so Ä comes after Z. The contents page is no entry.
  struct Expected {
    const char* word;
    std::vector<long> contexts;
  };
  // Zoomaus from 110 and zoomaus from 120 become one entry, spelled as in 110. Sorting disregards
  // case as well, or the small a of animaatio would come after K, P and Z.
  const Expected expected[] = {{"animaatio", {110, 130}}, {"Kuvien haku", {130}}, {"Pääikkuna", {110}},
                               {"Zoomaus", {110, 120}}, {"Ääni ja öljy", {120}}};
  const std::vector<HelpIndexEntry> index = document->index();
  // Must stop the test on a mismatch, because the loop indexes both lists with the same counter.
  ASSERT_EQ(index.size(), std::size(expected));
  for (std::size_t i = 0; i < index.size(); ++i) {
    EXPECT_EQ(index[i].word, QString::fromUtf8(expected[i].word)) << i;
    EXPECT_EQ(index[i].contexts, expected[i].contexts) << i;
  }
  EXPECT_TRUE(document->indexHtml().contains(
      QString::fromUtf8("animaatio: <a href=\"topic:110\">Pääikkuna</a>, <a href=\"topic:130\">Kuvien haku</a>")));
}

TEST(HelpDocumentTest, SearchFindsTopicsHoldingEveryWordTitlesFirst) {
  const auto document = HelpDocument::Parse(QString::fromUtf8(kIndexedHelp));
  ASSERT_TRUE(document);
  struct Case {
    const char* query;
    std::vector<long> found;
  };
  // A query of blanks holds no words and finds nothing, rather than matching every topic. In the
  // third case modeemi is only in 130 and zoomaus only in 110 and 120.
  const Case cases[] = {
      {"haku", {130, 110}},           // the title first, then the topic that links to it by title
      {"MODEEMI palveluun", {130}},   // every word, without regard to case
      {"modeemi zoomaus", {}},        // no topic holds both
      {"  ", {}},
      {"öljy", {120}},
  };
  for (const Case& c : cases) EXPECT_EQ(document->search(QString::fromUtf8(c.query)), c.found) << c.query;
  EXPECT_TRUE(document->searchHtml("modeemi").contains("<a href=\"topic:130\">Kuvien haku</a>"));
  EXPECT_TRUE(document->searchHtml("ei-ole").contains(QString::fromUtf8("Yksikään aihe")));
}

TEST(HelpDocumentTest, ParsesTopicsAndRendersParagraphsListsAndLinks) {
  const auto document = HelpDocument::Parse(QString::fromUtf8(kHelpText));
  ASSERT_TRUE(document);
  ASSERT_EQ(document->topics().size(), 3u);
  EXPECT_EQ(document->contents().context, 100);
  EXPECT_EQ(document->topic(10222)->title, QString::fromUtf8("Vain osa kuvista"));
  EXPECT_EQ(document->topic(5), nullptr);
  EXPECT_EQ(document->html(*document->topic(110)),
            QString::fromUtf8("<h3>Pääikkuna</h3><p>Ensimmäinen rivi jatkuu &lt;tässä&gt;.</p>"
                              "<p>Toinen kappale.</p>"));
  // A link is shown under its target's title; 999 has none, so the number itself becomes the link
  // text and the link is still written.
  EXPECT_EQ(document->html(document->contents()),
            QString::fromUtf8("<h3>Sisällys</h3><p>Aiheet:</p><ul>"
                              "<li><a href=\"topic:110\">Pääikkuna</a></li>"
                              "<li><a href=\"topic:999\">999</a></li></ul>"));
  // A text without a single topic heading gives no document, which is why the other tests assert
  // the result before using it.
  EXPECT_FALSE(HelpDocument::Parse("no topics here\n"));
}

class WinHelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::GuiApplication();
    testsupport::writeFile(workspace.cwd() / "Ohje.hlp", kHelpText);
    helpFile = (workspace.cwd() / "OHJE.HLP").string();  // found without regard to case
  }
  // Closes the viewer so that the next test starts without one. No event loop runs between tests,
  // so objects waiting on deleteLater are deleted by sending those events by hand.
  void TearDown() override {
    WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Only a visible viewer counts, so a closed one gives nullptr even if the widget still exists.
  // shownText uses the result unchecked and therefore needs an open viewer.
  static QWidget* viewer() {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->objectName() == "HelpViewer" && widget->isVisible()) return widget;
    return nullptr;
  }
  static QString shownText() { return viewer()->findChild<QTextBrowser*>()->toPlainText(); }

  testsupport::ScopedWorkspace workspace;
  std::string helpFile;
};

TEST_F(WinHelpTest, ContextOpensTheViewerOnThatTopic) {
  EXPECT_TRUE(WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 110));
  ASSERT_NE(viewer(), nullptr);
  EXPECT_TRUE(shownText().startsWith(QString::fromUtf8("Pääikkuna")));
  // The title bar carries the title of the contents topic, whichever topic is shown.
  EXPECT_EQ(viewer()->windowTitle(), QString::fromUtf8("Sisällys"));
  WinHelp(nullptr, helpFile.c_str(), HELP_INDEX, 0);
  EXPECT_TRUE(shownText().startsWith(QString::fromUtf8("Sisällys")));
  // An unknown number still puts a page in the viewer, naming the number and the contents topic.
  WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 4242);
  EXPECT_TRUE(shownText().contains("4242"));
  EXPECT_TRUE(shownText().contains(QString::fromUtf8("Sisällys")));
}

TEST_F(WinHelpTest, OneViewerPerFileWhichQuitCloses) {
  WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 110);
  QWidget* first = viewer();
  WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 10222);
  EXPECT_EQ(viewer(), first);
  EXPECT_TRUE(WinHelp(nullptr, helpFile.c_str(), HELP_QUIT, 0));
  EXPECT_EQ(viewer(), nullptr);
}

TEST_F(WinHelpTest, EscapeClosesTheViewerAndItsFieldsSearch) {
  WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 110);
  ASSERT_NE(viewer(), nullptr);
  auto* search = viewer()->findChild<QLineEdit*>("HelpSearch");
  ASSERT_NE(search, nullptr);
  // This word occurs only in the body of 10222, so seeing that topic's title proves that Return
  // ran the search and listed its hit.
  search->setText(QString::fromUtf8("vähemmän"));
  QTest::keyClick(search, Qt::Key_Return);
  EXPECT_TRUE(shownText().contains(QString::fromUtf8("Vain osa kuvista"))) << shownText().toStdString();
  // The key goes to the field, which has the viewer close as a whole, not just the search.
  QTest::keyClick(search, Qt::Key_Escape);
  EXPECT_EQ(viewer(), nullptr);
}

TEST_F(WinHelpTest, TheViewerOpensBesideItsOwnerNotInTheCorner) {
  QWidget owner;
  // Small and near the top left, so there is room beside it for the viewer to avoid both the owner
  // and the corner.
  owner.setGeometry(20, 20, 150, 100);
  owner.show();
  WinHelp(&owner, helpFile.c_str(), HELP_CONTEXT, 110);
  ASSERT_NE(viewer(), nullptr);
  const QRect shown = viewer()->frameGeometry();
  EXPECT_NE(shown.topLeft(), QPoint(0, 0));
  EXPECT_FALSE(shown.intersects(owner.frameGeometry())) << "beside the owner, not over it";
  EXPECT_TRUE(viewer()->screen()->availableGeometry().contains(shown));
}

TEST_F(WinHelpTest, TheViewerIsNoWindowOfTheProgramsTask) {
  // A control: this widget must be listed although it is never shown, so the viewer's absence
  // cannot come from an empty list.
  QWidget own;
  WinHelp(nullptr, helpFile.c_str(), HELP_CONTEXT, 110);
  const auto windows = TaskWindows();
  EXPECT_NE(std::find(windows.begin(), windows.end(), &own), windows.end());
  EXPECT_EQ(std::find(windows.begin(), windows.end(), viewer()), windows.end());
}

TEST_F(WinHelpTest, ContextPopupShowsTheTopicOverItsOwnerUntilClicked) {
  QWidget owner;
  owner.show();
  EXPECT_TRUE(WinHelp(&owner, helpFile.c_str(), HELP_CONTEXTPOPUP, 10222));
  // The pop-up is looked up as a child of the owner, so it also goes away when the owner is
  // destroyed.
  auto* popup = owner.findChild<QLabel*>("HelpPopup");
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  EXPECT_EQ(popup->windowType(), Qt::Popup);
  EXPECT_TRUE(popup->text().contains(QString::fromUtf8("Sarjassa on vähemmän kuvia.")));
  EXPECT_EQ(viewer(), nullptr);
  QTest::mouseClick(popup, Qt::LeftButton);
  EXPECT_FALSE(popup->isVisible());
}

// At the pointer over the window it explains; asked for from the keyboard with the pointer
// elsewhere, inside that window rather than wherever the pointer is.
TEST_F(WinHelpTest, ContextPopupOpensAtThePointerOverItsOwnerElseInsideIt) {
  QWidget owner;
  owner.setGeometry(100, 100, 300, 200);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  struct Case {
    QPoint pointer;
    QPoint popupAt;
  };
  // The owner covers 100 to 399 across and 100 to 299 down. The pointer at 150, 120 is inside, so
  // the pop-up opens 8 pixels further each way at 158, 128; 700, 500 is outside, so it opens 24
  // pixels in from the owner's corner at 124, 124.
  const Case cases[] = {{{150, 120}, {158, 128}}, {{700, 500}, {124, 124}}};
  for (const Case& c : cases) {
    QCursor::setPos(c.pointer);
    ASSERT_TRUE(WinHelp(&owner, helpFile.c_str(), HELP_CONTEXTPOPUP, 10222));
    auto* popup = owner.findChild<QLabel*>("HelpPopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->geometry().topLeft(), c.popupAt) << c.pointer.x();
    // Without this the next round's findChild could return the old pop-up and compare its position
    // instead.
    delete popup;
  }
}

TEST_F(WinHelpTest, InstalledHelpFileHasEveryDialogTopic) {
  // The help document installed into the program directory, found by its DOS name.
  setenv("PILVIKKO_PROGRAM_DIR", PILVIKKO_PROGRAM_DIR_FOR_TESTS, 0);
  ASSERT_TRUE(std::filesystem::exists(std::string(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + "/orviko.hlp"));
  for (long context : {110L, 120L, 125L, 130L, 140L, 150L, 160L, 200L, 400L}) {
    ASSERT_TRUE(WinHelp(nullptr, "ORVIKO.HLP", HELP_CONTEXT, context)) << context;
    // A missing topic also fills the viewer with a page, so the page's text is checked too. The
    // wording must match the one the viewer uses.
    EXPECT_FALSE(shownText().contains("Ohjeessa ei ole aihetta")) << context;
  }
  WinHelp(nullptr, "ORVIKO.HLP", HELP_QUIT, 0);
}

TEST(InstalledHelpDocument, EveryLinkAndEveryMessageTopicIsThere) {
  const auto document =
      HelpDocument::Load(QString::fromUtf8(PILVIKKO_PROGRAM_DIR_FOR_TESTS) + QStringLiteral("/orviko.hlp"));
  ASSERT_TRUE(document);
  // The pop-up topics of the main program's messages, numbered by their texts, and the topics
  // of the modem program and the settings program.
  for (long context : {10205L, 10206L, 10210L, 10221L, 10222L, 10224L, 10226L, 10227L, 10230L, 10231L, 10244L,
                       10311L, 10315L, 10321L, 10322L, 10391L, 10501L, 10502L, 10503L, 10601L, 10900L, 10901L,
                       10902L, 10911L, 10921L, 200L, 400L})
    EXPECT_NE(document->topic(context), nullptr) << context;
  for (const HelpTopic& topic : document->topics()) {
    // Takes the digits between double brackets anywhere in the raw body, in lists and running text
    // alike, so a topic removed or renumbered is reported with the topic that links to it.
    for (auto it = QRegularExpression("\\[\\[(\\d+)\\]\\]").globalMatch(topic.body); it.hasNext();) {
      const long target = it.next().captured(1).toLong();
      EXPECT_NE(document->topic(target), nullptr) << topic.context << " links to " << target;
    }
  }
  // Titles alone would give at most one word for each topic; a larger index shows that the keyword
  // lines are read.
  EXPECT_GT(document->index().size(), document->topics().size()) << "more index words than topics";
  EXPECT_FALSE(document->search(QString::fromUtf8("dialout")).empty()) << "the port troubleshooting topic";
}

TEST_F(WinHelpTest, MissingFileIsReportedAndFails) {
  QString reported;
  // Must be set up before the call: the message box is modal and WinHelp does not return until it
  // is closed, so the callback reads the text and accepts it.
  testsupport::WhenNextModalAppears([&reported](QWidget* box) {
    reported = static_cast<QMessageBox*>(box)->text();
    static_cast<QMessageBox*>(box)->accept();
  });
  EXPECT_FALSE(WinHelp(nullptr, "PUUTTUU.HLP", HELP_CONTEXT, 110));
  EXPECT_TRUE(reported.contains("PUUTTUU.HLP"));
  EXPECT_EQ(viewer(), nullptr);
}

}  // namespace
}  // namespace platform
