/*
 * Chooses the drawing method from the profile's settings and the primary screen, and keeps it in
 * one variable for the whole program. ChooseDisplayMethod is free of side effects, so the choice
 * can be worked out for any display; ReadDisplayMethod feeds it the real values. Until the first
 * read CurrentDisplayMethod gives the defaults of DisplayMethod.
 */
#include "orviko/animation/displaymethod.h"

#include <QGuiApplication>
#include <QScreen>

#include "orviko/model/processvalues.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/model/report.h"
#include "orviko/model/textnumbers.h"

namespace {


DisplayMethod currentMethod;

DisplayCapabilities screenCapabilities() {
  DisplayCapabilities display;
  // Without a screen the default depth of 32 bits stays.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    display.bitsPerPixel = screen->depth();
  return display;
}

DrawingSettings readDrawingSettings() {
  using namespace profilename;
  const ProfileFile ini;
  DrawingSettings settings;
  settings.optimise = ini.GetInt(kDrawing, kDrawingOptimise, 0);
  settings.zoomMethod = ini.GetInt(kDrawing, kDrawingZoomMethod, 0);
  settings.buffering = ini.GetInt(kDrawing, kDrawingBuffering, 1);
  settings.check = ini.GetInt(kDrawing, kDrawingCheck, 1);
  return settings;
}

}  // namespace

DisplayMethodChoice ChooseDisplayMethod(const DrawingSettings& settings,
                                        const DisplayCapabilities& display) {
  DisplayMethodChoice choice;
  DisplayMethod& method = choice.method;
  // The built-in choice buffers with zoom method 0 and repeats pixels itself from 8 bits per pixel
  // on; a 4-bit display gets no replication.
  if (settings.optimise == 0) {
    method = {true, 0, display.bitsPerPixel >= 8};
    return choice;
  }
  method = {settings.buffering != 0, settings.zoomMethod, false};
  if (settings.check == 0) return choice;
  // The method gives way only when the display lacks the one wanted and has the other: 1 without
  // bitmap stretching but with DIB stretching becomes 0, and correctedFrom keeps the 1. With
  // neither ability the setting stands.
  if (method.zoomMethod == 1 && !display.stretchesBitmaps && display.stretchesDibs) {
    choice.correctedFrom = 1;
    method.zoomMethod = 0;
  } else if (method.zoomMethod == 0 && display.stretchesBitmaps && !display.stretchesDibs) {
    choice.correctedFrom = 0;
    method.zoomMethod = 1;
  }
  return choice;
}

void ReadDisplayMethod() {
  const DisplayMethodChoice choice =
      ChooseDisplayMethod(readDrawingSettings(), screenCapabilities());
  // Kept before the debug check, as the rest only reports.
  currentMethod = choice.method;
  if (!DebugFlag()) return;
  if (choice.correctedFrom) {
    const ResString warning = FormatText(ResString(textnumber::kMethodCorrected).Text(),
                                         {*choice.correctedFrom, choice.method.zoomMethod});
    ReportText(1, warning.Text(), nullptr, 0, textnumber::kMethodCorrected);
  }
  // A diagnostic for the developer, not a text of the string library.
  const ResString chosen = FormatText("Zoomaustapa: %d\nPuskurointi: %d",
                                      {choice.method.zoomMethod, choice.method.buffering ? 1 : 0});
  ReportText(1, chosen.Text(), nullptr, 0, 0);
}

const DisplayMethod& CurrentDisplayMethod() { return currentMethod; }
