#pragma once
// Splitting a line into at most a given number of fields: the one splitter
// behind the settings' lists, the wave header and the data lines.
#include <string_view>

namespace vx {

// Calls field(i, text) for fields 0.. of `text` split at `delimiter`; the
// last field allowed takes the rest up to the next delimiter, anything after
// it is dropped. An empty text has no field. Returns the field count.
template <class Field>
int ForEachField(std::string_view text, std::string_view delimiter, int maxFields, Field field) {
    if (text.empty()) return 0;
    int count = 0;
    while (count < maxFields && !delimiter.empty()) {
        const size_t pos = text.find(delimiter);
        if (pos == std::string_view::npos) break;
        field(count++, text.substr(0, pos));
        text.remove_prefix(pos + delimiter.size());
    }
    if (count < maxFields) field(count++, text);
    return count;
}

// The same into views of `text`; fields past the count are empty.
inline int SplitFieldViews(std::string_view text, char delimiter, int maxFields,
                           std::string_view* fields) {
    for (int i = 0; i < maxFields; ++i) fields[i] = {};
    return ForEachField(text, std::string_view(&delimiter, 1), maxFields,
                        [fields](int i, std::string_view f) { fields[i] = f; });
}

}  // namespace vx
