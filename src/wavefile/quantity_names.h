#pragma once
// The names of the six quantities as the header of a wave file spells them,
// in Japanese and English. They are part of the file format: the layout of a
// file is found from them, and its trace titles are made from them.
#include <string>
#include <string_view>

namespace vx {

enum class Quantity {
    CurrentSet,
    CurrentActual,
    VoltageSet,
    VoltageActual,
    FeedingSet,
    FeedingActual
};
inline constexpr int kQuantityCount = 6;

struct QuantityName {
    std::string_view japanese;  // UTF-8
    std::string_view english;
};

inline constexpr QuantityName kQuantityNames[kQuantityCount] = {
    {"電流指令値", "CurrentSet"}, {"電流実測値", "CurrentActual"},
    {"電圧指令値", "VoltageSet"}, {"電圧実測値", "VoltageActual"},
    {"送給指令値", "FeedingSet"}, {"送給実測値", "FeedingActual"}};

// The Japanese name in CP932 bytes, as headers are read, and the English one.
const std::string& JapaneseName(Quantity q);
const std::string& EnglishName(Quantity q);

}  // namespace vx
