// The values and variables of the macro language and the three conversions the commands use.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "telvari/texts.h"

namespace telvari {

enum class ValueKind { Empty, Number, String, VariableRef, Character };

struct MacroValue {
  ValueKind kind{ValueKind::Empty};
  std::int32_t number{0};
  std::string text;   // String
  int variable{-1};   // VariableRef: index in the variable table, -1 for a reference to nothing
  std::string character;  // Character: one character of the line, UTF-8
  // The value is, or is built from, a password read from a profile file: it is sent as it is
  // but never shown.
  bool secret{false};

  static MacroValue makeNumber(std::int32_t n) {
    MacroValue v;
    v.kind = ValueKind::Number;
    v.number = n;
    return v;
  }
  static MacroValue makeString(std::string s, bool secret = false) {
    MacroValue v;
    v.kind = ValueKind::String;
    v.text = std::move(s);
    v.secret = secret;
    return v;
  }
  static MacroValue makeReference(int variable) {
    MacroValue v;
    v.kind = ValueKind::VariableRef;
    v.variable = variable;
    return v;
  }
  static MacroValue makeCharacter(std::string c) {
    MacroValue v;
    v.kind = ValueKind::Character;
    v.character = std::move(c);
    return v;
  }
};

// Texts of values are at most this long; joined texts (SET with '+', WAITFOR, MESSAGE) at most
// kMaxJoinedText.
inline constexpr std::size_t kMaxValueText = 1024;
inline constexpr std::size_t kMaxJoinedText = 2047;
// What a secret value shows instead of its text.
inline constexpr const char* kMaskedText = "********";

// The variable table of a run and the conversions, which report a reference to nothing (or a
// value that cannot be stored) through `report`.
class MacroVariables {
 public:
  static constexpr std::size_t kCapacity = 100;
  using Report = std::function<void(TextId)>;

  explicit MacroVariables(Report report) : report_(std::move(report)) {}

  void clear();
  // The variable's index, or -1; names are compared exactly.
  int find(const std::string& name) const;
  // Creates the variable when there is none; -1 (reported) when the table is full.
  int findOrCreate(const std::string& name);
  // Stores into a variable; a store without a variable (-1) is reported and does nothing.
  void store(int variable, MacroValue value);
  const MacroValue& valueOf(int variable) const;

  std::int32_t numberOf(const MacroValue& value) const;
  std::string textOf(const MacroValue& value) const;
  MacroValue copyOf(const MacroValue& value) const;
  bool isSecret(const MacroValue& value) const;
  // textOf as the user may see it: a secret value is masked.
  std::string displayTextOf(const MacroValue& value) const;

 private:
  struct Variable {
    bool used{false};
    std::string name;
    MacroValue value;
  };

  std::array<Variable, kCapacity> variables_{};
  Report report_;
};

}  // namespace telvari
