// `varmonix --dump` as a whole on an arbitrary settings file and wave file.
// Input layout (FuzzedDataProvider): the settings file as an escaped string
// (ends at a backslash followed by another character; "\\" is one backslash),
// then the wave file; the last byte's low bit asks for --summary.
// Every output line must be one valid JSON object.
#include <fuzzer/FuzzedDataProvider.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "app/dump.h"
#include "common/encoding.h"
#include "common/json_text.h"
#include "fuzz_support.h"
#include "support/line_reader.h"
#include "wavefile/wave_csv.h"

using namespace vx;

namespace {

// A strict JSON reader that only says whether the text is one valid value.
class JsonCheck {
  public:
    explicit JsonCheck(std::string_view s) : s_(s) {}
    // The value may have blank space around it but nothing else after it: for "{} x" the index
    // stops before the x, short of the text's end, so the result is false.
    bool WholeValue() {
        Blank();
        if (!Value(0)) return false;
        Blank();
        return i_ == s_.size();
    }

  private:
    bool Value(int depth) {
        // Nesting deeper than 64 levels is rejected rather than recursed into; running out of text
        // where a value must start also fails here.
        if (depth > 64 || i_ >= s_.size()) return false;
        switch (s_[i_]) {
            case '{':
                return Object(depth);
            case '[':
                return Array(depth);
            case '"':
                return String();
            case 't':
                return Word("true");
            case 'f':
                return Word("false");
            case 'n':
                return Word("null");
            default:
                // Every other first character goes to Number, which fails unless it is '-' or a
                // digit, so a stray letter or a '+' is refused.
                return Number();
        }
    }
    bool Object(int depth) {
        ++i_;
        Blank();
        if (Eat('}')) return true;
        for (;;) {
            Blank();
            // The check for '"' is needed because String skips its first character unread; keys
            // must be strings.
            if (i_ >= s_.size() || s_[i_] != '"' || !String()) return false;
            Blank();
            if (!Eat(':')) return false;
            Blank();
            if (!Value(depth + 1)) return false;
            Blank();
            if (Eat('}')) return true;
            // Members after the first need a comma, and a comma must be followed by a key, so
            // "{\"a\":1,}" fails.
            if (!Eat(',')) return false;
        }
    }
    bool Array(int depth) {
        ++i_;
        Blank();
        if (Eat(']')) return true;
        for (;;) {
            Blank();
            // After a comma a value is required: in "[1,]" the ']' reaches Number and fails.
            if (!Value(depth + 1)) return false;
            Blank();
            if (Eat(']')) return true;
            if (!Eat(',')) return false;
        }
    }
    bool String() {
        ++i_;
        while (i_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[i_]);
            if (c == '"') {
                ++i_;
                return true;
            }
            // Raw control characters are not allowed inside a JSON string; they must be escaped.
            if (c < 0x20) return false;
            if (c == '\\') {
                if (++i_ >= s_.size()) return false;
                char e = s_[i_++];
                if (e == 'u') {
                    for (int k = 0; k < 4; ++k, ++i_)
                        if (i_ >= s_.size() || !std::isxdigit(static_cast<unsigned char>(s_[i_])))
                            return false;
                } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                    return false;
                }
                continue;
            }
            if (c < 0x80) {
                ++i_;
                continue;
            }
            // The lead byte gives the length, e.g. 0xE3 >> 4 is 14, so 3 bytes; IsValidUtf8 then
            // judges the continuation bytes of that slice.
            size_t len = Utf8Length(c);
            if (len == 0 || i_ + len > s_.size()) return false;
            if (!vx::IsValidUtf8(s_.substr(i_, len))) return false;
            i_ += len;
        }
        // Text that ends before the closing quote is no string.
        return false;
    }
    bool Number() {
        size_t start = i_;
        Eat('-');
        // A leading 0 stands alone, so in "01" the 1 is left over and the enclosing value fails; a
        // fraction needs at least one digit after the '.'.
        if (Eat('0')) {
        } else if (!Digits()) {
            return false;
        }
        if (Eat('.') && !Digits()) return false;
        if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
            ++i_;
            // The exponent takes at most one sign, '+' or '-', and then needs a digit.
            if (!Eat('+')) Eat('-');
            if (!Digits()) return false;
        }
        return i_ > start;
    }
    bool Digits() {
        size_t start = i_;
        while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
        return i_ > start;
    }
    bool Word(std::string_view w) {
        // substr stops at the end, so a cut-off "tru" compares unequal instead of reading past the
        // text.
        if (s_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    bool Eat(char c) {
        if (i_ < s_.size() && s_[i_] == c) {
            ++i_;
            return true;
        }
        return false;
    }
    void Blank() {
        while (i_ < s_.size() &&
               (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
            ++i_;
    }
    static size_t Utf8Length(unsigned char c) {
        // A 10xxxxxx continuation byte or a byte from 0xF8 up gives 0 and is rejected as a lead
        // byte.
        return (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    }

    std::string_view s_;
    size_t i_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    // ConsumeBool takes its byte from the end of the input, while the two strings are read from
    // the front.
    const bool summary = in.ConsumeBool();
    const std::string ini = in.ConsumeRandomLengthString(size);
    const std::string wave = in.ConsumeRemainingBytesAsString();

    const fuzz::ScratchFolder& folder = fuzz::ScratchFolder::Get();
    const std::string iniPath = folder.Write("Varmonix.ini", ini);
    const std::string wavePath = folder.Write("input.csv", wave);

    std::vector<std::string> args = {"--dump", "--settings", iniPath, wavePath};
    if (summary) args.push_back("--summary");
    std::ostringstream out, err;
    const int rc = RunDump(args, out, err, folder.Path("none.ini"));

    TextLines lines;
    // Readability is judged apart from RunDump; the exit code must be 0 exactly when the wave file
    // reads and 1 otherwise, whatever the settings bytes hold.
    const bool readable = ReadWaveLines(wavePath, lines);
    VX_FUZZ_CHECK(rc == (readable ? 0 : 1));
    const std::string text = out.str();
    VX_FUZZ_CHECK(!text.empty() && text.back() == '\n');
    // One file, one line.
    VX_FUZZ_CHECK(text.find('\n') == text.size() - 1);
    VX_FUZZ_CHECK(JsonCheck(std::string_view(text).substr(0, text.size() - 1)).WholeValue());
    // The search text has no space after the colon, so the writer must emit the readable flag in
    // exactly this compact form.
    VX_FUZZ_CHECK(text.find(readable ? "\"readable\":true" : "\"readable\":false") !=
                  std::string::npos);

    // The string writer on raw bytes (the settings part) alone.
    std::string literal;
    // The settings bytes may be invalid UTF-8 or hold control characters; the writer must still
    // give one literal that the strict reader accepts.
    AppendJsonString(literal, ini);
    VX_FUZZ_CHECK(JsonCheck(literal).WholeValue());
    return 0;
}
