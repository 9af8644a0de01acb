#include "wavefile/data_block.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Byte shuffles came with SSSE3, which the baseline of the target need not
// have: the code using them is compiled for it alone and chosen at run time.
#define VX_SHUFFLES 1
#include <tmmintrin.h>
#endif

#include "wavefile/file_read.h"
#include "wavefile/plain_number.h"

namespace vx {
namespace {

// One line "time,v1,v2,v3" of plain numbers at p, ended by a line break or by
// the delimiter of a fifth field. Returns where its fourth field ends, or null
// when the line is anything else.
inline const char* PlainLine(const char* p, char d, double (&s)[4]) {
    if (!PlainTime(p, d, s[0])) return nullptr;
    for (int k = 1; k <= 3; ++k) {
        if (!PlainDecimal(p, s[k])) return nullptr;
        if (k < 3) {
            if (*p != d) return nullptr;
            ++p;
        }
    }
    return *p == '\n' || *p == '\r' || *p == d ? p : nullptr;
}

#if defined(__SSE2__)
// The lines of a log nearly always repeat the shape of the line before: the
// same field widths, signs and decimal points, only other digits. A line is
// tested against that shape in a few vector operations over its 32 bytes,
// and its numbers are then read eight digits at a time from known places;
// nothing depends on scanning byte by byte, so lines overlap in the
// processor. Any other line takes PlainLine, and teaches the next shape.
// The test reads kShapeReach bytes from the start of a line, so it is only
// used that far from the end of a run.
constexpr size_t kShapeReach = 48;

inline uint64_t Load8(const char* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Eight digit bytes (low byte first, as read from memory) as a number:
// pairs, quadruples and all eight combined.
inline uint64_t EightDigits(uint64_t v) {
    v = ((v & 0x0F0F0F0F0F0F0F0Full) * 2561) >> 8;
    v = ((v & 0x00FF00FF00FF00FFull) * 6553601) >> 16;
    return ((v & 0x0000FFFF0000FFFFull) * 42949672960001ull) >> 32;
}

// The n (1..8) digits at p: moved to the top of the word, so that zeros lead.
inline uint64_t DigitsValue(const char* p, unsigned n) {
    return EightDigits(Load8(p) << (8 * (8 - n)));  // n >= 1: the shift stays below 64
}

// The low n (0..8) bytes of a word, and bytes [from, to) of it.
constexpr uint64_t LowBytes(unsigned n) {
    return n >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * n)) - 1;
}
constexpr uint64_t ByteSpan(unsigned from, unsigned to) { return LowBytes(to) & ~LowBytes(from); }

constexpr uint64_t kPow10Int[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

struct LineShape {
    bool valid = false;
    unsigned len = 0;      // bytes before the line break, below 32
    __m128i lo, hi;        // the line's delimiters, points and signs; 0 at its digits
    uint32_t fixed = 0;    // where those lie
    uint32_t digits = 0;   // where the digits lie
    unsigned timeLen = 0;  // 1..8
    struct Value {
        unsigned intAt, intLen, fracAt, fracLen;  // 1..8 digits, 0..8 after the point
        uint64_t sign;  // the sign bit when negative: -x is x with the sign bit flipped
        double scale;   // 10^fracLen
        // When the digits and the point fit in one word: the digits before
        // the point, those after it (moved down over the point), and the
        // shift that makes them one number.
        bool oneWord;
        uint64_t keepInt, keepFrac;
        unsigned shift;
    } v[3];
    // The line's digits gathered into four lanes of eight bytes, one number
    // each, right-aligned: shuffles of its first and second 16 bytes into
    // the first and second half of the lanes. Valid when every number has at
    // most eight digits.
    bool gather = false;
    __m128i pick[2][2];
    __m128d scale01, scale23, sign01, sign23;
};

// Bit i set where byte i of the 32 at lo, hi is a digit. Signed compares:
// bytes from 0x80 up are negative, so never digits.
inline uint32_t DigitBits(__m128i lo, __m128i hi) {
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1);
    const auto digits = [&](__m128i x) {
        return static_cast<uint32_t>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(x, below), _mm_cmplt_epi8(x, above))));
    };
    return digits(lo) | digits(hi) << 16;
}

// The shape of a plain line of `len` bytes at p (as PlainLine took it,
// ended by a line break); invalid when the eight-digit reads cannot take it.
void LearnShape(const char* p, unsigned len, char d, LineShape& shape) {
    shape.valid = false;
    if (len >= 32) return;
    alignas(16) char model[32] = {};
    uint32_t fixed = 0;
    for (unsigned i = 0; i < len; ++i) {
        if (DigitOf(p[i]) <= 9) continue;
        model[i] = p[i];
        fixed |= 1u << i;
    }
    unsigned at = 0;
    while (p[at] != d) ++at;  // a plain line: digits up to the first delimiter
    if (at > 8) return;
    shape.timeLen = at;
    for (LineShape::Value& v : shape.v) {
        unsigned i = at + 1;
        const bool neg = p[i] == '-';
        i += neg;
        v.sign = neg ? uint64_t{1} << 63 : 0;
        v.intAt = i;
        while (DigitOf(p[i]) <= 9) ++i;
        v.intLen = i - v.intAt;
        v.fracAt = i + 1;
        v.fracLen = 0;
        if (p[i] == '.')
            for (++i; DigitOf(p[i]) <= 9; ++i) ++v.fracLen;
        if (v.intLen > 8 || v.fracLen > 8) return;
        const unsigned all = v.intLen + v.fracLen;
        v.oneWord = v.intLen + (v.fracLen ? 1 : 0) + v.fracLen <= 8;
        v.keepInt = ByteSpan(0, v.intLen);
        v.keepFrac = ByteSpan(v.intLen, all);
        v.shift = 8 * (8 - all);
        v.scale = kPow10[v.fracLen];
        at = i;  // the delimiter, or the line break after the last value
    }
    // The time has at most eight digits here; a value may have more.
    unsigned from[4] = {0}, count[4] = {shape.timeLen}, split[4] = {shape.timeLen};
    shape.gather = true;
    for (int k = 0; k < 3; ++k) {
        const LineShape::Value& v = shape.v[k];
        from[k + 1] = v.intAt, count[k + 1] = v.intLen + v.fracLen, split[k + 1] = v.intLen;
        if (count[k + 1] > 8) shape.gather = false;
    }
    alignas(16) signed char pick[2][2][16];
    std::memset(pick, -1, sizeof pick);  // a set top bit: the byte becomes 0
    for (int f = 0; f < 4 && shape.gather; ++f)
        for (unsigned i = 0; i < count[f]; ++i) {
            // Digits after the point sit one byte further on.
            const unsigned src = from[f] + i + (i >= split[f] ? 1 : 0);
            const unsigned dst = static_cast<unsigned>(f) * 8 + 8 - count[f] + i;
            pick[dst / 16][src / 16][dst % 16] = static_cast<signed char>(src % 16);
        }
    for (int h = 0; h < 2; ++h)
        for (int g = 0; g < 2; ++g)
            shape.pick[h][g] = _mm_load_si128(reinterpret_cast<const __m128i*>(pick[h][g]));
    const auto sign = [&](int k) { return std::bit_cast<double>(shape.v[k].sign); };
    shape.scale01 = _mm_set_pd(shape.v[0].scale, 1.0);
    shape.scale23 = _mm_set_pd(shape.v[2].scale, shape.v[1].scale);
    shape.sign01 = _mm_set_pd(sign(0), 0.0);
    shape.sign23 = _mm_set_pd(sign(2), sign(1));
    shape.len = len;
    shape.lo = _mm_load_si128(reinterpret_cast<const __m128i*>(model));
    shape.hi = _mm_load_si128(reinterpret_cast<const __m128i*>(model + 16));
    shape.fixed = fixed;
    shape.digits = ((1u << len) - 1) & ~fixed;
    shape.valid = true;
}

// Whether the line at p has the shape: the same bytes where the shape has no
// digits, digits where it has, and a line break after as many bytes. Such a
// line is plain as its model was, so PlainLine would read the same numbers.
inline bool HasShape(const char* p, const LineShape& shape) {
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
    const uint32_t same = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(lo, shape.lo))) |
                          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(hi, shape.hi)))
                              << 16;
    return (same & shape.fixed) == shape.fixed &&
           (DigitBits(lo, hi) & shape.digits) == shape.digits && IsLineBreak(p[shape.len]);
}

inline void ReadShaped(const char* p, const LineShape& shape, double (&s)[4]) {
    s[0] = static_cast<double>(static_cast<int64_t>(DigitsValue(p, shape.timeLen)));
    for (int k = 0; k < 3; ++k) {
        const LineShape::Value& v = shape.v[k];
        uint64_t m;
        if (v.oneWord) {
            const uint64_t w = Load8(p + v.intAt);
            m = EightDigits(((w & v.keepInt) | ((w >> 8) & v.keepFrac)) << v.shift);
        } else {
            m = DigitsValue(p + v.intAt, v.intLen);
            if (v.fracLen) m = m * kPow10Int[v.fracLen] + DigitsValue(p + v.fracAt, v.fracLen);
        }
        // At most 15 digits, as PlainLine checked for the model: exact.
        const double x = static_cast<double>(static_cast<int64_t>(m)) / v.scale;
        s[k + 1] = std::bit_cast<double>(std::bit_cast<uint64_t>(x) ^ v.sign);
    }
}
#endif

// Samples gather here and reach the columns a stretch at a time: four
// push_backs a line, each with its capacity test, cost more than the line's
// numbers do.
class Staged {
  public:
    explicit Staged(WaveColumns& out) : out_(out) {}
    Staged(const Staged&) = delete;
    Staged& operator=(const Staged&) = delete;
    void Add(double t, double y1, double y2, double y3) {
        t_[n_] = t;
        y1_[n_] = y1;
        y2_[n_] = y2;
        y3_[n_] = y3;
        if (++n_ == kStretch) Flush();
    }
    void Flush() {
        out_.t.insert(out_.t.end(), t_, t_ + n_);
        out_.y1.insert(out_.y1.end(), y1_, y1_ + n_);
        out_.y2.insert(out_.y2.end(), y2_, y2_ + n_);
        out_.y3.insert(out_.y3.end(), y3_, y3_ + n_);
        n_ = 0;
    }

  private:
    static constexpr size_t kStretch = 128;
    WaveColumns& out_;
    size_t n_ = 0;
    double t_[kStretch], y1_[kStretch], y2_[kStretch], y3_[kStretch];
};

}  // namespace

char PrepareOverlayLine(std::span<char> bytes) {
    if (std::find(bytes.begin(), bytes.end(), ';') == bytes.end()) return ',';
    std::replace(bytes.begin(), bytes.end(), ',', '.');
    return ';';
}

namespace {

#define VX_LOOP_INLINE inline __attribute__((always_inline))

// The conversion of a run of lines; `Shaped::Read` reads a line of the shape
// before. Inlined into each of its callers, which differ in the instructions
// they may use.
template <class Shaped>
VX_LOOP_INLINE void ConvertLines(char* begin, char* end, const DataRule& rule, WaveColumns& out) {
    if (rule.decimalComma)
        for (char* c = begin; c < end; ++c) *c = *c == ',' ? '.' : *c;  // a select: vectorises
    // A plain line needs the ',' delimiter in an overlay: it holds no ';'.
    const char fast = rule.perLine ? ',' : rule.delimiter;
    const size_t n = static_cast<size_t>(end - begin);
    char* p = begin;
    Staged staged(out);
#if defined(__SSE2__)
    LineShape shape;
    char* const shapeEnd = n > kShapeReach ? end - kShapeReach : begin;
#endif
    while (p < end) {
        double s[4];
        const char* stop;
#if defined(__SSE2__)
        if (p < shapeEnd && shape.valid && HasShape(p, shape)) {
            Shaped::Read(p, shape, s);
            stop = p + shape.len;
        } else {
            stop = PlainLine(p, fast, s);
            if (p < shapeEnd && stop && *stop != fast)
                LearnShape(p, static_cast<unsigned>(stop - p), fast, shape);
        }
#else
        stop = PlainLine(p, fast, s);
#endif
        char* brk;
        if (stop && *stop != fast) {
            brk = p + (stop - p);
            staged.Add(s[0], s[1], s[2], s[3]);
        } else if (stop && !rule.perLine) {
            // A fifth field, ignored. (In an overlay it could hold the ';' that
            // makes the line a decimal-comma one.)
            brk = begin + FindLineBreak(begin, static_cast<size_t>(stop - begin), n);
            staged.Add(s[0], s[1], s[2], s[3]);
        } else {
            brk = begin + FindLineBreak(begin, static_cast<size_t>(p - begin), n);
            std::span<char> line(p, static_cast<size_t>(brk - p));
            const char d = rule.perLine ? PrepareOverlayLine(line) : rule.delimiter;
            const Sample x = ConvertDataLine(std::string_view(line.data(), line.size()), d);
            staged.Add(x.t, x.y[0], x.y[1], x.y[2]);
        }
        // The run ends after a break, so brk < end here.
        p = brk + 1;
        if (*brk == '\r' && p < end && *p == '\n') ++p;
    }
    staged.Flush();
}

#if defined(__SSE2__)
struct ReadByWords {
    static void Read(const char* p, const LineShape& shape, double (&s)[4]) {
        ReadShaped(p, shape, s);
    }
};
#else
struct ReadByWords {};  // no shapes without vectors: never called
#endif

void ConvertPortable(char* begin, char* end, const DataRule& rule, WaveColumns& out) {
    ConvertLines<ReadByWords>(begin, end, rule, out);
}

#if defined(VX_SHUFFLES)
#define VX_SSSE3 __attribute__((target("ssse3")))

// The digits of lanes 2h and 2h + 1, as their two 4-digit halves each.
VX_SSSE3 inline __m128i GatherHalf(__m128i lo, __m128i hi, const __m128i (&pick)[2]) {
    const __m128i d = _mm_or_si128(_mm_shuffle_epi8(lo, pick[0]), _mm_shuffle_epi8(hi, pick[1]));
    const __m128i pairs = _mm_maddubs_epi16(d, _mm_set1_epi16(0x010A));
    return _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));
}

// ReadShaped for a shape that gathers: all four numbers in a few vector
// operations. Digit pairs, then quadruples, then the eight of a lane are
// combined by multiply-adds; the numbers stay below 10^8, so in 32 bits.
VX_SSSE3 inline void ReadGathered(const char* p, const LineShape& shape, double (&s)[4]) {
    const __m128i zero = _mm_set1_epi8('0');
    const __m128i lo = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), zero);
    const __m128i hi =
        _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16)), zero);
    const __m128i quads =
        _mm_packs_epi32(GatherHalf(lo, hi, shape.pick[0]), GatherHalf(lo, hi, shape.pick[1]));
    const __m128i lanes = _mm_madd_epi16(quads, _mm_set1_epi32(0x00012710));
    const __m128d n01 = _mm_cvtepi32_pd(lanes);
    const __m128d n23 = _mm_cvtepi32_pd(_mm_unpackhi_epi64(lanes, lanes));
    // As in ReadShaped: an exact quotient's rounding, then the sign.
    const __m128d v01 = _mm_xor_pd(_mm_div_pd(n01, shape.scale01), shape.sign01);
    const __m128d v23 = _mm_xor_pd(_mm_div_pd(n23, shape.scale23), shape.sign23);
    _mm_storel_pd(&s[0], v01);
    _mm_storeh_pd(&s[1], v01);
    _mm_storel_pd(&s[2], v23);
    _mm_storeh_pd(&s[3], v23);
}

// Not forced inline: the compiler may only inline these once the loop sits
// in a function compiled for SSSE3, which it sees after inlining the loop.
struct ReadByShuffles {
    VX_SSSE3 static void Read(const char* p, const LineShape& shape, double (&s)[4]) {
        if (shape.gather)
            ReadGathered(p, shape, s);
        else
            ReadShaped(p, shape, s);
    }
};

VX_SSSE3 void ConvertShuffled(char* begin, char* end, const DataRule& rule, WaveColumns& out) {
    ConvertLines<ReadByShuffles>(begin, end, rule, out);
}
#undef VX_SSSE3
#endif

}  // namespace

void ConvertDataBlock(char* begin, char* end, const DataRule& rule, WaveColumns& out,
                      ShapedReading how) {
#if defined(VX_SHUFFLES)
    static const bool shuffles = __builtin_cpu_supports("ssse3");
    if (shuffles && how == ShapedReading::Fastest) return ConvertShuffled(begin, end, rule, out);
#endif
    (void)how;
    ConvertPortable(begin, end, rule, out);
}

#undef VX_LOOP_INLINE

size_t EstimateLines(const char* begin, const char* end) {
    size_t lf = 0, cr = 0;
    for (const char* c = begin; c < end; ++c) {
        lf += *c == '\n';
        cr += *c == '\r';
    }
    return std::max(lf, cr);
}

}  // namespace vx
