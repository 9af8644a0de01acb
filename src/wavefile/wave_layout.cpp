/*
 * Derives a layout code from header fields 2 to 4 by searching them for quantity names. Contains
 * matches when a field holds either the CP932 Japanese name or the English name anywhere in it, so
 * surrounding text such as a unit bracket still matches.
 */
#include "wavefile/wave_layout.h"

#include "wavefile/quantity_names.h"

namespace vx {
namespace {

bool Contains(const std::string& field, Quantity q) {
    return field.find(JapaneseName(q)) != std::string::npos ||
           field.find(EnglishName(q)) != std::string::npos;
}

}  // namespace

uint8_t DetectWaveLayout(const std::string fields[4]) {
    const std::string& f2 = fields[1];
    const std::string& f3 = fields[2];
    const std::string& f4 = fields[3];
    // Each branch tests one field only; the table implies the rest of the row.
    if (Contains(f2, Quantity::CurrentActual)) {
        if (Contains(f3, Quantity::VoltageActual)) return 0;
        if (Contains(f3, Quantity::VoltageSet)) return 4;
        if (Contains(f3, Quantity::FeedingSet)) return 6;
        // A third field with none of the three names gives 0, as does a second field with none of
        // the four.
        return 0;
    }
    if (Contains(f2, Quantity::CurrentSet)) {
        if (Contains(f4, Quantity::FeedingSet)) return 1;
        if (Contains(f4, Quantity::VoltageActual)) return 2;
        if (Contains(f4, Quantity::FeedingActual)) return 3;
        return 0;
    }
    if (Contains(f2, Quantity::VoltageSet)) return 5;
    if (Contains(f2, Quantity::VoltageActual)) return 7;
    return 0;
}

}  // namespace vx
