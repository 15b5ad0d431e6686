/*
 * Reads the time values a map layer publishes and picks the newest instants that fit a query.
 * SelectNewestInstants splits the list at commas, and addElement turns an element into a single
 * instant, a stepped interval or one without a step, all feeding one NewestSet that holds at most
 * the wanted count. Intervals are walked from their newest end and left at the first instant that
 * is too old. The small readers share a cursor, `at`, and return false or nullopt on text they do
 * not understand. An instant is UTC milliseconds plus its written form, which FormatInstant uses
 * to write it back.
 */
#include "verkkohaku/wmstime.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <map>

namespace verkkohaku {

namespace {

constexpr Millis kMillisPerHour = 60 * kMillisPerMinute;
constexpr Millis kMillisPerDay = 24 * kMillisPerHour;
// The words that stand for the present moment as an interval's end.
constexpr std::array<std::string_view, 3> kPresentWords{"current", "present", "now"};

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian calendar).
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day) {
  // The year is counted from March, which puts the leap day last; January and February belong to
  // the year before. For 1970-01-01 the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306 and
  // dayOfEra 135080, and 4 * 146097 + 135080 - 719468 is 0.
  year -= month <= 2;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct CivilDate {
  std::int64_t year{1970};
  unsigned month{1};
  unsigned day{1};
};

// Undoes daysFromCivil by the same March-based year, so the two must be changed together. Months
// 10 and 11 of that count are January and February, which is why the year goes up by one for them.
CivilDate civilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
  const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const unsigned mp = (5 * dayOfYear + 2) / 153;
  const unsigned day = dayOfYear - (153 * mp + 2) / 5 + 1;
  const unsigned month = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

// The month must be 1 to 12, as it indexes the table; ParseInstant checks it first and addMonths
// works it out within that range. February has 29 days in 2000 and 2024 but 28 in 1900.
unsigned daysInMonth(std::int64_t year, unsigned month) {
  static constexpr std::array<unsigned, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Rounds down also below zero, where plain division rounds towards zero: one millisecond before
// 1970 is day -1 with 86399999 ms gone, not day 0 with a negative time of day.
Millis floorDiv(Millis a, Millis b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly `digits` decimal digits at `at`.
std::optional<int> readDigits(std::string_view text, std::size_t& at, std::size_t digits) {
  if (at + digits > text.size()) return std::nullopt;
  int value = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    const char c = text[at + i];
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  at += digits;
  return value;
}

// An upper case letter also accepts its lower case, 32 further on in ASCII. A miss leaves the
// cursor alone, so an optional character can be tried by ignoring the result, as readZone does
// with the colon.
bool take(std::string_view text, std::size_t& at, char expected) {
  if (at < text.size() && (text[at] == expected || (expected >= 'A' && expected <= 'Z' && text[at] == expected + 32))) {
    ++at;
    return true;
  }
  return false;
}

// "Z", "+hh:mm", "+hhmm", "+hh" or nothing.
bool readZone(std::string_view text, std::size_t& at, TimeForm& form) {
  // True only when the zone reaches the end of the text, which is how ParseInstant refuses
  // anything trailing after a time.
  if (at == text.size()) {
    form.zone = TimeForm::Zone::Unmarked;
    return true;
  }
  if (take(text, at, 'Z')) {
    form.zone = TimeForm::Zone::Utc;
    return at == text.size();
  }
  const char sign = text[at];
  if (sign != '+' && sign != '-') return false;
  ++at;
  const auto hours = readDigits(text, at, 2);
  if (!hours || *hours > 23) return false;
  int minutes = 0;
  if (at < text.size()) {
    take(text, at, ':');
    const auto read = readDigits(text, at, 2);
    if (!read || *read > 59) return false;
    minutes = *read;
  }
  form.zone = TimeForm::Zone::Offset;
  form.offsetMinutes = (sign == '-' ? -1 : 1) * (*hours * 60 + minutes);
  return at == text.size();
}

// "hh:mm", "hh:mm:ss" or "hh:mm:ss.fff...", as milliseconds of the day.
bool readClock(std::string_view text, std::size_t& at, TimeForm& form, Millis& ofDay) {
  const auto hours = readDigits(text, at, 2);
  if (!hours || *hours > 23 || !take(text, at, ':')) return false;
  const auto minutes = readDigits(text, at, 2);
  if (!minutes || *minutes > 59) return false;
  ofDay = *hours * kMillisPerHour + *minutes * kMillisPerMinute;
  form.precision = TimeForm::Precision::Minute;
  if (!take(text, at, ':')) return true;
  const auto seconds = readDigits(text, at, 2);
  if (!seconds || *seconds > 59) return false;
  ofDay += *seconds * kMillisPerSecond;
  form.precision = TimeForm::Precision::Second;
  if (!take(text, at, '.')) return true;
  int digits = 0;
  Millis fraction = 0;
  // Digits after the third are counted but not used, as Millis holds no more; fewer are filled up
  // with zeros. 12:30:05.25 reads 25, becomes 250 ms and gives 45005250 with fractionDigits 2.
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits)
    if (digits < 3) fraction = fraction * 10 + (text[at] - '0');
  if (digits == 0) return false;
  for (int i = digits; i < 3; ++i) fraction *= 10;
  ofDay += fraction;
  form.precision = TimeForm::Precision::Fraction;
  form.fractionDigits = digits;
  return true;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t start = text.find_first_not_of(" \t\r\n");
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(" \t\r\n") - start + 1);
}

bool isPresentWord(std::string_view text) {
  for (std::string_view word : kPresentWords) {
    if (text.size() != word.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < word.size() && same; ++i) same = (text[i] | 0x20) == word[i];
    if (same) return true;
  }
  return false;
}

// A number followed by its unit letter in a duration; false at the end of the part.
bool readDurationField(std::string_view text, std::size_t& at, std::int64_t& value, char& unit) {
  if (at == text.size() || text[at] < '0' || text[at] > '9') return false;
  value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > 1000000000) return false;
  }
  if (at == text.size()) return false;
  unit = static_cast<char>(text[at++] & ~0x20);
  return true;
}

Millis addMonths(Millis at, std::int64_t months) {
  const Millis days = floorDiv(at, kMillisPerDay);
  const Millis ofDay = at - days * kMillisPerDay;
  const CivilDate date = civilFromDays(days);
  const std::int64_t total = date.year * 12 + (date.month - 1) + months;
  const std::int64_t year = floorDiv(total, 12);
  const unsigned month = static_cast<unsigned>(total - year * 12) + 1;
  // A day the target month lacks becomes its last day: 2024-01-31 plus one month has total 24289,
  // so year 2024 and month 2, and gives 2024-02-29.
  const unsigned day = std::min(date.day, daysInMonth(year, month));
  return daysFromCivil(year, month, day) * kMillisPerDay + ofDay;
}

// The newest instants kept so far, at most `count`, each moment once.
class NewestSet {
 public:
  explicit NewestSet(std::size_t count) : count_(count) {}

  bool full() const { return kept_.size() >= count_; }
  // Whether an instant at `at` could still be kept.
  bool wants(Millis at) const { return count_ > 0 && (!full() || at > kept_.begin()->first); }
  void add(const Instant& instant) {
    // Of two spellings of one moment, such as 12:00Z and 14:00+02:00, the form read first stays.
    if (!wants(instant.at) || kept_.contains(instant.at)) return;
    kept_.emplace(instant.at, instant.form);
    if (kept_.size() > count_) kept_.erase(kept_.begin());
  }
  std::vector<Instant> instants() const {
    std::vector<Instant> result;
    result.reserve(kept_.size());
    for (const auto& [at, form] : kept_) result.push_back({at, form});
    return result;
  }

 private:
  std::size_t count_;
  std::map<Millis, TimeForm> kept_;
};

// The start's form, with as much precision as `at` needs: an interval that starts on a day or a
// minute may step by less.
TimeForm formFor(TimeForm form, Millis at) {
  using Precision = TimeForm::Precision;
  // Judged in the written offset, since that is the clock the text shows. With a start given as
  // 2024-05-01 and a step of six hours, 06:00 gets minutes while the next midnight stays a bare
  // date.
  const Millis local = at + form.offsetMinutes * kMillisPerMinute;
  if (local % kMillisPerSecond != 0) {
    if (form.precision != Precision::Fraction) form.fractionDigits = 3;
    form.precision = Precision::Fraction;
  } else if (local % kMillisPerMinute != 0 && form.precision < Precision::Second) {
    form.precision = Precision::Second;
  } else if (local % kMillisPerDay != 0 && form.precision == Precision::Day) {
    form.precision = Precision::Minute;
  }
  return form;
}

Millis stepFrom(const Instant& start, const Period& period, Millis k) {
  // Counts from the start, not from the step before, so a shortened month does not stick: from
  // 2024-01-31 by P1M, k = 1 is 29 February and k = 2 is 31 March again.
  return period.months == 0 ? start.at + k * period.fixed : addMonths(start.at, k * period.months) + k * period.fixed;
}

// The instants start + k·period (k ≥ 0) up to `end` that the query wants, newest first. A step
// of calendar months lasts 28 to 31 days a month: the last k is found from the shortest and
// corrected by the longest, so that no interval is walked from its start.
void addInterval(const Instant& start, Millis end, const Period& period, const TimeQuery& query, NewestSet& newest) {
  const Millis last = std::min(end, query.notAfter);
  if (last < start.at) return;
  const Millis shortest = period.months * 28 * kMillisPerDay + period.fixed;
  const Millis longest = period.months * 31 * kMillisPerDay + period.fixed;
  // Dividing by the shortest step gives a k that is right or too large, not too small. ParsePeriod
  // refuses a period of zero length, which would divide by zero here.
  Millis k = (last - start.at) / shortest;
  // From 2024-01-01 by P1M to 2024-12-31 the first k is 365 / 28 = 13, which is 2025-02-01, 32
  // days over. 32 / 31 takes off one; 2025-01-01, a day over, takes off the minimum of one,
  // leaving k = 11 and 2024-12-01. Dividing by the longest step keeps a jump from passing the
  // right k.
  for (Millis at = stepFrom(start, period, k); k > 0 && at > last; at = stepFrom(start, period, k))
    k -= std::max<Millis>(1, (at - last) / longest);
  for (; k >= 0; --k) {
    const Millis at = stepFrom(start, period, k);
    if (at > last) continue;
    // Times fall with k, so the first instant that is too old or no longer wanted ends the whole
    // walk.
    if (at <= query.after || !newest.wants(at)) return;
    newest.add({at, formFor(start.form, at)});
  }
}

// An interval without a step: the instants on whole steps of the product's own.
void addContinuous(const Instant& start, Millis end, const TimeQuery& query, NewestSet& newest) {
  if (query.fallbackStep <= 0) return;
  const Millis last = std::min(end, query.notAfter);
  // The steps are counted from 1970 in UTC and not from the interval's start: with a step of five
  // minutes, a start at 11:52 and an end at 12:03, the instants are 12:00 and 11:55.
  for (Millis at = floorDiv(last, query.fallbackStep) * query.fallbackStep; at >= start.at; at -= query.fallbackStep) {
    if (at <= query.after || !newest.wants(at)) return;
    newest.add({at, formFor(start.form, at)});
  }
}

// One element of the values: an instant, or start/end with or without a period.
bool addElement(std::string_view element, const TimeQuery& query, NewestSet& newest) {
  const std::size_t slash = element.find('/');
  if (slash == std::string_view::npos) {
    const auto instant = ParseInstant(element);
    if (!instant) return false;
    if (instant->at > query.after && instant->at <= query.notAfter) newest.add(*instant);
    return true;
  }
  const std::size_t second = element.find('/', slash + 1);
  const std::string_view endText =
      trimmed(element.substr(slash + 1, second == std::string_view::npos ? std::string_view::npos : second - slash - 1));
  const auto start = ParseInstant(trimmed(element.substr(0, slash)));
  std::optional<Millis> end;
  // The present is the query's own notAfter rather than a clock, so the same input gives the same
  // answer.
  if (isPresentWord(endText)) end = query.notAfter;
  else if (const auto instant = ParseInstant(endText)) end = instant->at;
  if (!start || !end || *end < start->at) return false;
  if (second == std::string_view::npos) {
    addContinuous(*start, *end, query, newest);
    return true;
  }
  const auto period = ParsePeriod(trimmed(element.substr(second + 1)));
  if (!period) return false;
  addInterval(*start, *end, *period, query, newest);
  return true;
}

}  // namespace

std::optional<Instant> ParseInstant(std::string_view text) {
  text = trimmed(text);
  std::size_t at = 0;
  const auto year = readDigits(text, at, 4);
  if (!year || !take(text, at, '-')) return std::nullopt;
  const auto month = readDigits(text, at, 2);
  if (!month || *month < 1 || *month > 12 || !take(text, at, '-')) return std::nullopt;
  const auto day = readDigits(text, at, 2);
  if (!day || *day < 1 || static_cast<unsigned>(*day) > daysInMonth(*year, static_cast<unsigned>(*month)))
    return std::nullopt;
  Instant instant;
  instant.form.precision = TimeForm::Precision::Day;
  Millis ofDay = 0;
  if (take(text, at, 'T') && !readClock(text, at, instant.form, ofDay)) return std::nullopt;
  if (!readZone(text, at, instant.form)) return std::nullopt;
  // The written time is local, so the offset is taken off: 2024-05-01T02:00+03:00 is
  // 2024-04-30T23:00 in UTC. FormatInstant adds it back.
  instant.at = daysFromCivil(*year, static_cast<unsigned>(*month), static_cast<unsigned>(*day)) * kMillisPerDay + ofDay -
               instant.form.offsetMinutes * kMillisPerMinute;
  return instant;
}

std::string FormatInstant(const Instant& instant) {
  const TimeForm& form = instant.form;
  const Millis local = instant.at + form.offsetMinutes * kMillisPerMinute;
  const Millis days = floorDiv(local, kMillisPerDay);
  const Millis ofDay = local - days * kMillisPerDay;
  const CivilDate date = civilFromDays(days);
  char text[64];
  int length = std::snprintf(text, sizeof text, "%04lld-%02u-%02u", static_cast<long long>(date.year), date.month, date.day);
  if (form.precision != TimeForm::Precision::Day) {
    length += std::snprintf(text + length, sizeof text - length, "T%02d:%02d", static_cast<int>(ofDay / kMillisPerHour),
                            static_cast<int>(ofDay / kMillisPerMinute % 60));
  }
  if (form.precision == TimeForm::Precision::Second || form.precision == TimeForm::Precision::Fraction)
    length += std::snprintf(text + length, sizeof text - length, ":%02d", static_cast<int>(ofDay / kMillisPerSecond % 60));
  std::string result(text, static_cast<std::size_t>(length));
  if (form.precision == TimeForm::Precision::Fraction) {
    char millis[16];
    std::snprintf(millis, sizeof millis, "%03d", static_cast<int>(ofDay % kMillisPerSecond));
    result += '.';
    result += std::string(millis).substr(0, std::min(form.fractionDigits, 3));
    result.append(static_cast<std::size_t>(std::max(form.fractionDigits - 3, 0)), '0');
  }
  if (form.zone == TimeForm::Zone::Utc) {
    result += 'Z';
  } else if (form.zone == TimeForm::Zone::Offset) {
    // The sign is written apart from the number, as an offset of -30 minutes has 0 whole hours and
    // would otherwise lose its minus.
    const int offset = form.offsetMinutes < 0 ? -form.offsetMinutes : form.offsetMinutes;
    std::snprintf(text, sizeof text, "%c%02d:%02d", form.offsetMinutes < 0 ? '-' : '+', offset / 60, offset % 60);
    result += text;
  }
  return result;
}

std::optional<Period> ParsePeriod(std::string_view text) {
  std::size_t at = 0;
  if (!take(text, at, 'P')) return std::nullopt;
  Period period;
  bool anyField = false;
  bool inTime = false;
  while (at < text.size()) {
    // The T is taken once and changes what M means: months before it, minutes after. P1Y2M gives
    // 14 months, PT1H30M gives 5400000 ms.
    if (!inTime && take(text, at, 'T')) {
      inTime = true;
      continue;
    }
    std::int64_t value = 0;
    char unit = 0;
    if (!readDurationField(text, at, value, unit)) return std::nullopt;
    anyField = true;
    if (!inTime && unit == 'Y') period.months += static_cast<int>(value * 12);
    else if (!inTime && unit == 'M') period.months += static_cast<int>(value);
    else if (!inTime && unit == 'W') period.fixed += value * 7 * kMillisPerDay;
    else if (!inTime && unit == 'D') period.fixed += value * kMillisPerDay;
    else if (inTime && unit == 'H') period.fixed += value * kMillisPerHour;
    else if (inTime && unit == 'M') period.fixed += value * kMillisPerMinute;
    else if (inTime && unit == 'S') period.fixed += value * kMillisPerSecond;
    else return std::nullopt;
  }
  // Refuses P and PT, which have no field, and PT0S, which would not advance an interval.
  if (!anyField || (period.months == 0 && period.fixed <= 0) || period.months < 0) return std::nullopt;
  return period;
}

TimeSelection SelectNewestInstants(std::string_view values, const TimeQuery& query) {
  TimeSelection selection;
  NewestSet newest(query.count);
  std::size_t at = 0;
  while (at <= values.size()) {
    const std::size_t comma = std::min(values.find(',', at), values.size());
    const std::string_view element = trimmed(values.substr(at, comma - at));
    at = comma + 1;
    // A bare "current" names no instant of its own, so it is neither counted nor reported as
    // unread.
    if (element.empty() || isPresentWord(element)) continue;
    ++selection.elements;
    if (addElement(element, query, newest)) continue;
    // Only the first is kept as a sample, cut to 80 characters; later ones are just counted.
    if (selection.unreadElements++ == 0) selection.firstUnread = std::string(element.substr(0, 80));
  }
  selection.instants = newest.instants();
  return selection;
}

}  // namespace verkkohaku
