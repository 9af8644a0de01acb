#pragma once
// The plain line-by-line reader: a whole file read into lines, each data line
// converted on its own. The program streams files instead (wave_stream.h);
// this slower reader is what the tests and fuzzers hold it to.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/byte_buffer.h"
#include "wavefile/wave_csv.h"
#include "wavefile/wave_tables.h"

namespace vx {

// A file's lines over one buffer. Views returned by operator[] stay valid
// until the next Assign, SetLine or clear.
class TextLines {
  public:
    size_t size() const { return spans_.size(); }
    bool empty() const { return spans_.empty(); }
    std::string_view operator[](size_t i) const {
        return std::string_view(text_.data() + spans_[i].begin, spans_[i].end - spans_[i].begin);
    }
    // The bytes of line i for a rewrite that keeps its length.
    std::span<char> MutableLine(size_t i) {
        return std::span<char>(text_.data() + spans_[i].begin, spans_[i].end - spans_[i].begin);
    }
    // Replaces line i by any text.
    void SetLine(size_t i, std::string_view line);
    // Replaces every `from` by `to` in lines first..n.
    void ReplaceInLines(size_t first, char from, char to);
    // Splits `text` at CR LF, LF or CR; a final line break makes no empty line.
    void Assign(std::string_view text);
    void clear();

  private:
    friend bool ReadWaveLines(const std::string& path, TextLines& out);
    void Split();

    struct Span {
        size_t begin, end;
    };
    ByteBuffer text_;
    std::vector<Span> spans_;
};

// Reads a whole file, decoded to CP932 (byte-order marks, or UTF-8 without one
// when the bytes are valid UTF-8 holding non-ASCII text). False when the path
// is not a regular file, cannot be read, or has no line at all. A file that
// cannot be opened leaves `out` as it was; otherwise `out` is refilled.
bool ReadWaveLines(const std::string& path, TextLines& out);

// Converts lines 2..n into `out` (cleared first), in file order. `prepare`
// may rewrite a line in place and returns the delimiter to split it at.
template <class Prepare>
void ConvertLinesWith(TextLines& lines, WaveColumns& out, Prepare prepare) {
    out.clear();
    if (lines.size() < 2) return;
    for (size_t i = 1; i < lines.size(); ++i) {
        const char delimiter = prepare(lines.MutableLine(i));
        const Sample s = ConvertDataLine(lines[i], delimiter);
        out.t.push_back(s.t);
        out.y1.push_back(s.y[0]);
        out.y2.push_back(s.y[1]);
        out.y3.push_back(s.y[2]);
    }
}

// Converts lines 2..n into `out` (cleared first). In the decimal-comma variant
// every ',' of a data line becomes '.', also in `lines`.
void ConvertDataLines(TextLines& lines, WaveVariant v, WaveColumns& out);

}  // namespace vx
