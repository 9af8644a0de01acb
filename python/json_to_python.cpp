/*
 * Turns a JSON record into Python objects, recursing through objects and arrays, so that they
 * equal what json.loads gives for the line the program writes. Floats and strings go through the
 * program's own writers, AppendJsonNumber and AppendJsonString, so they take the form the written
 * text gives them.
 */
#include "json_to_python.h"

#include <cmath>
#include <string>

#include "common/json_text.h"

namespace vx::py {
namespace {

namespace pyb = pybind11;

pyb::object NumberObject(double v) {
    // NaN and infinities become None, as the writer puts null there.
    if (!std::isfinite(v)) return pyb::none();
    std::string text;
    AppendJsonNumber(text, v);
    // Only a written fraction or exponent keeps a float; otherwise the digits are parsed as a
    // Python int of any size.
    if (text.find_first_of(".eE") != std::string::npos) return pyb::float_(v);
    PyObject* whole = PyLong_FromString(text.c_str(), nullptr, 10);
    if (!whole) throw pyb::error_already_set();
    return pyb::reinterpret_steal<pyb::object>(whole);
}

pyb::object StringObject(const std::string& bytes) {
    PyObject* s =
        PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), nullptr);
    if (s) return pyb::reinterpret_steal<pyb::object>(s);
    // The decode error must be cleared before the fallback, or the pending exception would surface
    // in a later call.
    PyErr_Clear();
    // Not UTF-8: the text the program writes, which replaces each bad byte.
    std::string literal;
    AppendJsonString(literal, bytes);
    // Parsing the written literal back gives the text with the replacement characters the writer
    // put in.
    const std::string clean = nlohmann::json::parse(literal).get<std::string>();
    return pyb::str(clean);
}

}  // namespace

pyb::object JsonToPython(const nlohmann::ordered_json& value) {
    using T = nlohmann::ordered_json::value_t;
    switch (value.type()) {
        case T::object: {
            pyb::dict d;
            // Keys go through StringObject too; the dict keeps the record's key order by
            // insertion.
            for (const auto& [key, item] : value.items()) d[StringObject(key)] = JsonToPython(item);
            return d;
        }
        case T::array: {
            pyb::list l(value.size());
            size_t i = 0;
            for (const auto& item : value) l[i++] = JsonToPython(item);
            return l;
        }
        case T::string:
            return StringObject(value.get_ref<const std::string&>());
        case T::boolean:
            return pyb::bool_(value.get<bool>());
        case T::number_integer:
            return pyb::int_(value.get<int64_t>());
        case T::number_unsigned:
            return pyb::int_(value.get<uint64_t>());
        case T::number_float:
            return NumberObject(value.get<double>());
        default:
            // Null, and any other type, becomes None.
            return pyb::none();
    }
}

}  // namespace vx::py
