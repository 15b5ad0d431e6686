/*
 * Derives the presentation flags from the settings. ReadPresentationMode gathers the values and
 * DecideMode combines them without reading the settings file itself.
 */
#include "orviko/model/modeflags.h"

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/resstring.h"

namespace pn = profilename;

PresentationMode DecideMode(std::string_view mode, int displayOnly, std::string_view transferCommand,
                            bool firstInstance) {
  const bool interactiveMode = mode == ResString(pn::kPresentationInteractive).Text();
  PresentationMode decided;
  ModeFlags& flags = decided.flags;
  flags.Macro = mode == ResString(pn::kPresentationMacro).Text();
  flags.NotMacro = !flags.Macro;
  decided.autoFetch = firstInstance && displayOnly == 0;
  decided.canFetch = decided.autoFetch && !transferCommand.empty();
  // The flags narrow step by step. In the first copy, interactive mode with displayOnly 0 and a
  // command sets all of them down to InteractiveFetch; displayOnly 1 leaves just Interactive and
  // InteractiveFirst.
  flags.Interactive = interactiveMode && firstInstance;
  flags.InteractiveFirst = flags.Interactive;
  flags.InteractiveLocal = flags.Interactive && displayOnly == 0;
  flags.InteractiveFetch = flags.InteractiveLocal && decided.canFetch;
  // canFetch already requires the first copy and displayOnly 0, so this comes out equal to
  // InteractiveFetch.
  flags.FetchOnRequest = interactiveMode && decided.canFetch;
  return decided;
}

PresentationMode ReadPresentationMode(bool firstInstance) {
  const ProfileFile ini;
  const ResString restricted(pn::kPresentationRestricted);
  const ResString mode = ini.GetText(pn::kSettings, pn::kPresentation, restricted.Text());
  const int displayOnly = ini.GetInt(pn::kSettings, pn::kDisplayOnly, 0);
  const ResString command = ini.GetText(pn::kTransfer, pn::kTransferCommand, "");
  return DecideMode(mode.Text(), displayOnly, command.Text(), firstInstance);
}
