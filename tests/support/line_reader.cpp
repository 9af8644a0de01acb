/*
 * Reads a whole wave file into one buffer, re-encodes it to CP932 when another encoding is
 * detected, and records each line as a byte span into that buffer. Because spans are offsets,
 * Split must run again whenever the buffer's contents change size.
 */
#include "support/line_reader.h"

#include <algorithm>
#include <exception>

#include "common/encoding.h"
#include "wavefile/file_read.h"

namespace vx {

void TextLines::Assign(std::string_view text) {
    text_.assign(text);
    Split();
}

void TextLines::Split() {
    spans_.clear();
    const char* b = text_.data();
    const size_t n = text_.size();
    size_t begin = 0;
    for (size_t i = FindLineBreak(b, 0, n); i < n; i = FindLineBreak(b, begin, n)) {
        spans_.push_back({begin, i});
        // A CR directly followed by LF counts as one break, so no empty line appears between them.
        if (b[i] == '\r' && i + 1 < n && b[i + 1] == '\n') ++i;
        begin = i + 1;
    }
    // Text after the last break becomes a final line; a trailing break adds nothing.
    if (begin < n) spans_.push_back({begin, n});
}

void TextLines::SetLine(size_t i, std::string_view line) {
    const std::string copy(line);  // appending may move the buffer `line` points into
    const size_t begin = text_.size();
    text_.append(copy);
    // The old bytes stay in the buffer, so it grows with each SetLine until Assign or clear.
    spans_[i] = {begin, text_.size()};
}

void TextLines::ReplaceInLines(size_t first, char from, char to) {
    for (size_t i = first; i < spans_.size(); ++i) {
        std::span<char> line = MutableLine(i);
        std::replace(line.begin(), line.end(), from, to);
    }
}

void TextLines::clear() {
    text_.clear();
    spans_.clear();
}

bool ReadWaveLines(const std::string& path, TextLines& out) {
    try {
        off_t size = 0;
        int fd = OpenRegularFile(path, &size);
        if (fd < 0) return false;
        FileHandle file(fd);
        out.clear();
        if (!ReadToEnd(fd, out.text_, static_cast<size_t>(size))) {
            out.clear();
            return false;
        }
        // Splitting happens only after decoding, since re-encoding shifts every offset.
        if (DetectEncoding(out.text_.view()) != TextEncoding::Cp932)
            out.text_.assign(DecodeToCp932(out.text_.view()));
        out.Split();
        return !out.empty();
    } catch (const std::exception&) {
        out.clear();
        return false;
    }
}

void ConvertDataLines(TextLines& lines, WaveVariant v, WaveColumns& out) {
    if (v.decimalComma) lines.ReplaceInLines(1, ',', '.');
    ConvertLinesWith(lines, out, [&v](std::span<char>) { return v.delimiter; });
}

}  // namespace vx
