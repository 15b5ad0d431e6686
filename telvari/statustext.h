// The texts of the three status fields under the history list.
#pragma once

#include <string>

namespace telvari {

// The packet spinner: ten '-' with a '+' that moves back and forth, one step per packet.
class Spinner {
 public:
  std::string step();

 private:
  int position_{0};
  int direction_{1};
};

// "0%", twenty cells of which percent / 5 are filled, then the percentage.
std::string ProgressText(int percent);
// "number/total".
std::string CountText(unsigned long number, unsigned long total);

}  // namespace telvari
