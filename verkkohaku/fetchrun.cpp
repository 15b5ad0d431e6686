/*
 * Carries out one fetch, from the fetch list to the exit status. Each listed letter that has a
 * source becomes a job, and jobs that share a capabilities URL wait for one request. Its callback
 * picks the instants and adds the picture requests, so the single client_.Run() covers both
 * rounds. The callbacks record their outcome in the jobs, and finish() turns these into log lines,
 * stored memory and the result. Jobs point into the fetch list and the setup, so both must live
 * until Run() has returned.
 */
#include "verkkohaku/fetchrun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "platform/core/dostime.h"
#include "platform/core/files.h"
#include "platform/core/paths.h"
#include "platform/core/profile.h"
#include "verkkohaku/capabilities.h"
#include "verkkohaku/commandhelp.h"
#include "verkkohaku/delivery.h"
#include "verkkohaku/fetchlist.h"
#include "verkkohaku/fetchmemory.h"
#include "verkkohaku/framecheck.h"
#include "verkkohaku/httpclient.h"
#include "verkkohaku/maprequests.h"
#include "verkkohaku/productfiles.h"
#include "verkkohaku/texts.h"

namespace verkkohaku {

namespace {

constexpr const char* kTransferSection = "Tietoliikenne";
constexpr const char* kFetchListKey = "Param";
constexpr const char* kDownloadKey = "Hakemisto";
constexpr const char* kSeriesSection = "Sarjat";
constexpr const char* kCataloguesKey = "Luettelot";
constexpr const char* kBackgroundsKey = "Taustat";
// A capabilities document may be large (a whole service's); a picture is held to less.
constexpr std::size_t kLargestDocument = 32 * 1024 * 1024;
constexpr std::size_t kLargestPicture = 16 * 1024 * 1024;
// The names of a product's wrapped files in the download directory: the letter and a word, no
// name filing would take for an image or a text.
constexpr const char* kBackgroundWrapped = "_KARTT.KZ";
constexpr const char* kCatalogueWrapped = "_LUETT.KZ";
constexpr const char* kInformationWrapped = "_TIETO.KZ";
// Filing raises a letter's newest stamp to a file's time plus two seconds (the DOS time's
// resolution); the newest instant held is that much before the stamp.
constexpr Millis kStampAfterFile = 2 * kMillisPerSecond;

std::string joinPath(const std::string& a, const std::string& b) {
  // An empty or "." directory adds no prefix, so the second part stays as it is.
  if (a.empty() || a == ".") return b;
  if (b.empty()) return a;
  return a + "/" + b;
}

bool sameText(const std::string& a, const std::string& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// The word is made a std::string first, because adding a char to a plain character pointer would
// move the pointer. Letter A and "_KARTT.KZ" give "A_KARTT.KZ".
std::string wrappedName(const Source& source, const char* word) { return source.letter + std::string(word); }

// Case is ignored, so an offered "epsg:3067" matches a configured "EPSG:3067".
bool holds(const std::vector<std::string>& list, const std::string& value) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& item) { return sameText(item, value); });
}

// The time a map under a series is dated: it must not raise the letter's newest stamp above the
// frames, so it is the newest frame held, or 1 January 1980 when there is none.
std::time_t harmlessTime(const FetchItem& item) {
  // A stamp of 12:00:02 gives 12:00:00, the time of the newest frame itself; filing then raises
  // the stamp to 12:00:02 again, which changes nothing.
  if (item.newestReceived) return *item.newestReceived - kStampAfterFile / kMillisPerSecond;
  std::tm dosEpoch{};
  // tm_year counts from 1900.
  dosEpoch.tm_year = 80;
  dosEpoch.tm_mday = 1;
  return platform::MakeTimeNoDst(dosEpoch);
}

// One product being fetched.
struct ProductJob {
  // Both pointers are borrowed, from the setup and from the fetch list in run().
  const Source* source{nullptr};
  const FetchItem* item{nullptr};
  // In milliseconds; instants up to and including this one count as already held.
  Millis after{0};
  std::map<Millis, int> missing;  // instants not given, with the fetches that asked
  std::string failure;           // why the product failed as a whole
  // Set when a request got no connection; finish() needs it to choose between exit statuses 1 and
  // 2.
  bool unreached{false};
  // Becomes the product's failure only if no requested frame was written.
  std::string lastFrameProblem;
  // Frames requested in this run; those still waiting in the directory are not among them.
  int wanted{0};
  int written{0};
  int skipped{0};
  int waiting{0};  // fetched before and still in the download directory
  int requests{0};  // over the line, retries included
  std::uint64_t bytes{0};

  // A capabilities answer shared by several products is counted in full for each, so the figures
  // in the log may add up to more than was transferred.
  void count(const HttpResponse& response) {
    requests += response.attempts;
    bytes += response.bytesSent + response.bytesReceived;
  }
};

class FetchRun {
 public:
  // Members are initialised in the order they are declared, and downloadDirectory() reads setup_,
  // so setup_ must stay declared before delivery_. The setup and the log are kept as references
  // and must outlive the run.
  FetchRun(const FetchSetup& setup, RunLog& log)
      : setup_(setup),
        log_(log),
        memory_(setup.dataDirectory),
        client_(setup.sources.transfer),
        delivery_(downloadDirectory()) {}

  RunResult run() {
    const FetchList list = ParseFetchList(orvikoValue(kTransferSection, kFetchListKey));
    for (const std::string& word : list.unreadWords) log_.Line(0, "hakulistan sanaa ei ymmärretty: " + word);
    for (const SourceProblem& problem : setup_.sources.problems) reportProblem(problem);
    // No job exists yet at this point, so finish() finds one failure and no products and gives
    // kExitSomeFailed.
    if (delivery_.Directory().empty()) {
      result_.failures.push_back({'?', text::kNoDownloadDirectory});
      log_.Line(0, text::kNoDownloadDirectory);
      return finish();
    }
    if (list.Find(kCatalogueLetter)) deliverCatalogue();
    startProducts(list);
    // Capabilities callbacks add picture requests while this runs, so the counts in the jobs are
    // final only once it has returned.
    client_.Run();
    return finish();
  }

 private:
  std::string orvikoValue(const char* section, const char* key) const {
    return platform::ProfileString(section, key, "", setup_.orvikoIni);
  }

  // [Tietoliikenne] Hakemisto, relative to the data directory, in whatever case it exists.
  std::string downloadDirectory() const {
    const std::string named = platform::ToSlashes(orvikoValue(kTransferSection, kDownloadKey));
    // The empty string is the sign by which run() knows that no directory is configured.
    if (named.empty()) return "";
    const std::string path = named.front() == '/' ? named : joinPath(setup_.dataDirectory, named);
    // Finding the existing spelling first keeps mkdir from making a second directory that differs
    // only in case. Its result is ignored, as the directory usually exists already, and a real
    // failure shows when a file cannot be written.
    const std::string found = platform::ResolveCaseInsensitive(path);
    ::mkdir(found.c_str(), 0755);
    return found;
  }

  std::string storePath(const char* baseKey, const std::string& relative) const {
    const std::string base = platform::ToSlashes(orvikoValue(kSeriesSection, baseKey));
    // With an empty base the file is looked for directly beneath the data directory.
    return platform::ResolveCaseInsensitive(joinPath(setup_.dataDirectory, joinPath(base, relative)));
  }

  void reportProblem(const SourceProblem& problem) {
    const std::string where = text::SourceProblem(problem.file, problem.line, problem.text);
    // A '?' marks a problem that belongs to no product, which is logged under letter 0.
    log_.Line(problem.letter == '?' ? 0 : problem.letter, where);
    // Counts as a failure of the run, so a faulty source setting keeps the status from being 0
    // even if every request succeeds.
    result_.failures.push_back({problem.letter, problem.description.empty() ? where : problem.description + ": " + where});
  }

  // The catalogue file and information text of every product whose copy in the catalogue
  // directory is not already the same, dated when the sources last changed.
  void deliverCatalogue() {
    for (const Source& source : setup_.sources.products) {
      const std::string letter(1, source.letter);
      const std::string catalogue = CatalogueFile(source);
      const std::string information = InformationText(source);
      std::string held, heldInformation;
      // Both stored files must be readable and equal for the product to be skipped. If either
      // differs, both are sent, so the catalogue entry and its text stay a pair.
      if (platform::ReadFileContents(storePath(kCataloguesKey, letter), held) && held == catalogue &&
          platform::ReadFileContents(storePath(kCataloguesKey, letter + ".TXT"), heldInformation) &&
          heldInformation == information)
        continue;
      const bool sent =
          delivery_.Wrapped(wrappedName(source, kCatalogueWrapped), kCatalogueTag, letter, catalogue, setup_.sourcesTime) &&
          delivery_.Wrapped(wrappedName(source, kInformationWrapped), kCatalogueTag, letter + ".TXT", information,
                            setup_.sourcesTime);
      // A failure here is only logged; it does not enter result_.failures or the exit status.
      log_.Line(source.letter, sent ? source.description + ": tuoteluettelon tiedot lähetetty"
                                    : std::string(text::kCannotWrite) + delivery_.Directory());
    }
  }

  void startProducts(const FetchList& list) {
    std::string withoutSource;
    for (const FetchItem& item : list.items) {
      const Source* source = setup_.sources.Find(item.letter);
      if (!source) {
        // Fixed letters are in every list and need no source, and a letter with a faulty source
        // has been reported already. The others are gathered into one log line.
        if (!IsFixedLetter(item.letter) && !setup_.sources.ProblemOf(item.letter)) withoutSource += item.letter;
        continue;
      }
      // Allocated one by one, because byCapabilities_ and the callbacks keep the addresses while
      // jobs_ grows.
      auto job = std::make_unique<ProductJob>();
      job->source = source;
      job->item = &item;
      // A stamp of 12:00:02 gives 12:00:00, so the frame already held is not asked for again but
      // one at 12:00:01 would be. With nothing received, the smallest value lets every instant
      // through.
      job->after = item.newestReceived ? *item.newestReceived * kMillisPerSecond - kStampAfterFile : INT64_MIN;
      job->missing = memory_.MissingInstants(source->letter);
      // Instants no newer than the newest frame held will not be requested again. Dropping them
      // here, before finish() stores the map, keeps the list from growing from fetch to fetch.
      std::erase_if(job->missing, [&](const auto& entry) { return entry.first <= job->after; });
      // The raw pointer has to be taken before the job is moved into jobs_ below.
      byCapabilities_[CapabilitiesUrl(*source)].push_back(job.get());
      jobs_.push_back(std::move(job));
    }
    if (!withoutSource.empty()) log_.Line(0, "kirjaimilla " + withoutSource + " ei ole verkkolähdettä");
    for (auto& [url, jobs] : byCapabilities_) requestCapabilities(url, jobs);
  }

  // One request for every product that shares the document, conditional on the last copy.
  void requestCapabilities(const std::string& url, const std::vector<ProductJob*>& jobs) {
    const CachedDocument held = memory_.Document(url);
    HttpRequest request{url, {}, kLargestDocument};
    if (held.held && !held.etag.empty()) request.headers.push_back("If-None-Match: " + held.etag);
    if (held.held && !held.lastModified.empty()) request.headers.push_back("If-Modified-Since: " + held.lastModified);
    // The held copy is captured by value, body included, since an answer of 304 brings no document
    // and the held one then takes its place.
    client_.Add(std::move(request), [this, url, jobs, held](HttpResponse& response) {
      // May point into the response, so it is good only within this callback. It is fetched once
      // and then parsed for each job, which looks for its own layer.
      const std::string* document = capabilitiesBody(url, response, held);
      for (ProductJob* job : jobs) {
        job->count(response);
        if (document) readCapabilities(*job, *document, response.status == 304);
        else failJob(*job, response);
      }
    });
  }

  // The document of a 200 (kept for the next fetch) or a 304; nullptr otherwise.
  const std::string* capabilitiesBody(const std::string& url, HttpResponse& response, const CachedDocument& held) {
    if (response.failure != HttpResponse::Failure::None) return nullptr;
    // Without a held copy a 304 falls through to the status check and counts as a failure.
    if (response.status == 304 && held.held) {
      response.body = held.body;
      return &response.body;
    }
    if (response.status != 200) return nullptr;
    // An answer with neither validator is used but not stored, as it could not be asked for
    // conditionally next time.
    if (!response.etag.empty() || !response.lastModified.empty())
      memory_.StoreDocument(url, {true, response.etag, response.lastModified, response.body});
    return &response.body;
  }

  void failJob(ProductJob& job, const HttpResponse& response) {
    job.failure = text::TransferFailure(response);
    job.unreached = response.Unreached();
  }

  void readCapabilities(ProductJob& job, const std::string& document, bool unchanged) {
    const Source& source = *job.source;
    // Each return with a failure below ends the work on this product: neither its frames nor its
    // map are requested.
    const CapabilitiesResult found = ParseCapabilities(document, source.data.layer);
    using Outcome = CapabilitiesResult::Outcome;
    switch (found.outcome) {
      case Outcome::Found: break;
      case Outcome::NoSuchLayer: job.failure = text::NoSuchLayer(source.data.layer); return;
      case Outcome::ServiceException: job.failure = text::kServiceSaid + found.message; return;
      case Outcome::NotCapabilities: job.failure = text::kNotCapabilities + found.message; return;
      case Outcome::Refused: job.failure = text::kCapabilitiesRefused + found.message; return;
      case Outcome::Malformed: job.failure = text::kCapabilitiesMalformed + found.message; return;
    }
    const TimeDimension& time = found.layer.time;
    // A dimension that lists no values but names a default is tried with the default as its value.
    const std::string& values = time.values.empty() ? time.defaultValue : time.values;
    if (!time.present || values.empty()) {
      job.failure = text::NoTimeDimension(source.data.layer);
      return;
    }
    warnAboutOffers(job, found);
    log_.Line(source.letter, source.description + ": palvelun kuvaus " + (unchanged ? "ennallaan" : "luettu"));
    requestFrames(job, values);
    requestBackground(job);
  }

  // Mismatches are only logged and the requests are made all the same. An empty CRS or format list
  // gives nothing to compare with and is passed over.
  void warnAboutOffers(ProductJob& job, const CapabilitiesResult& found) {
    const Source& source = *job.source;
    if (!found.layer.crs.empty() && !holds(found.layer.crs, source.crs))
      log_.Line(source.letter, text::kCrsNotOffered + source.crs);
    // Unlike the other two, this warns also when the layer lists no styles at all, since a style
    // was asked for by name.
    if (!source.data.style.empty() && !holds(found.layer.styles, source.data.style))
      log_.Line(source.letter, text::kStyleNotOffered + source.data.style);
    if (!found.formats.empty() && !holds(found.formats, source.format))
      log_.Line(source.letter, text::kFormatNotOffered + source.format);
  }

  // The newest instants after the letter's newest frame, less those the service would not give
  // in earlier fetches and those still waiting in the download directory.
  void requestFrames(ProductJob& job, const std::string& values) {
    const Source& source = *job.source;
    // The parser refuses negative counts, so the conversion cannot wrap.
    const std::size_t count = static_cast<std::size_t>(job.item->count);
    // Given-up instants may be among the newest, so the limit is widened by the number of missing
    // ones. With a count of 5 and 2 missing, up to 7 are selected; if one of the two is given up,
    // 6 remain and the cut below drops the oldest.
    TimeQuery query{job.after, setup_.now, count + job.missing.size(), source.stepMinutes * kMillisPerMinute};
    TimeSelection selection = SelectNewestInstants(values, query);
    if (selection.unreadElements > 0) {
      // The product fails only when no element could be read; otherwise the first unread one is
      // logged and the rest are used.
      if (selection.unreadElements == selection.elements) {
        job.failure = text::kNoReadableTimes + selection.firstUnread;
        return;
      }
      log_.Line(source.letter, text::kUnreadTimes + selection.firstUnread);
    }
    // Instants asked for in fewer fetches than the limit stay in and are tried again.
    std::erase_if(selection.instants, [&](const Instant& instant) {
      const auto entry = job.missing.find(instant.at);
      return entry != job.missing.end() && entry->second >= kMostTriesOfAnInstant;
    });
    // The instants run from oldest to newest, so cutting from the front keeps the newest. The size
    // test also keeps the subtraction from reaching before the beginning.
    if (selection.instants.size() > count)
      selection.instants.erase(selection.instants.begin(), selection.instants.end() - static_cast<long>(count));
    std::set<std::string> names;  // two instants in one minute would share a name: the later one wins
    // Goes backwards, from the newest, so that of two instants with the same name the later one is
    // inserted first.
    for (auto instant = selection.instants.rbegin(); instant != selection.instants.rend(); ++instant) {
      const std::string name = FrameFileName(source, instant->at);
      if (!names.insert(name).second) continue;
      // A waiting frame keeps its place in the count; no older one is fetched in its stead.
      if (delivery_.Holds(name)) {
        ++job.waiting;
        continue;
      }
      ++job.wanted;
      const std::string time = FormatInstant(*instant);
      // The instant is copied because the selection ends with this method, while the job may be
      // taken by reference as jobs_ holds it until the run is over.
      client_.Add({GetMapUrl(source, source.data, time), {}, kLargestPicture},
                  [this, &job, chosen = *instant](HttpResponse& response) { receiveFrame(job, chosen, response); });
    }
  }

  // The receiving methods dereference the format without a test, so source.format must be one that
  // FindPictureFormat knows.
  Delivery::PictureCheck pictureCheck(const Source& source) const {
    return {FindPictureFormat(source.format), source.width, source.height};
  }

  void receiveFrame(ProductJob& job, const Instant& instant, const HttpResponse& response) {
    job.count(response);
    const Source& source = *job.source;
    const Delivery::PictureCheck check = pictureCheck(source);
    AnswerVerdict verdict = CheckAnswer(response, *check.format);
    const std::time_t time = static_cast<std::time_t>(instant.at / kMillisPerSecond);
    // The first verdict rests on the answer alone. A picture that then cannot be delivered becomes
    // Broken, and the switch below treats it as skipped.
    if (verdict.kind == AnswerVerdict::Kind::Picture) {
      if (auto problem = delivery_.Picture(FrameFileName(source, instant.at), response.body, time, check, readers_))
        verdict = {AnswerVerdict::Kind::Broken, *problem};
    }
    const std::string when = FormatInstant(instant);
    switch (verdict.kind) {
      case AnswerVerdict::Kind::Picture:
        ++job.written;
        // A frame that arrives after earlier refusals is forgotten as missing.
        job.missing.erase(instant.at);
        // The text follows the picture, and its failure is only logged: the frame already counts
        // as written.
        if (!delivery_.File(FrameTextFileName(source, instant.at), FrameText(source, instant), time))
          log_.Line(source.letter, text::kCannotWrite + delivery_.Directory());
        return;
      case AnswerVerdict::Kind::NotGiven:
      case AnswerVerdict::Kind::Broken:
        ++job.skipped;
        // A new entry starts from 0, so the first refusal stores 1. After the third,
        // requestFrames() leaves the instant out.
        ++job.missing[instant.at];
        log_.Line(source.letter, "kuva " + when + " ohitettiin: " + verdict.reason);
        break;
      // Does not touch job.missing: a failed transfer says nothing about the instant, so it must
      // not use up one of its tries.
      case AnswerVerdict::Kind::Failed: log_.Line(source.letter, "kuvaa " + when + " ei saatu: " + verdict.reason); break;
    }
    job.lastFrameProblem = verdict.reason;
    if (response.Unreached()) job.unreached = true;
  }

  // The map under an ordered series, again only when its request has changed or the store has
  // lost it (and it does not wait in the download directory).
  void requestBackground(ProductJob& job) {
    const Source& source = *job.source;
    if (!source.background) return;
    // The URL also serves as the mark of what was sent, so a changed setting that shows in it
    // makes the map be fetched again.
    const std::string url = GetMapUrl(source, *source.background, std::nullopt);
    const std::string stored = storePath(kBackgroundsKey, std::string(1, source.letter) + "/" + BackgroundFileName(source));
    if (memory_.BackgroundSent(source.letter) == url &&
        (::access(stored.c_str(), F_OK) == 0 || delivery_.Holds(wrappedName(source, kBackgroundWrapped))))
      return;
    // The URL is captured by value because it is stored once the map has been delivered.
    client_.Add({url, {}, kLargestPicture}, [this, &job, url](HttpResponse& response) { receiveBackground(job, url, response); });
  }

  void receiveBackground(ProductJob& job, const std::string& url, const HttpResponse& response) {
    job.count(response);
    const Source& source = *job.source;
    const Delivery::PictureCheck check = pictureCheck(source);
    AnswerVerdict verdict = CheckAnswer(response, *check.format);
    if (verdict.kind == AnswerVerdict::Kind::Picture) {
      // The body is checked apart from the file that is kept, because the wrapped file starts with
      // text lines and would not decode as a picture.
      if (auto problem = delivery_.CheckPicture(response.body, check, readers_)) verdict = {AnswerVerdict::Kind::Broken, *problem};
    }
    if (verdict.kind != AnswerVerdict::Kind::Picture) {
      // A missing map does not fail the product. Nothing is remembered as sent, so the next fetch
      // asks again.
      log_.Line(source.letter, "taustakarttaa ei saatu: " + verdict.reason);
      return;
    }
    if (!delivery_.Wrapped(wrappedName(source, kBackgroundWrapped), kBackgroundTag, BackgroundFileName(source),
                           response.body, harmlessTime(*job.item))) {
      log_.Line(source.letter, text::kCannotWrite + delivery_.Directory());
      return;
    }
    // Stored only after the file has taken its name; the other order could record a map that never
    // arrived.
    memory_.StoreBackgroundSent(source.letter, url);
    log_.Line(source.letter, source.description + ": taustakartta lähetetty");
  }

  RunResult finish() {
    int failed = 0;
    bool everyFailureUnreached = true;
    for (const auto& job : jobs_) {
      const Source& source = *job->source;
      // Done for failed products too, so their counts of tries carry over to the next fetch.
      memory_.StoreMissingInstants(source.letter, job->missing);
      result_.framesWritten += job->written;
      // A product fails when frames were requested and none was written. With 5 wanted and 1
      // written it succeeds, and with everything still waiting nothing was wanted, so that is no
      // failure either.
      if (job->failure.empty() && job->wanted > 0 && job->written == 0) job->failure = job->lastFrameProblem;
      if (job->failure.empty()) {
        log_.Line(source.letter, summary(*job));
        continue;
      }
      ++failed;
      everyFailureUnreached = everyFailureUnreached && job->unreached;
      log_.Line(source.letter, source.description + ": " + job->failure);
      result_.failures.push_back({source.letter, source.description + ": " + job->failure});
    }
    // The last comparison rules out failures that belong to no job. Two products, both unreached,
    // give 2 failures for 2 jobs and status 2; one source problem besides makes it 3 for 2, and
    // the status is 1.
    const bool noneReached = failed > 0 && failed == static_cast<int>(jobs_.size()) && everyFailureUnreached &&
                             result_.failures.size() == jobs_.size();
    result_.status = result_.failures.empty() ? kExitEveryAnswered : noneReached ? kExitNoneReached : kExitSomeFailed;
    return result_;
  }

  // Two frames written and one skipped over four requests read as "2 uutta kuvaa, 1 ohitettu (4
  // pyyntöä, ... tavua)"; the singular forms are chosen when a number is 1.
  static std::string summary(const ProductJob& job) {
    std::string text = job.source->description + ": ";
    text += job.written == 0 ? "ei uusia kuvia" : std::to_string(job.written) + (job.written == 1 ? " uusi kuva" : " uutta kuvaa");
    if (job.skipped > 0) text += ", " + std::to_string(job.skipped) + " ohitettu";
    if (job.waiting > 0) text += ", " + std::to_string(job.waiting) + " odottaa arkistointia";
    return text + " (" + std::to_string(job.requests) + (job.requests == 1 ? " pyyntö, " : " pyyntöä, ") +
           std::to_string(job.bytes) + " tavua)";
  }

  const FetchSetup& setup_;
  RunLog& log_;
  FetchMemory memory_;
  HttpClient client_;
  Delivery delivery_;
  PictureReaders readers_;
  std::vector<std::unique_ptr<ProductJob>> jobs_;
  // Pointers into jobs_, grouped so that a document shared by several products is requested once.
  std::map<std::string, std::vector<ProductJob*>> byCapabilities_;
  RunResult result_;
};

}  // namespace

// The temporary FetchRun lives until run() has returned, which covers the callbacks that hold its
// address.
RunResult RunFetch(const FetchSetup& setup, RunLog& log) { return FetchRun(setup, log).run(); }

}  // namespace verkkohaku
