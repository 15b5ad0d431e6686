// How much one transfer may bring and how long it may take, so that a service that sends
// without end neither fills the disk nor holds the line, and the fetch that waits for the modem
// program always ends.
#pragma once

#include <chrono>
#include <cstdint>

namespace telvari {

struct TransferLimits {
  std::uint64_t maxFileBytes{0};      // a file claiming or bringing more ends the transfer
  std::chrono::seconds maxDuration{0};  // from the start packet to the end of the transfer
};

}  // namespace telvari
