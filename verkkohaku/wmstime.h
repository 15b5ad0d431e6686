// The TIME dimension of a map service layer: its values as the capabilities publish them, and
// the instants a fetch asks for.
//
// Values are ISO 8601 in the forms servers use: single instants, a comma list of them (also
// irregular ones), start/end/period intervals, several intervals in one value, mixed; times
// with or without seconds or milliseconds, in UTC ("Z"), with an offset or unmarked (taken as
// UTC); "current", "present" or "now" as an interval's end. An instant keeps the form it was
// written in, so that a request writes it back the same way: some servers refuse any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace verkkohaku {

// UTC, in milliseconds since 1970.
using Millis = std::int64_t;

inline constexpr Millis kMillisPerSecond = 1000;
inline constexpr Millis kMillisPerMinute = 60 * kMillisPerSecond;

struct TimeForm {
  enum class Precision : std::uint8_t { Day, Minute, Second, Fraction };
  enum class Zone : std::uint8_t { Utc, Offset, Unmarked };
  Precision precision{Precision::Second};
  int fractionDigits{0};  // with Precision::Fraction
  Zone zone{Zone::Utc};
  int offsetMinutes{0};  // with Zone::Offset
};

struct Instant {
  Millis at{0};
  TimeForm form;
};

std::optional<Instant> ParseInstant(std::string_view text);
std::string FormatInstant(const Instant& instant);

// An ISO 8601 duration ("PT5M", "P1D", "P1Y2M", "PT1H30M"): calendar months (a year is twelve)
// and a fixed part.
struct Period {
  int months{0};
  Millis fixed{0};
};
std::optional<Period> ParsePeriod(std::string_view text);

struct TimeQuery {
  Millis after{0};          // only instants later than this
  Millis notAfter{0};       // and not later than this: the fetch's now ("current")
  std::size_t count{0};     // the newest this many of them
  Millis fallbackStep{0};   // the step of an interval that gives none
};

struct TimeSelection {
  std::vector<Instant> instants;  // ascending, each one once
  std::size_t elements{0};        // values read
  std::size_t unreadElements{0};  // values of a form not understood, left out
  std::string firstUnread;
};

// The newest instants of `values` that the query asks for. Memory is held to the query's count
// whatever the values hold: an interval is never spelled out, and of a list only the newest
// instants are kept.
TimeSelection SelectNewestInstants(std::string_view values, const TimeQuery& query);

}  // namespace verkkohaku
