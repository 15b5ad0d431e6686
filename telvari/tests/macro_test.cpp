// The macro language, case by case: small macro files run by the real interpreter inside the
// program, on a pseudo-terminal; what they send, what they log and how the run ends.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "telvari/macro/macrointerpreter.h"
#include "telvari/tests/programfixture.h"
#include "telvari/texts.h"
#include "testsupport/modaldriver.h"

namespace telvari::testing {
namespace {

using namespace std::string_literals;

// The trailing fields have defaults, so a case states only what differs from a successful run with
// nothing logged and nothing received. The name is what a failing expectation prints, since a
// whole table runs inside one test.
struct MacroCase {
  const char* name;
  std::string macro;
  std::string sent;                 // exactly what goes out on the line
  bool success{true};
  std::vector<std::string> logged;  // lines of the history list, in this order
  std::string input;                // received before the macro starts
};

// Expected messages are built from the program's own text table and log format, so a case depends
// on which message appears and not on its wording. Echoed command lines such as "TRANSMIT ok" are
// written out plainly, without this format.
std::string log(TextId id) { return FormatText(TextId::LogLineFormat, Text(id)); }
std::string log(const std::string& text) { return FormatText(TextId::LogLineFormat, text.c_str()); }

// Matches wanted as a subsequence: the lines must appear in this order, but others may stand
// between them. For a, b, a, c and wanted a, c, next becomes 1 at the first a, stays there over b
// and a, and reaches 2 at c. An empty wanted list matches whatever was logged, so a case with no
// logged lines makes no claim about the history.
bool inOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  std::size_t next = 0;
  for (const std::string& line : lines)
    if (next < wanted.size() && line == wanted[next]) ++next;
  return next == wanted.size();
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += "  " + line + "\n";
  return text;
}

// Runs one MacroCase from a fresh start and compares the three results of a run: its return value,
// the bytes sent and the history.
class MacroTest : public ProgramTest {
 protected:
  void check(const MacroCase& c) {
    // The cases of a table share one fixture object, so the program of the case before is dropped
    // first. Later cases use the same variable names again, and old history lines could satisfy
    // inOrder.
    program_.reset();
    // The result is thrown away on purpose: reading takes what is already on the line, so the
    // comparison below sees only this macro's output.
    sent();
    // This must come before the run, because the WAITFOR cases rely on text that is already queued
    // when the macro starts.
    if (!c.input.empty()) deliver(c.input);
    const bool result = runMacro(c.macro);
    EXPECT_EQ(result, c.success) << c.name;
    EXPECT_EQ(sent(), c.sent) << c.name;
    EXPECT_TRUE(inOrder(history(), c.logged)) << c.name << ", history:\n" << joined(history());
  }
};

// Two kinds of mistake are told apart here. An unknown keyword, an unclosed quote, too many
// parameters or an overlong line ends the run with false, while a wrong parameter count, as in SET
// x=1, is logged and the macro goes on to END.
TEST_F(MacroTest, LinesAndKeywords) {
  // The overlong line has 9 + 2040 = 2049 characters. In the NUL case the s suffix keeps the bytes
  // after \0, which a plain literal would lose on conversion to std::string. The expected text is
  // split after \x01 because the following a would otherwise be read as another hex digit of the
  // escape.
  const MacroCase cases[] = {
      {"keywords are upper case", "set x = 1\nTRANSMIT \"no\"\nEND\n", "", false,
       {log(TextId::MacroInvalidCommand), log("set")}},
      {"a leading space is no keyword", " SET x = 1\nEND\n", "", false,
       {log(TextId::MacroInvalidCommand), log("")}},
      {"an empty line is an invalid command", "TRANSMIT \"a\"\n\nTRANSMIT \"b\"\nEND\n", "a", false,
       {log(TextId::MacroInvalidCommand)}},
      {"SET x=1 has one parameter", "SET x=1\nEND\n", "", true,
       {"SET x=1", log(TextId::SetParameterCount)}},
      {"a comment is not parsed", "# not \"parsed\nTRANSMIT \"ok\"\nEND\n", "ok", true, {"#", "TRANSMIT ok"}},
      {"a last line without line feed is not executed", "TRANSMIT \"a\"\nEND", "a", false, {}},
      {"running off the end fails", "TRANSMIT \"x\"\n", "x", false, {}},
      {"END with FailFlag set fails", "FAIL\nEND\n", "", false, {}},
      {"SUCCESS then END succeeds", "FAIL\nSUCCESS\nEND\n", "", true, {}},
      {"an unclosed quote in a parameter ends the macro", "TRANSMIT \"abc\nEND\n", "", false,
       {log(TextId::MacroInvalidParameter)}},
      {"carriage returns before line feeds are dropped", "TRANSMIT \"a\"\r\nEND\r\n", "a", true, {}},
      {"more than 20 parameters", "TRANSMIT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21\nEND\n", "",
       false, {log(TextId::MacroTooManyParameters)}},
      {"a line longer than 2047 characters", "TRANSMIT " + std::string(2040, 'a') + "\nEND\n", "", false,
       {log(TextId::MacroLineTooLong)}},
      {"control bytes and NUL in words", "TRANSMIT \x01\x02 a\0b\nEND\n"s, "\x01" "a\0b"s,
       true, {}},
      {"20 parameters are allowed", "TRANSMIT 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\nEND\n",
       "1234567891011121314151617181920", true, {}},
  };
  for (const MacroCase& c : cases) check(c);
}

// Unlike an unclosed quote in a parameter, which logs MacroInvalidParameter, one in the first word
// ends the run without a history line.
TEST_F(MacroTest, FirstWordWithAnUnclosedQuoteEndsWithoutALine) {
  EXPECT_FALSE(runMacro("\"SET x\nEND\n"));
  EXPECT_TRUE(history().empty()) << joined(history());
}

// The first character of a bare word decides its kind: a digit starts a number (12abc gives 12),
// an ASCII letter starts a string, and anything else stands for that single character (-5 gives
// -). A lone quote at the end of a line is an empty string, although a quote with text after it
// and no end is an error.
TEST_F(MacroTest, ValuesAndConversions) {
  // The line carries Windows-1252 while the history is UTF-8, so the euro sign goes out as the
  // byte 80 but is logged as itself. A variable without a value sends one space, which is why
  // "TRANSMIT" is followed by two spaces in the expected line.
  const MacroCase cases[] = {
      {"numbers, strings and characters", "SET x = 5\nTRANSMIT \"a b\" 12 $x -\nEND\n", "a b125-", true,
       {"TRANSMIT a b 12 5 -"}},
      {"leading digits make the number", "TRANSMIT 12abc\nEND\n", "12", true, {}},
      {"a sign is a character", "TRANSMIT -5\nEND\n", "-", true, {}},
      {"a word of another letter is its first character", "TRANSMIT \u00e4iti \u20ac5\nEND\n", "\xe4\x80", true,
       {"TRANSMIT \u00e4 \u20ac"}},
      {"in a Windows-1252 file too", "TRANSMIT \xe4iti\nEND\n", "\xe4", true, {"TRANSMIT \u00e4"}},
      {"such a character is no operator", "SET x = 1 \u00e4 2\nTRANSMIT $x\nEND\n", "0", true,
       {log(TextId::SetOperatorMissing)}},
      {"a bare word keeps its quotes", "TRANSMIT ab\"c\"\nEND\n", "ab\"c\"", true, {}},
      {"empty strings", "TRANSMIT \"\" \"x\" \"\nEND\n", "x", true, {}},
      {"TRANSMITLF ends with a carriage return", "TRANSMITLF \"AT\" \"Z\"\nEND\n", "ATZ\r", true, {}},
      {"a reference to nothing", "TRANSMIT $nothing\nEND\n", " ", true,
       {log(TextId::MacroUninitialisedVariable), "TRANSMIT  ", log(TextId::MacroUninitialisedVariable)}},
      {"a character cannot be stored", "SET x = -\nTRANSMIT $x\nEND\n", " ", true,
       {log(TextId::MacroUninitialisedVariable)}},
      {"references are looked up when the line is read", "TRANSMIT $late\nSET late = 1\nTRANSMIT $late\nEND\n",
       " 1", true, {log(TextId::MacroUninitialisedVariable)}},
      {"names are case sensitive", "SET n = 1\nSET N = 2\nTRANSMIT $n $N\nEND\n", "12", true, {}},
  };
  for (const MacroCase& c : cases) check(c);
}

// Plus adds two numbers and joins as soon as one side is a string, so 7 + a gives 7a. A wrong
// operator, or minus on a string, still stores 0, whereas a missing equals sign stores nothing and
// the later reference sends a space.
TEST_F(MacroTest, Set) {
  // A computed -5 is sent in full, although -5 typed in a macro is read as a single character. SET
  // t = 1 + has the four parameters t, =, 1 and +, which is one too few for an operation.
  const MacroCase cases[] = {
      {"a number and a bare word join", "SET n = 7\nSET n = $n + a\nTRANSMIT $n\nEND\n", "7a", true, {}},
      {"two numbers subtract", "SET n = 7\nSET m = $n - 2\nTRANSMIT $m\nEND\n", "5", true, {}},
      {"two numbers add", "SET n = 40\nSET n = $n + 2\nTRANSMIT $n\nEND\n", "42", true, {}},
      {"a difference can be negative", "SET n = 2 - 7\nTRANSMIT $n\nEND\n", "-5", true, {}},
      {"strings join", "SET s = \"ab\" + \"cd\"\nSET s = $s + 1\nTRANSMIT $s\nEND\n", "abcd1", true, {}},
      {"minus on a string", "SET s = \"ab\"\nSET t = $s - 1\nTRANSMIT $t\nEND\n", "0", true,
       {log(TextId::SetMinusOnString)}},
      {"an unknown operator", "SET t = 1 * 2\nTRANSMIT $t\nEND\n", "0", true, {log(TextId::SetOperatorMissing)}},
      {"an operator that is no character", "SET t = 1 x 2\nTRANSMIT $t\nEND\n", "0", true,
       {log(TextId::SetOperatorMissing)}},
      {"the equals sign is required", "SET t 1 2\nTRANSMIT $t\nEND\n", " ", true,
       {log(TextId::SetEqualsMissing), log(TextId::MacroUninitialisedVariable)}},
      {"four parameters", "SET t = 1 +\nEND\n", "", true, {log(TextId::SetParameterCount)}},
      {"32-bit arithmetic wraps", "SET n = 2147483647 + 1\nTRANSMIT $n\nEND\n", "-2147483648", true, {}},
  };
  for (const MacroCase& c : cases) check(c);
}

TEST_F(MacroTest, TheVariableTableHoldsOneHundred) {
  std::string macro;
  // v0 to v99 fill the table exactly, so the SET of one that follows is the 101st name.
  for (int i = 0; i < 100; ++i) macro += "SET v" + std::to_string(i) + " = " + std::to_string(i) + "\n";
  // Assigning v99 again works in a full table because the name exists already. The output is 0 for
  // v0, 7 for v99 and a space for one, which was never stored.
  macro += "SET one = 1\nSET v99 = 7\nTRANSMIT $v0 $v99 $one\nEND\n";
  check({"the 101st variable", macro, "07 ", true,
         {log(TextId::MacroVariablesFull), log(TextId::MacroNoValue), log(TextId::MacroUninitialisedVariable)}});
}

TEST_F(MacroTest, TestsAndFlags) {
  // Appended to a command, this turns the FailFlag into output: "set" if ONFAIL jumped, "clear" if
  // not. Both ways reach END with success, because ONFAIL clears the flag even when it jumps.
  const std::string branch = "\nONFAIL f\nTRANSMIT \"clear\"\nEND\n: f\nTRANSMIT \"set\"\nEND\n";
  // 65536 is 0x10000, whose low sixteen bits are all zero, and TESTZ succeeds on it. For a string
  // the length counts, so "ab" is tested as 2. ONSUCCESS clears the flag as well, so a macro whose
  // WAITFOR found nothing can still end with success.
  const MacroCase cases[] = {
      {"TEST on an empty string fails", "TEST \"\"" + branch, "set", true, {}},
      {"TEST on a bare word succeeds", "TEST x" + branch, "clear", true, {}},
      {"TEST on 0 fails", "TEST 0" + branch, "set", true, {}},
      {"TEST with nothing fails", "TEST" + branch, "set", true, {}},
      {"TESTZ on 65536 succeeds", "TESTZ 65536" + branch, "clear", true, {}},
      {"TESTZ on 1 fails", "TESTZ 1" + branch, "set", true, {}},
      {"TESTZ on a string tests its length", "TESTZ \"ab\"" + branch, "set", true, {}},
      {"FAIL", "FAIL" + branch, "set", true, {}},
      {"ONFAIL clears the flag", "FAIL\nONFAIL j\nEND\n: j\nEND\n", "", true, {}},
      {"ONSUCCESS after a failure does not jump but clears the flag",
       "WAITFOR 1 never\nONSUCCESS j\nTRANSMIT \"nojump\"\nEND\n: j\nTRANSMIT \"jumped\"\nEND\n", "nojump", true, {}},
      {"ONSUCCESS after a success jumps",
       "SUCCESS\nONSUCCESS j\nTRANSMIT \"nojump\"\nEND\n: j\nTRANSMIT \"jumped\"\nEND\n", "jumped", true, {}},
      {"ONFAIL with an empty label does not jump", "FAIL\nONFAIL \"\"\nTRANSMIT \"on\"\nEND\n", "on", true, {}},
  };
  for (const MacroCase& c : cases) check(c);
}

// Covers how labels are found, how CALL and RETURN pair up across other jumps, and what a failed
// search does to the rest of the macro.
TEST_F(MacroTest, Jumps) {
  // In the loop d is 2, 1 and then 0 while n is 1, 2 and 3; TEST fails on 0, so ONSUCCESS does not
  // jump and END is reached after "123". A search that meets a bad line has already passed the
  // lines before it, so "a" is never sent and execution resumes with "b". The CALL that calls
  // itself has no RETURN and ends at the nesting limit.
  const MacroCase cases[] = {
      {"GOTO a label that occurs twice takes the first",
       "GOTO a\nTRANSMIT \"skipped\"\n: a\nTRANSMIT \"1\"\nEND\n: a\nTRANSMIT \"2\"\nEND\n", "1", true, {}},
      {"a loop jumps back",
       "SET n = 0\n: loop\nSET n = $n + 1\nTRANSMIT $n\nSET d = 3 - $n\nTEST $d\nONSUCCESS loop\nEND\n", "123",
       true, {}},
      {"CALL and RETURN around further jumps",
       "CALL sub\nTRANSMIT \"back\"\nEND\n: sub\nGOTO inner\nTRANSMIT \"never\"\n: inner\nTRANSMIT \"in\"\nRETURN\n",
       "inback", true, {}},
      {"nested calls",
       "CALL a\nTRANSMIT \"3\"\nEND\n: a\nTRANSMIT \"1\"\nCALL b\nTRANSMIT \"2\"\nRETURN\n: b\nRETURN\n", "123", true,
       {}},
      {"a label by variable", "SET where = \"there\"\nGOTO $where\nTRANSMIT \"no\"\n: there\nEND\n", "", true, {}},
      {"RETURN at top level ends the macro", "RETURN\nTRANSMIT \"after\"\nEND\n", "", false,
       {log(TextId::ReturnAtTopLevel)}},
      {"RETURN with a parameter", "RETURN x\nEND\n", "", true, {log(TextId::ReturnParameterCount)}},
      {"GOTO without a label", "GOTO\nTRANSMIT \"on\"\nEND\n", "on", true, {log(TextId::JumpParameterCount)}},
      {"a missing label at the end of the file ends the macro", "GOTO nowhere\nTRANSMIT \"x\"\nEND\n", "", false,
       {log(TextId::JumpLabelNotFound)}},
      {"a bad line stops the search, and the macro goes on after it",
       "GOTO nowhere\nTRANSMIT \"a\"\nbad line\nTRANSMIT \"b\"\nEND\n", "b", true,
       {log(TextId::MacroInvalidCommand), log("bad"), log(TextId::JumpLabelNotFound), "TRANSMIT b"}},
      {"calls nest at most 100 deep", ": r\nCALL r\n", "", false, {log(TextId::MacroCallsTooDeep)}},
  };
  for (const MacroCase& c : cases) check(c);
}

// A command with wrong parameters is logged and skipped, and the macro still ends with success.
// WAITFOR also sets the FailFlag, so a macro that branches on ONFAIL takes the not-found way.
// GETINI wants literal strings: $f is refused even though it holds one.
TEST_F(MacroTest, ParameterCounts) {
  const MacroCase cases[] = {
      {"GETINI", "GETINI a b c\nEND\n", "", true, {log(TextId::GetIniParameterCount)}},
      {"GETINI types", "GETINI a b 5 d\nEND\n", "", true, {log(TextId::GetIniParameterType)}},
      {"GETINI references are no strings", "SET f = \"X.INI\"\nGETINI a $f s k\nEND\n", "", true,
       {log(TextId::GetIniParameterType)}},
      {"WAIT", "WAIT\nEND\n", "", true, {log(TextId::WaitParameterCount)}},
      {"WAITFOR counts as not found", "WAITFOR 5\nONFAIL f\nEND\n: f\nTRANSMIT \"nf\"\nEND\n", "nf", true,
       {log(TextId::WaitForParameterCount)}},
      {"PROMPT", "PROMPT x\nEND\n", "", true, {log(TextId::PromptParameterCount)}},
      {"TMESSAGE", "TMESSAGE 5\nEND\n", "", true, {log(TextId::TMessageParameterCount)}},
  };
  for (const MacroCase& c : cases) check(c);
}

TEST_F(MacroTest, WaitForTheLine) {
  // Shows by the word sent whether the WAITFOR before it found its text; ONFAIL clears the flag,
  // so both ways succeed.
  const std::string branch = "\nONFAIL no\nTRANSMIT \"found\"\nEND\n: no\nTRANSMIT \"missing\"\nEND\n";
  // In CONCONNECT the second C breaks the match after CON and is used up by that. The scan goes on
  // with ONNECT, where no complete CONNECT is left. In the OK case the first WAITFOR takes the two
  // characters, so the second one runs into its time limit.
  const MacroCase cases[] = {
      {"text that came before the macro is still queued", "WAITFOR 50 CONNECT" + branch, "found", true, {},
       "xxCONNECT 19200\r\n"},
      {"a broken match is not compared again", "WAITFOR 3 CONNECT" + branch, "missing", true, {}, "CONCONNECT"},
      {"an empty text is found at once", "WAITFOR 0 \"\"" + branch, "found", true, {}},
      {"taken characters are gone", "WAITFOR 10 OK\nWAITFOR 3 OK" + branch, "missing", true, {}, "OK\r\n"},
      {"Windows-1252 on the line", "WAITFOR 10 \"Hyvä\"" + branch, "found", true, {}, "Hyv\xe4"},
  };
  for (const MacroCase& c : cases) check(c);
}

TEST_F(MacroTest, TextArrivingDuringTheWaitIsFound) {
  writeMacro("case.tmk", "WAITFOR 50 CONNECT\nONFAIL no\nTRANSMIT \"found\"\nEND\n: no\nEND\n");
  // The timer can only fire if run() keeps handling events while it waits. The text comes after
  // 200 ms, well inside the 5 seconds that 50 tenths allow.
  QTimer::singleShot(200, [this] { pty_.send("ATDT1\r\r\nCONNECT\r\n"); });
  EXPECT_TRUE(program().macros().run("case.tmk"));
  EXPECT_EQ(sent(), "found");
}

// The secret mark follows the value: pw is masked, and so are line, which was joined from it, and
// copy, which was set from line. The line itself still receives the real password.
TEST_F(MacroTest, GetIniReadsProfilesAndMasksPasswords) {
  testsupport::writeFile(workspace_.windir() / "ORVIKO.INI",
                         "[Tietoliikenne]\nKäyttäjä=kalle\nSalasana=Sala1nen\nParam=A:99:0 S:05:0 \n");
  // WAITFOR 0 $pw is there only for its history line. It finds nothing and sets the FailFlag, so
  // SUCCESS is needed before END for the run to return true.
  const bool ok = runMacro(
      "GETINI user ORVIKO.INI Tietoliikenne Käyttäjä\n"
      "GETINI pw \"ORVIKO.INI\" \"Tietoliikenne\" \"Salasana\"\n"
      "GETINI param ORVIKO.INI Tietoliikenne Param\n"
      "TRANSMITLF $user\nTRANSMITLF $pw\n"
      "SET line = \"PW \" + $pw\nTRANSMITLF $line\nSET copy = $line\nTRANSMIT $copy $param\n"
      "WAITFOR 0 $pw\nSUCCESS\nEND\n");
  EXPECT_TRUE(ok);
  // The space at the end of the Param line in the profile is not part of the value.
  EXPECT_EQ(sent(), "kalle\rSala1nen\rPW Sala1nen\rPW Sala1nenA:99:0 S:05:0");
  const auto lines = history();
  // "PW  +" has two spaces: one ends the string itself, the other separates the parameters.
  EXPECT_TRUE(inOrder(lines, {"TRANSMITLF kalle", "TRANSMITLF ********", "SET line = PW  + ********",
                              "TRANSMITLF ********", "SET copy = ********", "TRANSMIT ******** A:99:0 S:05:0",
                              "WAITFOR 0 ********"}))
      << joined(lines);
  // inOrder ignores lines it was not asked for, so each line is searched for the password as well.
  for (const std::string& line : lines) EXPECT_EQ(line.find("Sala1nen"), std::string::npos) << line;
}

TEST_F(MacroTest, QuitEndsTheMacroAndThenTheProgram) {
  EXPECT_TRUE(runMacro("QUIT\nTRANSMIT \"never\"\n"));
  EXPECT_EQ(sent(), "");
  // The window is still open for a moment after run() returns, so the test lets events run until
  // it has closed.
  EXPECT_TRUE(pumpUntil([this] { return !program().window().isVisible(); }));
  EXPECT_TRUE(program().pumpMessages(false));
}

TEST_F(MacroTest, PromptAsksForTheValue) {
  writeMacro("case.tmk", "SET v = 5\nPROMPT v \"Arvo:\"\nTRANSMIT $v\nPROMPT v \"Uudelleen:\"\nTRANSMIT $v\nEND\n");
  // The handler has to be set before run(), which does not return while the dialog is open. The
  // handler for the second dialog is set inside the first, so that it applies to the next prompt
  // and not to this one.
  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "5");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Normal);
    edit->setText("kuusi");
    QTest::keyClick(dialog, Qt::Key_Return);
    testsupport::WhenNextModalAppears([](QWidget* again) { QTest::keyClick(again, Qt::Key_Escape); });
  });
  EXPECT_TRUE(program().macros().run("case.tmk"));
  // The first kuusi is the typed answer, which replaced 5. The second shows that Escape left the
  // variable as it was.
  EXPECT_EQ(sent(), "kuusikuusi");
}

// The variable has no value before the prompt. The brackets make the result visible: a single
// space, the same as a reference to an unset variable sends.
TEST_F(MacroTest, CancelledPromptKeepsTheShownText) {
  writeMacro("case.tmk", "PROMPT fresh \"Arvo:\"\nTRANSMIT \"[\" $fresh \"]\"\nEND\n");
  testsupport::WhenNextModalAppears([](QWidget* dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
  EXPECT_TRUE(program().macros().run("case.tmk"));
  EXPECT_EQ(sent(), "[ ]");
}

// The dialog hides the typing, and the answer is treated like a password from GETINI: sent as
// typed, masked in the history.
TEST_F(MacroTest, PasswordPromptIsMaskedAndItsAnswerSecret) {
  writeMacro("case.tmk", "PROMPT pw \"Salasana:\"\nTRANSMIT $pw\nEND\n");
  testsupport::WhenNextModalAppears([](QWidget* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setText("hush");
    QTest::keyClick(dialog, Qt::Key_Return);
  });
  EXPECT_TRUE(program().macros().run("case.tmk"));
  EXPECT_EQ(sent(), "hush");
  EXPECT_TRUE(historyHas("TRANSMIT ********"));
}

TEST_F(MacroTest, TimedMessageClosesItself) {
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(runMacro("TMESSAGE 3 \"Odota hetki\"\nTRANSMIT \"done\"\nEND\n"));
  // Three tenths of a second are 300 ms; the lower bound leaves some room for timers that fire
  // early.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(250));
  EXPECT_EQ(sent(), "done");
}

TEST_F(MacroTest, MessageWaitsForTheUser) {
  writeMacro("case.tmk", "SET n = 3\nMESSAGE \"Tiedostoja \" $n \" kpl\"\nTRANSMIT \"after\"\nEND\n");
  std::string shown;
  testsupport::WhenNextModalAppears([this, &shown](QWidget* box) {
    shown = box->windowTitle().toStdString();
    // Checked while the box is still open: the TRANSMIT after MESSAGE must not have run yet.
    EXPECT_EQ(sent().size(), 0u);
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_TRUE(program().macros().run("case.tmk"));
  EXPECT_EQ(shown, Text(TextId::MacroDialogCaption));
  EXPECT_EQ(sent(), "after");
}

TEST_F(MacroTest, StopRequestEndsAWaitAndCountsAsSuccess) {
  QTimer::singleShot(200, [this] { program().command(kCommandStopMacro); });
  const auto start = std::chrono::steady_clock::now();
  // FAIL sets the flag first, so the true result can only come from the stop request. The wait
  // would last 60 seconds, and the limit of 5 below shows that it was cut short.
  EXPECT_TRUE(runMacro("FAIL\nWAIT 600\nTRANSMIT \"never\"\nEND\n"));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(sent(), "");
  EXPECT_TRUE(historyHas(log(TextId::MacroStopped)));
}

TEST_F(MacroTest, OneMacroAtATime) {
  // Runs in the middle of the 300 ms wait. The second run() is refused with false, which differs
  // from the true of a file that cannot be opened, and the first macro carries on to its END.
  QTimer::singleShot(50, [this] {
    EXPECT_TRUE(program().macros().running());
    EXPECT_FALSE(program().macros().run("case.tmk"));
  });
  EXPECT_TRUE(runMacro("WAIT 3\nEND\n"));
  EXPECT_FALSE(program().macros().running());
}

// A true result therefore does not prove that a macro was executed; the empty history is what
// shows that nothing ran.
TEST_F(MacroTest, AMissingFileRunsNothingAndSucceeds) {
  EXPECT_TRUE(program().macros().run("no-such.tmk"));
  EXPECT_TRUE(history().empty());
}

// A named pipe would wait for a writer and a device would never end: neither opens as a
// macro file, and the run is that of a file that cannot be opened.
TEST_F(MacroTest, APipeOrADeviceCannotBeOpened) {
  // Must succeed for the test to mean anything: without the pipe, the name would be just another
  // missing file and the expectations would hold anyway.
  ASSERT_EQ(mkfifo((workspace_.cwd() / "pipe.tmk").c_str(), 0600), 0);
  for (const char* name : {"pipe.tmk", "/dev/zero", "."}) {
    EXPECT_TRUE(program().macros().run(name)) << name;
    // The running mark must be cleared on this early way out too, or later macros would be
    // refused.
    EXPECT_FALSE(program().macros().running()) << name;
  }
  EXPECT_TRUE(history().empty()) << joined(history());
  EXPECT_EQ(sent(), "");
}

TEST_F(MacroTest, MacroFilesAreFoundWithoutRegardToCase) {
  writeMacro("UPPER.TMK", "TRANSMIT \"up\"\nEND\n");
  EXPECT_TRUE(program().macros().run("upper.tmk"));
  EXPECT_EQ(sent(), "up");
}

TEST_F(MacroTest, OlderMacroFilesAreWindows1252) {
  // The byte E4 followed by i is not valid UTF-8, so the file is read as Windows-1252. The same
  // bytes go out on the line, while the history shows the text in UTF-8.
  EXPECT_TRUE(runMacro("TRANSMIT \"p\xe4iv\xe4\"\nEND\n"));
  EXPECT_EQ(sent(), "p\xe4iv\xe4");
  EXPECT_TRUE(historyHas("TRANSMIT päivä"));
}

TEST_F(MacroTest, HistoryLinesAreCutToEightyCharacters) {
  EXPECT_TRUE(runMacro("TRANSMIT " + std::string(100, 'x') + "\nEND\n"));
  // The limit covers the whole line: "TRANSMIT " takes 9 characters and leaves 71 of the 100 x.
  EXPECT_TRUE(historyHas("TRANSMIT " + std::string(71, 'x')));
}

// Macro times are tenths of a second. 655 gives 65500, the last of these values to fit in sixteen
// bits; 700 gives 70000, which would wrap to 4464. Negative times become 0, and the largest int is
// held to 2147483600, the highest multiple of 100 that a 32-bit int can hold.
TEST(WaitTest, LongWaitsAreNotCutToSixteenBits) {
  EXPECT_EQ(WaitMilliseconds(655), 65500);
  EXPECT_EQ(WaitMilliseconds(700), 70000);
  EXPECT_EQ(WaitMilliseconds(36000), 3600000);
  EXPECT_EQ(WaitMilliseconds(-5), 0);
  EXPECT_EQ(WaitMilliseconds(2147483647), 2147483600);
}

}  // namespace
}  // namespace telvari::testing
