#include "orviko/fetch/fetchcycle.h"

#include <cstdio>

#include "orviko/fetch/fetchhost.h"
#include "orviko/fetch/filing.h"
#include "orviko/fetch/retention.h"
#include "orviko/model/catalogue.h"
#include "orviko/model/productletter.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/textnumbers.h"
#include "platform/core/tasks.h"

namespace pn = profilename;

namespace {

// 'A' and 'B' (products always asked for) and '^' (catalogue and product files) start every
// letter list; '_' (update packages) comes from the fetch dialog.
constexpr const char* kFixedLetters = "AB^";
constexpr const char* kAlwaysWholeLetters = "AB^_";
constexpr int kWholeCount = 99;
constexpr int kDefaultFetchCount = 5;
constexpr const char* kNeverReceived = "0";

// The passes run on every tenth tick, retention at most every 10 minutes and filing at most
// every 5 seconds.
constexpr int kPassTicks = 10;
constexpr std::time_t kRetentionSeconds = 600;
constexpr std::time_t kFilingSeconds = 5;

std::time_t readLastFetchTime() {
  const ResString text = ProfileFile().GetText(pn::kTransfer, pn::kTransferPrevious, kNeverReceived);
  long value = 0;
  return std::sscanf(text.Text(), "%ld", &value) == 1 ? value : 0;
}

}  // namespace

std::string ServiceSeriesLetters() {
  std::string letters;
  const int count = SeriesCount();
  for (int n = 1; n <= count; ++n) {
    const ResString id = SeriesId(n);
    if (IsOwnSeries(id.Text())) continue;
    const ResString directory = SeriesDirectoryName(id.Text());
    if (IsProductLetter(*directory.Text())) letters += *directory.Text();
  }
  return letters;
}

std::string BuildFetchList(std::string_view letters) {
  const ProfileFile config;
  std::string list;
  for (char letter : letters) {
    const ResString section = LetterSection(letter);
    const bool whole = std::string_view(kAlwaysWholeLetters).find(letter) != std::string_view::npos;
    const int count = whole ? kWholeCount : config.GetInt(section, pn::kDirectoryFetchCount, kDefaultFetchCount);
    const ResString last = config.GetText(section, pn::kDirectoryLastFile, kNeverReceived);
    char item[32];
    std::snprintf(item, sizeof item, "%c:%02d:", letter, count);
    list += item;
    list += last.Text();
    list += ' ';
  }
  return list;
}

FetchCycle::FetchCycle(FetchHost& host, Clock clock) : host_(host), store_(ReadImageStore(clock)) {
  store_.announce = [this](const char* fileName) {
    if (report_ != Report::None) arrivals_.Count(fileName);
    host_.AnnounceArrival(fileName);
  };
  lastFetch_ = readLastFetchTime();
}

// Only the copy that fetches owns the fetch list: another copy ending while a fetch runs must
// not empty the list that the modem program is about to read. A modem program still running
// goes on by itself and is reaped when it ends.
FetchCycle::~FetchCycle() {
  if (modemTask_ != 0) ForgetTask(modemTask_);
  if (store_.kept) ProfileFile().PutText(pn::kTransfer, pn::kTransferParameters, "");
}

void FetchCycle::Initialise(bool autoFetch, bool canFetch) {
  store_.kept = autoFetch;
  canFetch_ = canFetch;
}

// A negative interval (a damaged or imported setting) would make every tick start a fetch, so
// it counts as none.
void FetchCycle::SetInterval(long minutes) {
  interval_ = minutes > 0 ? minutes : 0;
  if (state_ != FetchState::Fetching) state_ = interval_ != 0 ? FetchState::Waiting : FetchState::Idle;
}

bool FetchCycle::intervalElapsed(std::time_t now) const {
  return static_cast<long long>(interval_) * 60 < static_cast<long long>(now) - lastFetch_;
}

void FetchCycle::writeLastFetchTime() const {
  ProfileFile().PutText(pn::kTransfer, pn::kTransferPrevious, std::to_string(lastFetch_).c_str());
}

void FetchCycle::Tick(bool busy) {
  if (!store_.kept) return;
  const std::time_t now = store_.Now();
  switch (state_) {
    case FetchState::Waiting:
      if (intervalElapsed(now)) {
        lastFetch_ = now;
        writeLastFetchTime();
        state_ = FetchState::Idle;
        startFetch();
        state_ = FetchState::Fetching;
      }
      break;
    case FetchState::Fetching:
      // The next interval counts from the end of a long fetch.
      if (intervalElapsed(now)) lastFetch_ = now;
      if (modemFinished()) state_ = interval_ != 0 ? FetchState::Waiting : FetchState::Idle;
      break;
    case FetchState::Idle: break;
  }
  if (!busy) periodicPasses();
  ++tickCounter_;
}

void FetchCycle::periodicPasses() {
  if (tickCounter_ % kPassTicks != 0) return;
  const std::time_t now = store_.Now();
  if (now - lastRetention_ > kRetentionSeconds) {
    lastRetention_ = now;
    ApplyRetention(store_, nullptr);
  }
  if (wait_ && state_ == FetchState::Fetching) return;
  if (now - lastFiling_ > kFilingSeconds) {
    lastFiling_ = now;
    ProcessArrivals(store_);
    if (report_ == Report::Ended) reportFetch();
  }
}

void FetchCycle::FetchNow() {
  if (!canFetch_ || state_ == FetchState::Fetching) return;
  lastFetch_ = 0;
  writeLastFetchTime();
  state_ = FetchState::Waiting;
  requested_ = true;
  Tick(true);
  requested_ = false;
}

void FetchCycle::startFetch() {
  const ProfileFile config;
  const ResString command = config.GetText(pn::kTransfer, pn::kTransferCommand, "");
  wait_ = config.GetInt(pn::kTransfer, pn::kTransferWait, 0) != 0;
  if (*command.Text() == '\0' || !canFetch_) return;
  ResString letters(kFixedLetters);
  if (config.GetInt(pn::kTransfer, pn::kTransferAskSeries, 0) != 0) {
    // Only Ok fetches: a dialog ended unanswered (a termination signal closing the program)
    // must not start the modem program behind it.
    if (!host_.ChooseProducts(letters)) return;
  } else {
    letters.Append(ServiceSeriesLetters().c_str());
  }
  const std::string list = BuildFetchList(letters.Text());
  host_.RememberActiveWindow();
  config.PutText(pn::kTransfer, pn::kTransferParameters, list.c_str());
  const HTASK task = StartProgram(command.Text(), SW_MINIMIZE);
  if (task > HANDLE_ERROR_LIMIT) {
    modemTask_ = task;
    openReport();
  }
  host_.ReactivateWindow();
}

// The modem program's task is reaped when it is found ended, so none is left a zombie.
bool FetchCycle::modemFinished() {
  if (modemTask_ == 0) return true;
  if (IsTaskRunning(modemTask_)) return false;
  modemTask_ = 0;
  ProfileFile().PutText(pn::kTransfer, pn::kTransferParameters, "");
  if (report_ == Report::Open) report_ = Report::Ended;
  return true;
}

// A fetch whose end has not been told yet (its program ended after the last filing pass) is
// told before the next one starts.
void FetchCycle::openReport() {
  if (report_ != Report::None) reportFetch();
  report_ = Report::Open;
  askedByUser_ = requested_;
  fetchStarted_ = store_.Now();
  arrivals_.Clear();
  host_.ShowFetchStatus(ResString(textnumber::kFetching).Text(), true);
}

// What the fetch brought goes to the caption line. Only a fetch the user asked for tells why
// it failed: the failure of an automatic one stays in the fetch program's log, and the next
// "&Hae kuvat" is a fetch of its own, which tells its own outcome.
void FetchCycle::reportFetch() {
  report_ = Report::None;
  host_.ShowFetchStatus(arrivals_.Summary().Text(), false);
  if (!askedByUser_) return;
  const ResString failure = FetchFailureMessage(fetchStarted_);
  ReportText(*failure.Text() != '\0', failure.Text(), nullptr, 0, textnumber::kFetchFailed);
}
