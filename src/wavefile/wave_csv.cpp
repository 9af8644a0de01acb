#include "wavefile/wave_csv.h"

#include <algorithm>
#include <cstring>

#include "common/number_text.h"
#include "common/split_fields.h"
#include "wavefile/plain_number.h"
#include "wavefile/wave_stream.h"

namespace vx {
namespace {

// The short cut reads up to a byte that ends the number and a view has none
// past its end, so a copy lends one. A plain number has at most 17 bytes: the
// copy always holds it and the byte after it.
constexpr size_t kPlainCopy = 32;

// ParseLeadingDouble, with the short cut for plain decimals.
double ParseValue(std::string_view s) {
    char buf[kPlainCopy];
    const size_t n = std::min(s.size(), kPlainCopy - 1);
    if (n > 0) std::memcpy(buf, s.data(), n);  // an empty view may hold no pointer
    buf[n] = 0;
    const char* p = buf;
    double v;
    if (PlainDecimal(p, v) && *p != 'e' && *p != 'E') return v;
    return ParseLeadingDouble(s);
}

// ParseWholeNumber, with the short cut for plain digit strings.
double ParseTime(std::string_view s) {
    if (s.empty() || s.size() > 9) return ParseWholeNumber(s);
    char buf[10];
    std::memcpy(buf, s.data(), s.size());
    buf[s.size()] = 0;
    const char* p = buf;
    double t;
    if (PlainTime(p, 0, t) && p == buf + s.size() + 1) return t;
    return ParseWholeNumber(s);
}

}  // namespace

WaveVariant DetectVariant(std::string_view headerLine) {
    WaveVariant v;
    if (headerLine.find(';') != std::string_view::npos) {
        v.delimiter = ';';
        v.decimalComma = true;
    }
    return v;
}

Sample ConvertDataLine(std::string_view line, char delimiter) {
    std::string_view f[4];
    SplitFieldViews(line, delimiter, 4, f);
    Sample s;
    s.t = ParseTime(f[0]);
    for (int k = 0; k < 3; ++k) s.y[k] = ParseValue(f[k + 1]);
    return s;
}

WaveHeader SplitWaveHeader(std::string_view header) {
    WaveHeader h;
    h.variant = DetectVariant(header);
    std::string_view f[4];
    h.fieldCount = SplitFieldViews(header, h.variant.delimiter, 4, f);
    for (int i = 0; i < h.fieldCount; ++i) h.fields[i].assign(f[i]);
    return h;
}

bool IsWaveHeader(int fieldCount, std::string_view first,
                  const std::vector<std::string>& acceptedNames) {
    return fieldCount == 4 &&
           std::find(acceptedNames.begin(), acceptedNames.end(), first) != acceptedNames.end();
}

bool CheckCsvFile(const std::string& path, const std::vector<std::string>& acceptedNames) {
    std::string header;
    if (!ReadWaveHeader(path, header)) return false;
    std::string_view f[4];  // views: the folder scan tests every file of a folder
    const int count = SplitFieldViews(header, DetectVariant(header).delimiter, 4, f);
    return IsWaveHeader(count, f[0], acceptedNames);
}

}  // namespace vx
