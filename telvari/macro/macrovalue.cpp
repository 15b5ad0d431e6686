/*
 * Looks up the macro language's variables and turns values into numbers, texts or copies.
 * Variables sit in a fixed table, and a reference holds the index of its slot, which the
 * conversions follow to the stored value. A reference to nothing goes to the report callback and
 * yields a harmless default, so a macro line can still run on.
 */
#include "telvari/macro/macrovalue.h"

namespace telvari {

void MacroVariables::clear() { variables_.fill(Variable{}); }

int MacroVariables::find(const std::string& name) const {
  for (std::size_t i = 0; i < kCapacity; ++i)
    if (variables_[i].used && variables_[i].name == name) return static_cast<int>(i);
  return -1;
}

int MacroVariables::findOrCreate(const std::string& name) {
  if (const int found = find(name); found >= 0) return found;
  // The first unused slot is taken; indexes already handed out stay valid because no entry moves.
  for (std::size_t i = 0; i < kCapacity; ++i) {
    if (!variables_[i].used) {
      variables_[i] = Variable{true, name, MacroValue{}};
      return static_cast<int>(i);
    }
  }
  report_(TextId::MacroVariablesFull);
  return -1;
}

void MacroVariables::store(int variable, MacroValue value) {
  if (variable < 0) {
    report_(TextId::MacroNoValue);
    return;
  }
  variables_[static_cast<std::size_t>(variable)].value = std::move(value);
}

// The index must be from 0 to kCapacity - 1. Nothing is checked here, so the conversions test for
// -1 before they call this.
const MacroValue& MacroVariables::valueOf(int variable) const {
  return variables_[static_cast<std::size_t>(variable)].value;
}

std::int32_t MacroVariables::numberOf(const MacroValue& value) const {
  switch (value.kind) {
    case ValueKind::Number: return value.number;
    // A string counts as its length in bytes, not as the digits in it: "12" gives 2.
    case ValueKind::String: return static_cast<std::int32_t>(value.text.size());
    case ValueKind::VariableRef:
      if (value.variable < 0) {
        report_(TextId::MacroUninitialisedVariable);
        return 0;
      }
      return numberOf(valueOf(value.variable));
    case ValueKind::Empty:
    case ValueKind::Character: return 0;
  }
  return 0;
}

std::string MacroVariables::textOf(const MacroValue& value) const {
  switch (value.kind) {
    case ValueKind::Number: return std::to_string(value.number);
    case ValueKind::String: return value.text.substr(0, kMaxValueText);
    case ValueKind::Character: return value.character;
    case ValueKind::Empty: return " ";
    case ValueKind::VariableRef:
      if (value.variable < 0) {
        report_(TextId::MacroUninitialisedVariable);
        return " ";
      }
      return textOf(valueOf(value.variable));
  }
  return " ";
}

// The result is a Number, a String or Empty, not a reference, so later changes to the source
// variable do not reach it. The whole value is returned, which keeps its secret mark.
MacroValue MacroVariables::copyOf(const MacroValue& value) const {
  switch (value.kind) {
    case ValueKind::Number:
    case ValueKind::String: return value;
    case ValueKind::VariableRef:
      if (value.variable >= 0) return copyOf(valueOf(value.variable));
      break;
    case ValueKind::Empty:
    case ValueKind::Character: break;
  }
  report_(TextId::MacroUninitialisedVariable);
  return MacroValue{};
}

bool MacroVariables::isSecret(const MacroValue& value) const {
  if (value.kind == ValueKind::VariableRef)
    return value.variable >= 0 && isSecret(valueOf(value.variable));
  return value.secret;
}

std::string MacroVariables::displayTextOf(const MacroValue& value) const {
  std::string text = textOf(value);
  // The mask has the same eight characters for every secret, so it does not give away the length.
  return isSecret(value) ? kMaskedText : text;
}

}  // namespace telvari
