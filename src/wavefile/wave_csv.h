#pragma once
// The pieces of a wave CSV file: the comma/semicolon variant, the conversion
// of one data line and the wave-file test of the folder scan. All text here
// is CP932 bytes (files are decoded on reading).
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_buffer.h"
#include "wavefile/wave_tables.h"

namespace vx {

// Memory lent to file reads: a viewer reading file after file of similar size
// then touches no fresh memory. It holds nothing between reads.
class LineList {
  public:
    // True between reads: the text streams by, it is not kept.
    bool empty() const { return text_.empty(); }
    void clear() { text_ = ByteBuffer(); }

  private:
    friend class WaveStream;
    ByteBuffer text_;
};

struct WaveVariant {
    char delimiter = ',';
    bool decimalComma = false;
};

// Decided from the header alone: a ';' anywhere makes it the delimiter and
// ',' the decimal mark.
WaveVariant DetectVariant(std::string_view headerLine);

struct Sample {
    double t;
    double y[3];
};

// One data line: time as a whole number (0 otherwise), the values by their
// leading number (0.0 otherwise). Missing fields count as empty.
Sample ConvertDataLine(std::string_view line, char delimiter);

// The header's fields as the viewer splits them: at most four, at the
// variant's delimiter.
struct WaveHeader {
    WaveVariant variant;
    int fieldCount = 0;
    std::string fields[4];  // CP932 bytes; past fieldCount empty
};
WaveHeader SplitWaveHeader(std::string_view header);

// The one test of "a wave file": four header fields, the first equal to one
// of `acceptedNames` (CP932 bytes, exact).
bool IsWaveHeader(int fieldCount, std::string_view first,
                  const std::vector<std::string>& acceptedNames);

// IsWaveHeader on the header of `path`, reading no more of the file than that
// needs. False when the file cannot be read or holds no line.
bool CheckCsvFile(const std::string& path, const std::vector<std::string>& acceptedNames);

}  // namespace vx
