// The message dialog: its buttons and pictures for notices and questions, help, and modality
// for the whole program when it has no owner.
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "orviko/widgets/bwccwindow.h"
#include "orviko/widgets/messagedialog.h"
#include "orviko/widgets/tests/widgetstest.h"
#include "platform/gui/bitmapbutton.h"
#include "platform/gui/taskwindows.h"
#include "platform/gui/templatedialog.h"
#include "testsupport/modaldriver.h"

namespace {

using platform::IsTaskWindowEnabled;
using platform::TemplateDialog;

// What a message dialog showed, copied while it was open, because the tests look at it only after
// MessageDialog has returned.
struct Seen {
  QString caption, text;
  bool ok{false}, cancel{false}, help{false}, question{false}, notice{false};
};

// The values are listed in the order of the fields of Seen, so the two must be changed together:
// 800 is OK, 801 cancel, 819 help, 902 the question picture and 903 the notice picture. A window
// of another kind gives an empty Seen, which then fails the expectations.
Seen describe(QWidget* shown) {
  auto* dialog = qobject_cast<TemplateDialog*>(shown);
  if (!dialog) return {};
  // A control that does not exist and one that is hidden both count as not shown.
  auto visible = [dialog](int id) { return dialog->control(id) && dialog->control(id)->isVisible(); };
  return {dialog->windowTitle(), QString::fromStdString(dialog->GetDlgItemText(599)), visible(800),
          visible(801), visible(819), visible(902), visible(903)};
}

class MessageDialogTest : public widgetstest::WidgetsTest {
 protected:
  // Shows a message, records what it showed and answers it with `key`.
  bool showAndAnswer(const char* text, int help, bool withCancel, QWidget* owner, Qt::Key key,
                     Seen& seen) {
    // This has to be set up before the call below, which returns only when the message is closed.
    // `seen` can be taken by reference because it outlives that call.
    testsupport::WhenNextModalAppears([&seen, key](QWidget* dialog) {
      seen = describe(dialog);
      QTest::keyClick(dialog, key);
    });
    return MessageDialog("Pilvikko", text, help, withCancel, owner);
  }
};

TEST_F(MessageDialogTest, ANoticeShowsOkAndHelpWithTheNoticePicture) {
  Seen seen;
  EXPECT_TRUE(showAndAnswer("Huomautus:\n  Vain 3 kuvaa saatavilla", 10222, false, nullptr,
                            Qt::Key_Return, seen));
  EXPECT_EQ(seen.caption, QString("Pilvikko"));
  EXPECT_EQ(seen.text, QString("Huomautus:\n  Vain 3 kuvaa saatavilla"));
  EXPECT_TRUE(seen.ok);
  EXPECT_FALSE(seen.cancel);
  EXPECT_TRUE(seen.help);
  EXPECT_TRUE(seen.notice);
  EXPECT_FALSE(seen.question);
}

TEST_F(MessageDialogTest, AQuestionShowsCancelAndTheQuestionPictureAndAnswersByButtonOrKey) {
  QDialog catalogue;
  catalogue.show();
  struct Case {
    Qt::Key key;
    int button;  // clicked instead of a key when not 0
    bool answer;
  };
  // Qt::Key_unknown only fills the place of the key in the rows that click a button; it is never
  // sent.
  const Case cases[] = {{Qt::Key_Return, 0, true}, {Qt::Key_Escape, 0, false},
                        {Qt::Key_unknown, 800, true}, {Qt::Key_unknown, 801, false}};
  for (const Case& c : cases) {
    Seen seen;
    testsupport::WhenNextModalAppears([&seen, c](QWidget* dialog) {
      seen = describe(dialog);
      if (c.button) static_cast<TemplateDialog*>(dialog)->button(c.button)->click();
      else QTest::keyClick(dialog, c.key);
    });
    EXPECT_EQ(MessageDialog("Pilvikko", "Talletetaanko tuotteen\nTUTKA asetukset?", 10911, true,
                            &catalogue),
              c.answer)
        << c.key << " " << c.button;
    // Taken together, so that a question is seen to have the question picture and not the notice
    // picture as well.
    EXPECT_TRUE(seen.ok && seen.cancel && seen.help && seen.question && !seen.notice);
  }
}

TEST_F(MessageDialogTest, WithoutHelpNumberThereIsNoHelpButton) {
  Seen seen;
  // The answer is of no interest here: only the help number 0 matters, which must leave out the
  // help button and nothing else.
  showAndAnswer("Zoomaustapa: 1\nPuskurointi: 0", 0, false, nullptr, Qt::Key_Return, seen);
  EXPECT_FALSE(seen.help);
  EXPECT_TRUE(seen.ok);
}

TEST_F(MessageDialogTest, PicturesHaveTheirFacesAndTheTextKeepsItsAmpersands) {
  Seen seen;
  bool faces = false;
  QString shown;
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    seen = describe(dialog);
    shown = static_cast<TemplateDialog*>(dialog)->label(599)->text();
    auto* notice = qobject_cast<platform::BitmapButton*>(static_cast<TemplateDialog*>(dialog)->control(903));
    faces = notice && notice->hasFaces();
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  // Escape closes a message even without a cancel button, and the answer is then false, as the
  // Escape sent above shows.
  EXPECT_FALSE(MessageDialog("Pilvikko", "Tuhotaanko kuvasarja:  Sää & tutka ?", 10901, false, nullptr));
  EXPECT_TRUE(faces);
  EXPECT_EQ(seen.text, QString::fromUtf8("Tuhotaanko kuvasarja:  Sää & tutka ?"));
  EXPECT_EQ(shown, seen.text);  // shown as it is, not as a mnemonic
}

TEST_F(MessageDialogTest, HelpOpensThePopupTopicOfTheMessageAndTheDialogStays) {
  QString popupText;
  bool stillOpen = false;
  const QWindow* popupOwner = nullptr;
  const QWindow* messageWindow = nullptr;
  // The pop-up is examined inside the callback, since it is a child of the dialog. If it is not
  // found, `popupText` stays empty and the expectation on it fails.
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    static_cast<TemplateDialog*>(dialog)->button(819)->click();
    if (auto* popup = dialog->findChild<QLabel*>("HelpPopup")) {
      popupText = popup->text();
      popupOwner = popup->windowHandle()->transientParent();
    }
    stillOpen = dialog->isVisible();
    messageWindow = dialog->windowHandle();
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  MessageDialog("Pilvikko", "Huomautus:\n  Vain 3 kuvaa saatavilla", 10222, false, nullptr);
  EXPECT_TRUE(popupText.contains("Vain osa kuvista saatavilla")) << popupText.toStdString();
  EXPECT_TRUE(stillOpen);
  // Checked first because two null pointers would compare equal below. Both windows may be gone by
  // now, so the pointers are only compared and not followed.
  ASSERT_NE(messageWindow, nullptr);
  EXPECT_EQ(popupOwner, messageWindow) << "the pop-up is kept above the message it explains";
}

// What a shown message dialog holds: the whole message must fit its text area.
struct MessageLayout {
  QSize dialog, templateSize;
  QRect text, frame, okButton;
  int textNeeds{0};       // the height the text needs at the area's width
  int widestPart{0};      // the widest part of the text that cannot be broken
  bool onScreen{false};
};

MessageLayout layoutOf(const char* text) {
  MessageLayout seen;
  testsupport::WhenNextModalAppears([&seen](QWidget* shown) {
    auto* dialog = static_cast<TemplateDialog*>(shown);
    const QLabel* message = dialog->label(599);
    seen.dialog = dialog->size();
    // The template measures 163 x 77 dialog units. Letting the dialog convert them gives its
    // unchanged size in pixels for the font in use, so the comparison does not depend on the font.
    seen.templateSize = dialog->mapDialogRect(QRect(0, 0, 163, 77)).size();
    seen.text = message->geometry();
    seen.frame = dialog->control(502)->geometry();
    seen.okButton = dialog->control(800)->geometry();
    seen.textNeeds = message->heightForWidth(message->width());
    seen.widestPart = message->minimumSizeHint().width();
    seen.onScreen = dialog->screen()->availableGeometry().contains(dialog->frameGeometry());
    // Closing the dialog lets MessageDialog return, and by then every field has been filled in.
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  MessageDialog("Pilvikko", text, 0, false, nullptr);
  return seen;
}

TEST_F(MessageDialogTest, EveryLineOfTheMessageIsShownAndAMessageThatFitsKeepsTheLayout) {
  // The 60 equal letters form a long stretch without a space or a slash, which tests the width of
  // the text area as well as its height.
  const std::string path = "/home/kayttaja/.local/share/pilvikko/KUVAT/R/" + std::string(60, 'x') + "/R5121430.GIF";
  const std::string manyLines = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10";
  struct Case {
    const char* what;
    std::string text;
    bool fits;  // within the layout of the template
  };
  const Case cases[] = {
      {"one line", "Kuvasarja ei sisällä kuvia", true},
      {"the two lines of 10205", "Virheellinen värimäärä:\nKäytetään oletusvärejä", true},
      {"a long path", "Animaatiota ei voitu tallentaa tiedostoon\n" + path, false},
      {"ten lines", manyLines, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MessageLayout seen = layoutOf(c.text.c_str());
    EXPECT_LE(seen.textNeeds, seen.text.height()) << "no line cut off below";
    EXPECT_LE(seen.widestPart, seen.text.width()) << "no word cut off at the right";
    EXPECT_TRUE(seen.onScreen);
    // A text that fits must leave the template's size alone, and one that does not must change it.
    // The next line adds that the width stays the same, so the dialog may grow only in height.
    EXPECT_EQ(seen.dialog == seen.templateSize, c.fits);
    EXPECT_EQ(seen.dialog.width(), seen.templateSize.width());
    EXPECT_GE(seen.frame.bottom(), seen.text.bottom()) << "the frame goes round the text";
    EXPECT_GT(seen.okButton.top(), seen.frame.bottom()) << "the buttons stay below it";
  }
}

// Three windows stand for the rest of the program: two enabled, and one disabled beforehand, which
// no message may enable when it closes.
class ProgramModalityTest : public MessageDialogTest {
 protected:
  ProgramModalityTest() {
    // The cast gives the braced list a single element type, QWidget*, without which the loop would
    // not compile.
    for (QWidget* window : {static_cast<QWidget*>(&mainWindow), &textWindow, &disabledWindow}) window->show();
    button->setGeometry(10, 10, 60, 20);
    platform::EnableTaskWindow(&disabledWindow, false);
  }
  // Takes back the constructor's disabling while the window still exists, as members are destroyed
  // after this body.
  ~ProgramModalityTest() override { platform::EnableTaskWindow(&disabledWindow, true); }

  ZEF_BWCC_Window mainWindow{nullptr, "Pilvikko"};
  QWidget textWindow{nullptr, Qt::Window};
  QWidget disabledWindow{nullptr, Qt::Window};
  // Uses `mainWindow` as its parent, so it has to be declared after it. The parent deletes the
  // button.
  QPushButton* button = new QPushButton("&Hae", &mainWindow);
};

TEST_F(ProgramModalityTest, AnOwnerlessMessageDisablesEveryOtherWindowAndRestoresOnlyThoseItDisabled) {
  // The three enabled flags start opposite to what is expected, so the test also fails when the
  // callback never runs.
  bool mainEnabled = true, textEnabled = true, ownEnabled = false, clicked = false;
  QObject::connect(button, &QPushButton::clicked, [&clicked] { clicked = true; });
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    mainEnabled = IsTaskWindowEnabled(&mainWindow);
    textEnabled = IsTaskWindowEnabled(&textWindow);
    ownEnabled = IsTaskWindowEnabled(dialog);
    // A click on a button of a disabled window must not come through; `clicked` has to stay false.
    QTest::mouseClick(button, Qt::LeftButton);
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  MessageDialog("Pilvikko", "Kuvasarja ei sisällä kuvia", 10206, false, nullptr);
  EXPECT_FALSE(mainEnabled);
  EXPECT_FALSE(textEnabled);
  EXPECT_TRUE(ownEnabled);
  EXPECT_FALSE(clicked);
  EXPECT_TRUE(IsTaskWindowEnabled(&mainWindow));
  EXPECT_TRUE(IsTaskWindowEnabled(&textWindow));
  EXPECT_FALSE(IsTaskWindowEnabled(&disabledWindow));  // it was disabled before
}

TEST_F(ProgramModalityTest, NestedMessagesEachRestoreTheirOwnRecord) {
  std::vector<std::string> log;
  // Without a `first` its part is left out, which the last entry needs: the first dialog is closed
  // by then and must not be touched.
  auto state = [this](const char* when, QWidget* first) {
    return std::string(when) + (IsTaskWindowEnabled(&mainWindow) ? " main on" : " main off") +
           (first ? (IsTaskWindowEnabled(first) ? ", first on" : ", first off") : "");
  };
  testsupport::WhenNextModalAppears([&](QWidget* first) {
    log.push_back(state("first shown:", first));
    // Registered before the timer fires, so that it catches the second dialog. The first has
    // already appeared and does not set it off.
    testsupport::WhenNextModalAppears([&, first](QWidget* second) {
      log.push_back(state("second shown:", first));
      QTest::keyClick(second, Qt::Key_Return);
    });
    // A timer of the program opens a second message over the first.
    QTimer::singleShot(0, first, [&, first] {
      // Runs inside the event loop of the first message and returns only when the second is
      // closed, so the next entry is written after the second has restored its windows. `first`
      // still exists, as it is closed only afterwards.
      MessageDialog("Pilvikko", "Täysi zoomaus jo käytössä", 10224, false, nullptr);
      log.push_back(state("second closed:", first));
      QTest::keyClick(first, Qt::Key_Return);
    });
  });
  MessageDialog("Pilvikko", "Kuvasarja ei sisällä kuvia", 10206, false, nullptr);
  log.push_back(state("first closed:", nullptr));
  // The second message finds the main window already off, so it disables and restores only the
  // first dialog. The main window comes back when the first message closes. If the second restored
  // everything, the third entry would read "main on".
  EXPECT_EQ(log, (std::vector<std::string>{"first shown: main off, first on",
                                           "second shown: main off, first off",
                                           "second closed: main off, first on",
                                           "first closed: main on"}));
  EXPECT_FALSE(IsTaskWindowEnabled(&disabledWindow));
}

// The window manager keeps a message above the window it is transient for: that must be the
// window the message speaks for, or a click on that window buries the message behind it.
TEST_F(ProgramModalityTest, AMessageIsKeptAboveTheWindowItSpeaksFor) {
  struct Case {
    const char* what;
    QWidget* active;  // the window the user works in
    QWidget* owner;   // given with the message, or none
    QWidget* above;   // the window the message is transient for
  };
  // Without an owner the message belongs to the active window. With one, the owner's window wins
  // even though another is active: the button lies in the main window, so the message goes above
  // that and not above the text window.
  const Case cases[] = {
      {"a notice while the main window is active", &mainWindow, nullptr, &mainWindow},
      {"a notice while the text window is active", &textWindow, nullptr, &textWindow},
      {"a question owned by a control of the main window", &textWindow, button, &mainWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.active->activateWindow();
    // Activation is up to the window system and comes later than the call, so the test waits for
    // it. Otherwise the message could be placed by the window that was active before.
    ASSERT_TRUE(QTest::qWaitForWindowActive(c.active));
    const QWindow* transientFor = nullptr;
    testsupport::WhenNextModalAppears([&transientFor](QWidget* dialog) {
      transientFor = dialog->windowHandle()->transientParent();
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    // The row with an owner is asked as a question, the others are shown as plain notices.
    MessageDialog("Pilvikko", "Kuvasarja ei sisällä kuvia", 10206, c.owner != nullptr, c.owner);
    EXPECT_EQ(transientFor, c.above->windowHandle());
  }
}

TEST_F(ProgramModalityTest, AMessageOverAMessageIsKeptAboveTheFirst) {
  mainWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&mainWindow));
  const QWindow* firstWindow = nullptr;
  const QWindow* secondAbove = nullptr;
  // The first dialog is the active window when the second opens, so the second must be transient
  // for it and not for the main window activated above.
  testsupport::WhenNextModalAppears([&](QWidget* first) {
    firstWindow = first->windowHandle();
    testsupport::WhenNextModalAppears([&](QWidget* second) {
      secondAbove = second->windowHandle()->transientParent();
      QTest::keyClick(second, Qt::Key_Return);
    });
    QTimer::singleShot(0, first, [first] {
      MessageDialog("Pilvikko", "Täysi zoomaus jo käytössä", 10224, false, nullptr);
      QTest::keyClick(first, Qt::Key_Return);
    });
  });
  MessageDialog("Pilvikko", "Kuvasarja ei sisällä kuvia", 10206, false, nullptr);
  // Keeps the comparison below from passing on two null pointers.
  ASSERT_NE(firstWindow, nullptr);
  EXPECT_EQ(secondAbove, firstWindow);
}

TEST_F(ProgramModalityTest, AnOwnedQuestionLeavesTheOtherWindowsAlone) {
  bool textEnabled = false;
  testsupport::WhenNextModalAppears([&](QWidget* dialog) {
    // With an owner given, the text window must stay enabled while the question is open. The flag
    // starts false, so a callback that never ran would be noticed.
    textEnabled = IsTaskWindowEnabled(&textWindow);
    QTest::keyClick(dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(MessageDialog("Pilvikko", "Tuhotaanko kuvasarja:  Oma ?", 10901, true, &mainWindow));
  EXPECT_TRUE(textEnabled);
}

}  // namespace
