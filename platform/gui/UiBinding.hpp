#pragma once
// One entry of an interface button's press list: a public operation of a registered script on
// a scene object, with the argument to pass. Content writes it as
//   { "target": "/Canvas/Menu", "type": "MainMenu", "operation": "Select_Menu", "argument": 2 }
// ("argument" may be left out for operations without one).

#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/TypeRegistry.hpp"

class Engine;

struct UiBinding {
  std::string target;       // Absolute path of the object carrying the script ("/A/B").
  std::string type;         // Registered class name of the script.
  std::string operation;    // Name of the operation (TypeInfo::operation).
  nlohmann::json argument;  // The operation's argument; null for none.

  // Calls the operation on the first script of class `type` on `target`. When the object, the
  // script or the operation is missing, or the argument does not fit, writes one error line
  // naming `owner` (the button's path and field) and returns false.
  bool invoke(Engine& engine, const std::string& owner) const;
};

// Reads a binding from content; the class and its operation must be registered.
template <>
struct FieldCodec<UiBinding> {
  static void read(UiBinding& v, const nlohmann::json& j, LoadContext& c);
  static nlohmann::json write(const UiBinding& v);
};
