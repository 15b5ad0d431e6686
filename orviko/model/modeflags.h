// The presentation mode as the main window decides it at start: what the user may do, and
// whether this copy of the program fetches. The settings and product catalogue dialogs are
// handed the flags.
#pragma once

#include <string_view>

struct ModeFlags {
  bool Interactive{false};       // mode "Interaktiivinen" in the first running copy
  bool InteractiveLocal{false};  // Interactive, and not display only
  bool InteractiveFetch{false};  // InteractiveLocal, and fetching is possible
  bool NotMacro{true};           // mode is not "Makro"
  bool InteractiveFirst{false};  // the same as Interactive
  bool FetchOnRequest{false};    // mode "Interaktiivinen" and fetching is possible
  bool Macro{false};             // mode "Makro"
};

struct PresentationMode {
  ModeFlags flags;
  bool autoFetch{false};  // this copy runs automatic fetching
  bool canFetch{false};   // and a transfer command is set, so it can fetch at all
};

// What the mode texts mean: `mode` is [Asetukset] Esitystapa ("Rajoitettu" when absent; any
// name other than the three, compared exactly, counts as it), `displayOnly` is VainNäyttö and
// `transferCommand` is [Tietoliikenne] Komento. A later copy of the program never fetches.
PresentationMode DecideMode(std::string_view mode, int displayOnly, std::string_view transferCommand,
                            bool firstInstance);

// The same, read from ORVIKO.INI.
PresentationMode ReadPresentationMode(bool firstInstance);
