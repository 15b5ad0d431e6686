// The corner cases of data/profile/ (measured on an independent implementation of the Windows
// functions), run against ours.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "platform/core/textcodec.h"
#include "testsupport/workspace.h"

namespace {

namespace fs = std::filesystem;

const std::string kDataDir = PILVIKKO_TEST_SOURCE_DIR "/data/profile/";

// Where the project's rule differs from the measured one, the result for our rule.
struct Override {
  const char* id;
  const char* ret;   // nullptr: as measured
  const char* buf;
  const char* file;
};

constexpr Override kOverrides[] = {
    // Accented Latin letters match without regard to case, as on Windows.
    {"R03", "1", "v\\0", nullptr},
    {"R04", "1", "v\\0", nullptr},
    // The file was Windows-1252: the value in [Ä] is replaced, the changed line in UTF-8; the
    // header line, untouched, stays as it was.
    {"W08", nullptr, nullptr, "[\\xC4]\\r\\n\\xC3\\x96=2\\r\\n"},
    // A write keeps every byte outside the changed line (blank lines, spacing) ...
    {"W01", nullptr, nullptr, "[A]\\r\\nx=1\\r\\n\\r\\n[S]\\r\\nk=new\\r\\ny=2\\r\\n"},
    {"W04", nullptr, nullptr,
     "; top\\r\\n\\r\\n\\r\\n[ A ]\\r\\n  a = 1 \\r\\n;c\\r\\nnoeq\\r\\n\\r\\n"
     "[S]\\r\\nk=new\\r\\n"},
    {"W09", nullptr, nullptr, "[A]\\r\\na=1\\r\\nn=v\\r\\n\\r\\n[B]\\r\\nb=1\\r\\n"},
    {"W10", nullptr, nullptr, "[A]\\r\\na=1\\r\\nn=v\\r\\n\\r\\n\\r\\n"},
    {"W18", nullptr, nullptr, "[A]\\r\\na=1\\r\\n\\r\\n[C]\\r\\nc=3\\r\\n"},
    // ... and new lines take the file's own line ending, LF for a new file.
    {"W26", nullptr, nullptr, "[A]\\nk=v\\n"},
    {"W27", nullptr, nullptr, "[A]\\nk=v\\n"},
    {"W29", nullptr, nullptr, "[A]\\na=9\\nb=2\\n"},
    {"W30", nullptr, nullptr, "[A]\\na=1\\nn=v\\n\\n[B]\\nb=1\\n"},
    {"F01", nullptr, nullptr, "[A]\\nk=v\\n"},
    // A new key is written with the name trimmed on both sides, as it is looked up.
    {"W24", nullptr, nullptr, "[A]\\r\\nn=v\\r\\n"},
};

std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    const char code = text[++i];
    switch (code) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      case '\\': out += '\\'; break;
      case 'x':
        out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
        i += 2;
        break;
      default: out += '\\'; out += code;
    }
  }
  return out;
}

std::string escape(const std::string& bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c >= 0x20 && c <= 0x7E) {
          out += static_cast<char>(c);
        } else {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", c);
          out += hex;
        }
    }
  }
  return out;
}

std::vector<std::string> splitTabs(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '\t')) fields.push_back(field);
  if (!line.empty() && line.back() == '\t') fields.emplace_back();
  return fields;
}

std::vector<std::vector<std::string>> readTable(const std::string& name) {
  std::ifstream in(kDataDir + name, std::ios::binary);
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    rows.push_back(splitTabs(line));
  }
  return rows;
}

struct MeasuredCase {
  std::string id;
  std::vector<std::string> input;     // cases.tsv fields
  std::vector<std::string> expected;  // expected.tsv fields
};

void PrintTo(const MeasuredCase& c, std::ostream* out) {
  *out << c.id << " (" << c.input[1] << ")";
}

std::vector<MeasuredCase> loadCases() {
  std::map<std::string, std::vector<std::string>> expected;
  for (auto& row : readTable("expected.tsv")) expected[row[0]] = row;
  std::vector<MeasuredCase> cases;
  for (auto& row : readTable("cases.tsv")) cases.push_back({row[0], row, expected[row[0]]});
  return cases;
}

const Override* overrideFor(const std::string& id) {
  for (const Override& entry : kOverrides)
    if (id == entry.id) return &entry;
  return nullptr;
}

// An argument: <NULL> is a null pointer; names and values become UTF-8 as our callers pass them.
std::optional<std::string> argument(const std::vector<std::string>& fields, std::size_t index) {
  const std::string field = index < fields.size() ? fields[index] : std::string();
  if (field == "<NULL>") return std::nullopt;
  return platform::Cp1252ToUtf8(unescape(field));
}

const char* pointer(const std::optional<std::string>& text) {
  return text ? text->c_str() : nullptr;
}

// The bytes a call wrote, found as the measuring program did: two calls into buffers filled
// with different bytes; a byte that differs was not written.
std::string writtenBytes(const std::optional<std::string>& section,
                         const std::optional<std::string>& key,
                         const std::optional<std::string>& defaultValue, int size,
                         const std::string& file, DWORD& ret) {
  std::vector<char> first(size + 16, static_cast<char>(0xA5));
  std::vector<char> second(size + 16, static_cast<char>(0x5A));
  ret = GetPrivateProfileString(pointer(section), pointer(key), pointer(defaultValue),
                                first.data(), size, file.c_str());
  const DWORD again = GetPrivateProfileString(pointer(section), pointer(key),
                                              pointer(defaultValue), second.data(), size,
                                              file.c_str());
  EXPECT_EQ(again, ret);
  int last = -1;
  for (int i = 0; i < size + 16; ++i)
    if (first[i] == second[i]) last = i;
  if (last < 0) return "<none>";
  std::string shown;
  for (int i = 0; i <= last; ++i)
    shown += first[i] == second[i] ? escape(std::string(1, first[i])) : "\\?";
  EXPECT_LT(last, size) << "wrote past the buffer";
  return shown;
}

std::string firstWord(const std::string& text) { return text.substr(0, text.find(' ')); }

class ProfileMeasuredCaseTest : public testing::TestWithParam<MeasuredCase> {};

TEST_P(ProfileMeasuredCaseTest, MatchesTheMeasuredResult) {
  const MeasuredCase& c = GetParam();
  ASSERT_GE(c.expected.size(), 6u) << "no measured result for " << c.id;
  testsupport::ScopedWorkspace workspace;
  const std::string root = workspace.root().string();
  fs::create_directories(workspace.root() / "t");

  // C: is the test's own folder; bare names go to the Windows or the current directory.
  const std::string& where = c.input[2];
  std::string apiName;
  fs::path placed;
  std::optional<fs::path> other;
  if (where == "-") {
    apiName = root + "\\t\\" + c.id + ".ini";
    placed = fs::path(root) / "t" / (c.id + ".ini");
  } else if (where.starts_with("ABS:C:")) {
    apiName = root + unescape(where.substr(6));
    placed = platform::ToSlashes(apiName);
  } else {
    apiName = unescape(where.substr(4));
    const bool inWindows = where.starts_with("WIN:");
    placed = (inWindows ? workspace.windir() : workspace.cwd()) / apiName;
    other = (inWindows ? workspace.cwd() : workspace.windir()) / apiName;
  }
  const bool startsWithFile = c.input[3] != "<NOFILE>";
  const std::string original = unescape(c.input[3]);
  if (startsWithFile) testsupport::writeFile(placed, original);

  const Override* adjusted = overrideFor(c.id);
  const auto expected = [&](std::size_t field, const char* Override::*member) {
    return adjusted && adjusted->*member ? std::string(adjusted->*member) : c.expected[field];
  };

  const std::string& op = c.input[4];
  if (op == "GETSTR") {
    DWORD ret = 0;
    const std::string buf = writtenBytes(argument(c.input, 5), argument(c.input, 6),
                                         argument(c.input, 7), std::stoi(c.input[8]), apiName, ret);
    EXPECT_EQ(std::to_string(ret), expected(1, &Override::ret));
    EXPECT_EQ(buf, expected(3, &Override::buf));
  } else if (op == "GETINT") {
    const UINT ret = GetPrivateProfileInt(pointer(argument(c.input, 5)),
                                          pointer(argument(c.input, 6)),
                                          std::stoi(c.input[7]), apiName.c_str());
    EXPECT_EQ(std::to_string(ret), firstWord(expected(1, &Override::ret)));
  } else {
    ASSERT_EQ(op, "WRITE");
    const BOOL ret = WritePrivateProfileString(pointer(argument(c.input, 5)),
                                               pointer(argument(c.input, 6)),
                                               pointer(argument(c.input, 7)), apiName.c_str());
    EXPECT_EQ(std::to_string(ret), expected(1, &Override::ret));
  }

  // The file afterwards: "-" after a read means untouched.
  std::string file = expected(4, &Override::file);
  if (file == "-") file = escape(original);
  const fs::path& holder = fs::exists(placed) || !other ? placed : *other;
  EXPECT_EQ(fs::exists(holder) ? escape(testsupport::readFile(holder)) : "<NOFILE>", file);
  if (other) {
    const bool inPlaced = fs::exists(placed), inOther = fs::exists(*other);
    const bool windows = where.starts_with("WIN:");
    const bool inWindir = windows ? inPlaced : inOther, inCwd = windows ? inOther : inPlaced;
    EXPECT_EQ(inWindir && inCwd ? "both" : inWindir ? "windir" : inCwd ? "cwd" : "none",
              c.expected[5]);
  }
}

INSTANTIATE_TEST_SUITE_P(Measured, ProfileMeasuredCaseTest, testing::ValuesIn(loadCases()),
                         [](const testing::TestParamInfo<MeasuredCase>& test) {
                           return test.param.id;
                         });

}  // namespace
