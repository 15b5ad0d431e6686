// The characters received on the line, oldest first, for WAITFOR: at most 1023; a character
// arriving at a full queue pushes the oldest out.
#pragma once

#include <cstddef>
#include <deque>

namespace telvari {

class ReceiveQueue {
 public:
  static constexpr std::size_t kCapacity = 1023;

  void push(unsigned char ch) {
    if (characters_.size() == kCapacity) characters_.pop_front();
    characters_.push_back(ch);
  }
  bool empty() const { return characters_.empty(); }
  std::size_t size() const { return characters_.size(); }
  unsigned char take() {
    const unsigned char ch = characters_.front();
    characters_.pop_front();
    return ch;
  }

 private:
  std::deque<unsigned char> characters_;
};

}  // namespace telvari
