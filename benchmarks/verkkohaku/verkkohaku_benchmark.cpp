// How fast verkkohaku fetches and reads, beside yardsticks in the same run (min / median):
//
//   frames    24 frames of 400 × 632 from the local test map service by the real verkkohaku
//             (capabilities, GetMaps, every answer checked, decoded and written with its text),
//             against curl fetching the same 25 URLs with the same parallelism (two at a time),
//             with the service answering each GetMap at once and after 100 ms, as a real WMS
//             that renders the picture does;
//   parse     a 5 MB capabilities document read for its last layer, against a bare
//             QXmlStreamReader read of the same bytes;
//   nothing   a repeated fetch with nothing new: requests and bytes per source.
//
//   verkkohaku_benchmark [REPETITIONS]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/timestamp.h"
#include "testsupport/mapservice.h"
#include "testsupport/workspace.h"
#include "verkkohaku/capabilities.h"

// Times child programs and in-process calls with the same loop, then prints the fastest and middle
// run of a subject beside those of a yardstick. The frame sections work on a scratch workspace and
// a local map service of their own: the settings and fetch list are written as INI files first,
// then the program is started and reads them. The URLs the service recorded during a first fetch
// become the work list for curl, so both sides ask for the same things. CPU time gathers in one
// running total that run() raises, and callers take differences of it.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Goes into the printed heading only. The fetch lists below spell out 24 themselves, so a change
// here has to be made there too.
constexpr int kFrames = 24;
// Seconds between frames, used to round the current time down to a frame boundary.
constexpr int kStep = 300;

struct Figures {
  double min{0};
  double median{0};
};

// Takes its own copy to sort. The median is the element at size / 2: the fourth of 7 samples, and
// the upper of the two middle ones when the count is even. There must be at least one sample,
// which main ensures by never passing fewer than one repetition.
Figures figuresOf(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return {samples.front(), samples[samples.size() / 2]};
}

// prepare runs before the clock is read, so its cost stays out of the sample. The callers here
// pass an empty one, which means that whatever FetchAll and CurlAll do to clear directories and
// write files is counted in their times.
Figures timed(int repetitions, const std::function<void()>& prepare, const std::function<void()>& work) {
  std::vector<double> seconds;
  for (int i = 0; i < repetitions; ++i) {
    prepare();
    const auto start = Clock::now();
    work();
    seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  return figuresOf(seconds);
}

// The CPU time (user and system) of the programs run so far.
double childCpuSeconds = 0;

// Runs a program to its end and returns its exit code, or -1 if it could not be started or was
// ended by a signal. The arguments are taken by value because posix_spawn wants writable character
// pointers, and these point into the strings of args.
int run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  // posix_spawn finds the end of the argument list by this null pointer.
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Output and error text are dropped so that they don't mix with the figures printed here.
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  // Stays -1 when the spawn fails, which WIFEXITED does not take for a normal exit.
  int status = -1;
  rusage usage{};
  // posix_spawn does not search PATH, so argv[0] has to be a path to the program. Waiting here
  // makes the timed span cover the child's whole life, and wait4 gives the usage of this child
  // alone. If the spawn fails, usage stays zero and adds nothing below.
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) wait4(pid, &status, 0, &usage);
  childCpuSeconds += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  posix_spawn_file_actions_destroy(&actions);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Leaves an empty directory whether or not it existed before, making missing parents too.
void emptyDirectory(const fs::path& directory) {
  fs::remove_all(directory);
  fs::create_directories(directory);
}

// Samples are in seconds; scale turns them into the unit shown, so 0.0123 with a scale of 1000
// prints as 12.30 ms.
void print(const char* what, Figures figures, const char* unit, double scale) {
  std::printf("  %-44s %9.2f / %9.2f %s\n", what, figures.min * scale, figures.median * scale, unit);
}

// Divides minimum by minimum and median by median. With 1.2 / 1.8 s against 1.0 / 1.2 s it prints
// 1.20 / 1.50; above 1 the subject is the slower one.
void printRatio(Figures subject, Figures yardstick) {
  std::printf("  %-44s %9.2f / %9.2f\n", "ratio", subject.min / yardstick.min, subject.median / yardstick.median);
}

class FrameBenchmark {
 public:
  // Keeps a reference to the workspace, which must therefore outlive this object; the callers
  // declare it first. The product settings contain the service's URL, so they can be written only
  // once service_ has been constructed.
  FrameBenchmark(const testsupport::ScopedWorkspace& workspace, int delayMs)
      : workspace_(workspace), service_(workspace.root(), {static_cast<double>(std::time(nullptr)), delayMs, {}, {}}) {
    fs::create_directories(download());
    testsupport::writeFile(workspace_.windir() / "VERKKO.INI",
                           "[Asetukset]\nEsiasetukset=0\n[Tuote.F]\nKuvaus=Tutka\nPalvelu=" + service_.Url() +
                               "\nTaso=tutka\nProjektio=EPSG:3067\nAlue=-118331.366408,6335621.167014,875567.731907,7907751.537264"
                               "\nKoko=400x632\n");
  }

  bool Started() const { return service_.Started(); }

  // One fetch of 24 frames, from nothing held.
  void FetchAll() const {
    // Both the delivered files and the VERKKOHAKU directory go, so that a repetition finds nothing
    // from the one before. FetchNothingNew differs in leaving that directory in place.
    emptyDirectory(download());
    fs::remove_all(workspace_.cwd() / "VERKKOHAKU");
    writeFetchList("F:24:0 ");
    run({std::string(PROGRAM_DIR) + "/verkkohaku"});
  }
  // The URLs the last fetch asked for.
  std::vector<std::string> UrlsAsked() const {
    std::vector<std::string> urls;
    // Path and query are put together again into full URLs, in the order the service lists its
    // requests.
    for (const testsupport::MapServiceRequest& request : service_.Requests())
      urls.push_back(service_.Url(request.path) + "?" + request.query);
    return urls;
  }
  void CurlAll(const std::vector<std::string>& urls) const {
    emptyDirectory(workspace_.root() / "curl");
    std::string config;
    // Output files are named by position, so a URL that occurs twice still gets two files.
    for (std::size_t i = 0; i < urls.size(); ++i)
      config += "url = \"" + urls[i] + "\"\noutput = \"" + (workspace_.root() / "curl" / std::to_string(i)).string() + "\"\n";
    testsupport::writeFile(workspace_.root() / "curl.conf", config);
    // The limit of two transfers at a time matches the parallelism of the fetch it is compared
    // with.
    run({"/usr/bin/curl", "-s", "--compressed", "--parallel", "--parallel-max", "2", "-K", (workspace_.root() / "curl.conf").string()});
  }
  // Counts the entries directly in the download directory, without looking at their content.
  int Delivered() const {
    return static_cast<int>(std::distance(fs::directory_iterator(download()), fs::directory_iterator()));
  }

  // A fetch after the frames were filed: the newest frame's stamp, an empty download directory.
  void FetchNothingNew() const {
    emptyDirectory(download());
    const std::time_t now = std::time(nullptr);
    // Rounds down to the step before the current one and adds 2 seconds: at 1000000, 999700 / 300
    // gives 3332, times 300 is 999600, and the stamp is for 999602. The stamp thus lies 298 to 597
    // seconds back.
    writeFetchList("F:24:" + platform::FormatTimeStamp((now - kStep) / kStep * kStep + 2) + " ");
    // Clears the record of the earlier fetch, so that Requests() afterwards tells of this run
    // alone.
    service_.ForgetRequests();
    run({std::string(PROGRAM_DIR) + "/verkkohaku"});
  }
  std::vector<testsupport::MapServiceRequest> Requests() const { return service_.Requests(); }
  std::string LastSummary() const {
    const std::string log = testsupport::readFile(workspace_.cwd() / "VERKKOHAKU.LOG");
    // The search goes from the end because the log may hold summaries of earlier fetches. The
    // result runs to the end of that line, or is empty if there is no such summary.
    const std::size_t at = log.rfind("F Tutka: ");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
  }

 private:
  // The name must agree with the Hakemisto value in writeFetchList, or the files counted and
  // cleared here would not be the ones delivered.
  fs::path download() const { return workspace_.cwd() / "SIIRTO"; }
  void writeFetchList(const std::string& param) const {
    testsupport::writeFile(workspace_.windir() / "ORVIKO.INI", "[Tietoliikenne]\nParam=" + param + "\nHakemisto=SIIRTO\n");
  }

  const testsupport::ScopedWorkspace& workspace_;
  testsupport::TestMapService service_;
};

void benchmarkFrames(int repetitions, int delayMs) {
  testsupport::ScopedWorkspace workspace;
  FrameBenchmark bench(workspace, delayMs);
  if (!bench.Started()) {
    std::printf("  the test map service did not start\n");
    return;
  }
  bench.FetchAll();  // the service draws its pictures once, and the URLs are those of a fetch
  const std::vector<std::string> urls = bench.UrlsAsked();
  const int delivered = bench.Delivered();
  // Taken after the first fetch, so its CPU time is left out of the means.
  const double before = childCpuSeconds;
  const Figures subject = timed(repetitions, [] {}, [&] { bench.FetchAll(); });
  const double subjectCpu = (childCpuSeconds - before) / repetitions;
  const Figures yardstick = timed(repetitions, [] {}, [&] { bench.CurlAll(urls); });
  // The total now holds both series, so the subject's mean is taken off again. With 7 repetitions,
  // 1.4 s for verkkohaku and 0.7 s for curl, this is 2.1 / 7 - 0.2 = 0.1 s.
  const double yardstickCpu = (childCpuSeconds - before) / repetitions - subjectCpu;
  std::printf("frames: %d frames of 400 x 632, GetMap answered after %d ms (%zu URLs, %d files delivered)\n", kFrames,
              delayMs, urls.size(), delivered);
  print("verkkohaku, whole program", subject, "s", 1);
  print("curl --parallel --parallel-max 2, same URLs", yardstick, "s", 1);
  printRatio(subject, yardstick);
  std::printf("  %-44s %9.3f s verkkohaku, %.3f s curl\n", "CPU time a fetch (mean)", subjectCpu, yardstickCpu);
}

void benchmarkNothingNew() {
  testsupport::ScopedWorkspace workspace;
  FrameBenchmark bench(workspace, 0);
  if (!bench.Started()) return;
  // The first fetch fills what the second one then finds already held; without it the second would
  // have everything to get.
  bench.FetchAll();
  bench.FetchNothingNew();
  long long body = 0;
  for (const testsupport::MapServiceRequest& request : bench.Requests()) body += request.bytes;
  std::printf("nothing new: %zu request(s) to the service, %lld body bytes; verkkohaku says \"%s\"\n",
              bench.Requests().size(), body, bench.LastSummary().c_str());
}

// A capabilities document as a large GeoServer writes one: a root layer with many CRSs, then
// thousands of layers with their boxes, time dimension and styles, the one asked for last.
std::string largeCapabilities(std::size_t bytes) {
  std::string document = R"(<?xml version="1.0" encoding="UTF-8"?>
<WMS_Capabilities version="1.3.0" xmlns="http://www.opengis.net/wms" xmlns:xlink="http://www.w3.org/1999/xlink">
<Service><Name>WMS</Name><Title>Suuri palvelu</Title></Service><Capability><Request><GetMap><Format>image/png</Format>
<Format>image/jpeg</Format></GetMap></Request><Layer><Title>Kaikki</Title>)";
  for (int code = 2000; code < 2600; ++code) document += "<CRS>EPSG:" + std::to_string(code) + "</CRS>";
  // The size is checked before a whole layer is added, so the document ends somewhat over the
  // requested number of bytes.
  for (int i = 0; document.size() < bytes; ++i) {
    const std::string name = "ws:taso_" + std::to_string(i);
    document += "<Layer queryable=\"1\" opaque=\"0\"><Name>" + name + "</Name><Title>Taso " + std::to_string(i) +
                "</Title><Abstract>Tutkakuva, jonka aikaulottuvuus kattaa kaksi viikkoa viiden minuutin välein.</Abstract>"
                "<KeywordList><Keyword>radar</Keyword><Keyword>WMS</Keyword></KeywordList><CRS>EPSG:4326</CRS><CRS>CRS:84</CRS>"
                "<EX_GeographicBoundingBox><westBoundLongitude>19.08</westBoundLongitude><eastBoundLongitude>31.59"
                "</eastBoundLongitude><southBoundLatitude>58.84</southBoundLatitude><northBoundLatitude>70.09"
                "</northBoundLatitude></EX_GeographicBoundingBox><BoundingBox CRS=\"CRS:84\" minx=\"19.08\" miny=\"58.84\" "
                "maxx=\"31.59\" maxy=\"70.09\"/><BoundingBox CRS=\"EPSG:3067\" minx=\"-118331.36\" miny=\"6335621.16\" "
                "maxx=\"875567.73\" maxy=\"7907751.53\"/><Dimension name=\"time\" default=\"2027-01-04T12:00:00Z\" "
                "units=\"ISO8601\">2026-12-21T12:00:00.000Z/2027-01-04T12:00:00.000Z/PT5M</Dimension><Style><Name>raster"
                "</Name><Title>Raster</Title><LegendURL width=\"20\" height=\"20\"><Format>image/png</Format>"
                "<OnlineResource xmlns:xlink=\"http://www.w3.org/1999/xlink\" xlink:type=\"simple\" xlink:href=\"https://"
                "example.org/wms?request=GetLegendGraphic&amp;format=image%2Fpng&amp;layer=" + name + "\"/></LegendURL>"
                "</Style></Layer>";
  }
  // The wanted layer comes after all the others, so a reader has to get through the whole list to
  // reach it. The second closing Layer tag belongs to the root layer opened at the top.
  return document + "<Layer><Name>haettava</Name><Title>Viimeinen</Title><Dimension name=\"time\" units=\"ISO8601\">"
                    "2027-01-04T10:00:00Z/2027-01-04T12:00:00Z/PT5M</Dimension></Layer></Layer></Capability></WMS_Capabilities>\n";
}

void benchmarkParse(int repetitions) {
  const std::string document = largeCapabilities(5 * 1024 * 1024);
  long tokens = 0;
  bool found = false;
  const Figures subject = timed(repetitions, [] {}, [&] {
    // The outcome is kept and printed, so a fast time from a search that failed shows up as NOT
    // FOUND.
    found = verkkohaku::ParseCapabilities(document, "haettava").outcome == verkkohaku::CapabilitiesResult::Outcome::Found;
  });
  const Figures yardstick = timed(repetitions, [] {}, [&] {
    // fromRawData does not copy the bytes, so copying is not part of the time; document outlives
    // the reader.
    QXmlStreamReader reader(QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size())));
    // Starts over in each repetition, so the printed count is that of one read.
    tokens = 0;
    while (!reader.atEnd()) {
      reader.readNext();
      ++tokens;
    }
  });
  std::printf("parse: a %.1f MB capabilities document, its last layer (%s; %ld tokens)\n",
              static_cast<double>(document.size()) / (1024 * 1024), found ? "found" : "NOT FOUND", tokens);
  print("ParseCapabilities", subject, "ms", 1000);
  print("bare QXmlStreamReader read to the end", yardstick, "ms", 1000);
  printRatio(subject, yardstick);
}

}  // namespace

int main(int argc, char** argv) {
  // The final 0 keeps a value already set in the environment. It is set before any child starts,
  // since children inherit it through environ.
  setenv("PILVIKKO_PROGRAM_DIR", PROGRAM_DIR, 0);
  // Text that is not a number reads as 0 and is raised to 1, so there is always a sample to take
  // figures from.
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::printf("min / median of %d repetitions\n", repetitions);
  benchmarkFrames(repetitions, 0);
  benchmarkFrames(repetitions, 100);
  // Twice the count plus one is always odd, 15 for the default 7, so the median is a true middle
  // sample.
  benchmarkParse(repetitions * 2 + 1);
  benchmarkNothingNew();
  return 0;
}
