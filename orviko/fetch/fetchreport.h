// What the user is told of a fetch when it is over: the images it brought, counted as filing
// files them, and, for a fetch the user asked for, why it failed, as the web fetcher left it in
// its result file.
#pragma once

#include <ctime>
#include <string_view>
#include <vector>

#include "orviko/model/resstring.h"

// The images a fetch brought, per product letter (without regard to case), in the order the
// letters first came.
class FetchArrivals {
 public:
  // A file filed while the fetch was open; only images count.
  void Count(std::string_view fileName);
  void Clear() { letters_.clear(); }
  // What came, for the caption line: every product by its series' description with its count
  // ("Uusia kuvia: Tutka: Suomi (12), Sademäärä: Suomi (12)"), or that nothing new came.
  ResString Summary() const;

 private:
  struct Letter {
    char letter{0};
    int images{0};
  };
  std::vector<Letter> letters_;
};

// The web fetcher's result file, VERKKOHAKU.TIL in the working directory (where it runs), is
// removed when it starts and written when it ends. The message for the user when the run that
// ended at or after `startedAt` failed: each failed product's line, description and reason; the
// empty text when it did not fail, or when the file is missing or older (a modem fetch writes
// none, so one left by an earlier web fetch is no answer).
ResString FetchFailureMessage(std::time_t startedAt);
