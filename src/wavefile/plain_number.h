#pragma once
// The short cut for the plain numbers that fill data lines: a time of 1 to 9
// digits, values "-?digits[.digits]" of at most 15 digits. Both read up to a
// byte that ends them (a delimiter, a line break or a zero), never a length,
// so the scans of a line test no bounds.
#include <cstddef>
#include <cstdint>

namespace vx {

inline constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// Inlined always: they sit in the innermost loop of every file read, and as
// shared functions the compiler would weigh inlining them less kindly.
#define VX_PLAIN_INLINE inline __attribute__((always_inline))

VX_PLAIN_INLINE unsigned DigitOf(char c) { return static_cast<unsigned char>(c) - unsigned{'0'}; }

// A whole time of 1 to 9 digits at p, ended by `stop`. Advances p past the
// stop.
VX_PLAIN_INLINE bool PlainTime(const char*& p, char stop, double& t) {
    const char* q = p;
    uint32_t v = 0;
    for (unsigned d; (d = DigitOf(*q)) <= 9; ++q) v = v * 10 + d;  // wraps harmlessly past 9 digits
    const ptrdiff_t len = q - p;
    if (len == 0 || len > 9 || *q != stop) return false;
    t = static_cast<double>(static_cast<int32_t>(v));
    p = q + 1;
    return true;
}

// "-?digits[.digits]" with at most 15 digits at p. Advances p to the byte
// after it. With so few digits the digits form an exact double and so does
// the power of ten, so one division rounds exactly as a full conversion does.
VX_PLAIN_INLINE bool PlainDecimal(const char*& p, double& v) {
    const char* q = p;
    const bool neg = *q == '-';
    q += neg;
    const char* digits = q;
    uint64_t m = 0;
    for (unsigned d; (d = DigitOf(*q)) <= 9; ++q) m = m * 10 + d;
    const ptrdiff_t whole = q - digits;
    ptrdiff_t frac = 0;
    if (*q == '.') {
        const char* f = ++q;
        for (unsigned d; (d = DigitOf(*q)) <= 9; ++q) m = m * 10 + d;
        frac = q - f;
    }
    if (whole == 0 || whole + frac > 15) return false;
    const double x = static_cast<double>(m) / kPow10[frac];
    v = neg ? -x : x;
    p = q;
    return true;
}

}  // namespace vx

#undef VX_PLAIN_INLINE
