// FetchCycle: fetching new images through the modem program. The main window owns one and
// ticks it once a second; it starts the modem program with the command line of the settings
// after writing which products it wants into ORVIKO.INI, watches the program until it has
// ended, and runs the filing of arrived files and the retention of old images at their pace.
// Its host is told how each fetch goes: from the start of the program until the first filing
// pass after its end, and then what the fetch brought; a fetch the user asked for that failed
// is named in a message.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "orviko/fetch/fetchreport.h"
#include "orviko/fetch/imagestore.h"
#include "platform/core/wintypes.h"

class FetchHost;

enum class FetchState { Idle = 0, Waiting = 1, Fetching = 2 };

class FetchCycle {
 public:
  // The clock of the schedule and of retention by age: seconds since 1970.
  using Clock = ImageStore::Clock;

  // Reads the directories and the last fetch time (Edellinen). `host` is the window that owns
  // the cycle: it runs the fetch dialog and announces what the filing files.
  explicit FetchCycle(FetchHost& host, Clock clock = nullptr);
  // Empties the fetch list (Param) when this copy is the one that fetches.
  ~FetchCycle();
  FetchCycle(const FetchCycle&) = delete;
  FetchCycle& operator=(const FetchCycle&) = delete;

  // `autoFetch`: this copy keeps the image store; `canFetch`: a transfer command is set.
  void Initialise(bool autoFetch, bool canFetch);
  // Minutes between automatic fetches; 0 fetches on request only.
  void SetInterval(long minutes);
  // Once a second from the main window; `busy` while a command or macro step runs, which
  // holds the filing and retention passes back.
  void Tick(bool busy);
  // "&Hae kuvat": a fetch at once, unless one runs. Unlike an automatic fetch, its failure is
  // told in a message.
  void FetchNow();

  FetchState State() const { return state_; }
  long Interval() const { return interval_; }
  std::time_t LastFetchTime() const { return lastFetch_; }
  // Whether the modem program started by the last fetch is being watched.
  bool WatchingModem() const { return modemTask_ != 0; }
  bool AutoFetch() const { return store_.kept; }
  bool CanFetch() const { return canFetch_; }
  // What the filing and retention passes work with.
  const ImageStore& Store() const { return store_; }

 private:
  bool intervalElapsed(std::time_t now) const;
  void startFetch();
  bool modemFinished();
  void periodicPasses();
  void writeLastFetchTime() const;
  void openReport();
  void reportFetch();

  FetchHost& host_;
  long interval_{0};
  FetchState state_{FetchState::Idle};
  HTASK modemTask_{0};
  ImageStore store_;  // kept: this copy runs automatic fetching
  bool wait_{false};  // [Tietoliikenne] Odota, read at each fetch start
  std::time_t lastFetch_{0};
  bool canFetch_{false};
  // The passes run on every tenth tick; the first comes with the third tick.
  std::uint8_t tickCounter_{8};
  std::time_t lastRetention_{0};
  std::time_t lastFiling_{0};

  // The report of the last fetch that started its program: open while the program runs, ended
  // when it has ended, and told at the first filing pass after that.
  enum class Report { None, Open, Ended };
  Report report_{Report::None};
  bool requested_{false};    // the fetch starting now was asked for with "&Hae kuvat"
  bool askedByUser_{false};  // so was the one reported
  std::time_t fetchStarted_{0};
  FetchArrivals arrivals_;
};

// The letters of the service's series, in catalogue order: the first character of each
// directory name of a series that is not own. Names whose first character is not an ASCII
// letter or digit name no product.
std::string ServiceSeriesLetters();

// The fetch list for a letter list: "%c:%02d:%s " per letter, with the count (99 for the fixed
// letters, else [Hakemisto.c] Hae) and [Hakemisto.c] ViimeinenTiedosto.
std::string BuildFetchList(std::string_view letters);
