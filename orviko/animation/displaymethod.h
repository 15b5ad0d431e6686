// How frames get onto the screen, from [PiirtoTapa] of ORVIKO.INI and what the display can do.
// Read at start-up and again before every series load.
#pragma once

#include <optional>

struct DisplayMethod {
  bool buffering{true};  // draw through the animation window's ZoomBuffer
  // 0: stretch the frame's pixels; 1: draw them 1:1 into a bitmap and stretch that. Both give
  // the same picture here; the value is kept for the settings and the check below.
  int zoomMethod{0};
  // The program enlarges the picture itself by repeating pixels (needs buffering).
  bool replication{true};
};

struct DisplayCapabilities {
  int bitsPerPixel{32};
  bool stretchesBitmaps{true};  // RC_STRETCHBLT
  bool stretchesDibs{true};     // RC_STRETCHDIB
};

struct DrawingSettings {
  int optimise{0};    // Optimointi: 0 uses the built-in choice and ignores the rest
  int zoomMethod{0};  // ZoomausTapa
  int buffering{1};   // Puskurointi
  int check{1};       // Tarkista: correct the zoom method to what the display can do
};

struct DisplayMethodChoice {
  DisplayMethod method;
  // The zoom method wanted, when it had to give way to the one in `method`.
  std::optional<int> correctedFrom;
};

DisplayMethodChoice ChooseDisplayMethod(const DrawingSettings& settings,
                                        const DisplayCapabilities& display);

// Reads the settings, queries the screen, keeps the result for CurrentDisplayMethod and, with
// the debug flag set, shows the correction warning and the method chosen.
void ReadDisplayMethod();
const DisplayMethod& CurrentDisplayMethod();
