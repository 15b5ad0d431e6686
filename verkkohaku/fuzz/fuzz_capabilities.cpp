// The capabilities reader and the TIME dimension on arbitrary bytes: the document read for the
// layer "t", and the bytes (and the layer's time values, when it has some) taken as time values
// for a query whose count comes from the first byte. Checked besides the sanitizers: a layer
// found is the one asked for, and the instants chosen are ascending, each once, no more than
// asked, inside the query's window, and written so that they read back as the same moment.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "verkkohaku/capabilities.h"
#include "verkkohaku/wmstime.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckSelection(std::string_view values, std::size_t count) {
  verkkohaku::TimeQuery query;
  query.after = verkkohaku::ParseInstant("2000-01-01T00:00:00Z")->at;
  query.notAfter = verkkohaku::ParseInstant("2030-01-01T00:00:00Z")->at;
  query.count = count;
  query.fallbackStep = 5 * verkkohaku::kMillisPerMinute;
  const verkkohaku::TimeSelection selection = verkkohaku::SelectNewestInstants(values, query);
  Check(selection.instants.size() <= count && selection.unreadElements <= selection.elements);
  for (std::size_t i = 0; i < selection.instants.size(); ++i) {
    const verkkohaku::Instant& instant = selection.instants[i];
    Check(instant.at > query.after && instant.at <= query.notAfter);
    Check(i == 0 || selection.instants[i - 1].at < instant.at);
    const auto again = verkkohaku::ParseInstant(verkkohaku::FormatInstant(instant));
    Check(again && again->at == instant.at);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t count = size > 0 ? 1 + data[0] % 40 : 5;
  const verkkohaku::CapabilitiesResult result = verkkohaku::ParseCapabilities(bytes, "t");
  if (result.outcome == verkkohaku::CapabilitiesResult::Outcome::Found) {
    Check(result.layer.name == "t");
    CheckSelection(result.layer.time.values, count);
  }
  CheckSelection(bytes, count);
  return 0;
}
