/*
 * Orders wave samples by time and derives the sample-interval code and the trace captions of a
 * read file. TimeBefore is the one comparator throughout, so the is_sorted shortcuts, the stable
 * sort and FirstTwoTimes all agree on where NaN goes. SortColumnsByTime builds an index order once
 * and applies it to each column through Permute. The sample code then comes from the two earliest
 * times, read from sorted columns or tracked by FirstTwoTimes.
 */
#include "wavefile/wave_samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/ascii.h"
#include "common/encoding.h"
#include "wavefile/quantity_names.h"

namespace vx {

namespace {

// Strict weak order even with NaN, which would otherwise break the sort.
bool TimeBefore(double a, double b) {
    const bool na = std::isnan(a), nb = std::isnan(b);
    // True only when a is a number and b is NaN: two NaNs are equivalent, and a NaN never comes
    // before anything.
    if (na || nb) return !na && nb;
    return a < b;
}

template <typename T>
void Permute(std::vector<T>& v, const std::vector<uint32_t>& order) {
    // Order indexes the time column, so a column of any other length cannot be rearranged by it.
    if (v.size() != order.size()) return;
    std::vector<T> out;
    out.reserve(v.size());
    for (uint32_t i : order) out.push_back(v[i]);
    v.swap(out);
}

}  // namespace

std::vector<uint32_t> StableTimeOrder(const std::vector<double>& t) {
    std::vector<uint32_t> order(t.size());
    std::iota(order.begin(), order.end(), 0u);
    if (std::is_sorted(t.begin(), t.end(), TimeBefore)) return order;
    std::stable_sort(order.begin(), order.end(),
                     [&t](uint32_t a, uint32_t b) { return TimeBefore(t[a], t[b]); });
    return order;
}

bool ContinuesInOrder(const std::vector<double>& t, double& last) {
    const size_t n = t.size();
    if (n == 0) return true;
    const double* p = t.data();
    // NaN is never in order. Neighbours compared two pairs at a time.
    unsigned inOrder = p[0] >= last;
    size_t i = 1;
#if defined(__SSE2__)
    // Each lane starts all ones and is ANDed with the >= masks; a movemask of 3 means both lanes
    // held throughout. With n = 4, the pair loop covers i = 1 and 2, and the scalar loop covers i
    // = 3.
    __m128d ok = _mm_castsi128_pd(_mm_set1_epi32(-1));
    for (; i + 2 <= n; i += 2)
        ok = _mm_and_pd(ok, _mm_cmpge_pd(_mm_loadu_pd(p + i), _mm_loadu_pd(p + i - 1)));
    inOrder &= _mm_movemask_pd(ok) == 3;
#endif
    for (; i < n; ++i) inOrder &= p[i] >= p[i - 1];
    last = p[n - 1];
    return inOrder != 0;
}

std::vector<uint32_t> SortColumnsByTime(WaveColumns& c) {
    if (std::is_sorted(c.t.begin(), c.t.end(), TimeBefore)) return {};
    std::vector<uint32_t> order = StableTimeOrder(c.t);
    Permute(c.t, order);
    Permute(c.y1, order);
    Permute(c.y2, order);
    Permute(c.y3, order);
    return order;
}

namespace {

uint8_t SampleCodeOfStep(double first, double second) {
    // trunc drops fractions: times 0 and 10.7 give step 10 and code 0, and 0 and 100 give code 1.
    const double d = std::trunc(second - first);
    if (d == 10) return 0;
    if (d == 100) return 1;
    if (d == 1000) return 2;
    return 0;
}

}  // namespace

uint8_t SampleCodeOf(const std::vector<double>& sortedTimes, size_t lineCount) {
    if (lineCount < 3 || sortedTimes.size() < 2) return 0;
    return SampleCodeOfStep(sortedTimes[0], sortedTimes[1]);
}

uint8_t SampleCodeOfUnsorted(const std::vector<double>& t, size_t lineCount) {
    FirstTwoTimes first;
    first.Add(t);
    return first.SampleCode(lineCount);
}

void FirstTwoTimes::Add(double t) {
    if (n_ == 0) {
        first_ = t;
    } else if (n_ == 1) {
        second_ = t;
        // first_ is kept no later than second_; a later time enters only if strictly earlier than
        // one of them, so an equal time leaves the pair as it is.
        if (TimeBefore(second_, first_)) std::swap(first_, second_);
    } else if (TimeBefore(t, first_)) {
        second_ = first_;
        first_ = t;
    } else if (TimeBefore(t, second_)) {
        second_ = t;
    }
    ++n_;
}

uint8_t FirstTwoTimes::SampleCode(size_t lineCount) const {
    if (lineCount < 3 || n_ < 2) return 0;
    return SampleCodeOfStep(first_, second_);
}

const std::string& JapaneseName(Quantity q) {
    // Converted once on first call and never freed, so returned references stay valid.
    static const auto* names = [] {
        auto* n = new std::string[kQuantityCount];
        for (int i = 0; i < kQuantityCount; ++i) n[i] = Utf8ToCp932(kQuantityNames[i].japanese);
        return n;
    }();
    return names[static_cast<int>(q)];
}

const std::string& EnglishName(Quantity q) {
    static const auto* names = [] {
        auto* n = new std::string[kQuantityCount];
        for (int i = 0; i < kQuantityCount; ++i) n[i] = kQuantityNames[i].english;
        return n;
    }();
    return names[static_cast<int>(q)];
}

TitleUnit TitleAndUnitOf(std::string_view headerField) {
    const std::string_view name = TrimBlank(headerField);

    // Walk whole characters: the trail byte of a double-byte character may
    // be '[' (0x5B), as in "ー" and "ゼ".
    size_t bracket = std::string_view::npos;
    size_t lastChar = 0;
    for (size_t i = 0; i < name.size(); i += Cp932CharLength(name, i)) {
        if (bracket == std::string_view::npos && name[i] == '[') bracket = i;
        lastChar = i;
    }

    TitleUnit r;
    const size_t unitBegin = bracket == std::string_view::npos ? 0 : bracket + 1;
    // The last character is left out as the closing bracket: for "Current[A]", bracket is 7 and
    // lastChar is 9, so unit = substr(8, 1) = "A".
    if (!name.empty() && lastChar > unitBegin)
        r.unit = name.substr(unitBegin, lastChar - unitBegin);
    if (bracket == std::string_view::npos) return r;

    const std::string_view part = name.substr(0, bracket);
    for (int q = 0; q < kQuantityCount; ++q) {
        if (part == JapaneseName(static_cast<Quantity>(q))) {
            r.title = EnglishName(static_cast<Quantity>(q));
            return r;
        }
    }
    // Text before '[' that matches none of the Japanese names stays the title as written.
    r.title = part;
    return r;
}

}  // namespace vx
