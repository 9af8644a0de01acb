#pragma once
// A JSON record of the core as the Python objects json.loads makes of the
// line the program writes for it.
#include <pybind11/pybind11.h>

#include <nlohmann/json.hpp>

namespace vx::py {

// Objects become dicts in the record's key order, arrays lists. A number is
// an int exactly when its written form has no '.' or exponent (so 250.0,
// written "250", is 250); a number that is not finite is None, as the
// program writes null. Strings that are not UTF-8 get U+FFFD as written.
pybind11::object JsonToPython(const nlohmann::ordered_json& value);

}  // namespace vx::py
