#pragma once
// A long trace as a frame draws it: for a time range on a number of pixel
// columns, the samples themselves when they are few, else per column its
// first and last sample and the lowest and highest in between. The chart of
// a shift-long file then holds a few points per pixel, not ten million, and
// a frame costs the same at any zoom: the lowest and highest of each block
// of samples are found once, when the trace is drawn first.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace vx {

class TraceEnvelope {
  public:
    static constexpr size_t kBlock = 64;

    // t[0..n) in ascending order; t and y must outlive the envelope.
    TraceEnvelope(const double* t, const double* y, size_t n);

    size_t size() const { return n_; }
    // The indices of the samples to draw for times lo..hi on `columns`
    // columns, ascending: the samples from the last one before lo to the
    // first one after hi when there are at most four per column, else per
    // column its first, lowest, highest and last (each once). NaN values
    // are neither lowest nor highest.
    void PointsFor(double lo, double hi, size_t columns, std::vector<size_t>& out) const;

  private:
    // The lowest and highest non-NaN value of [from, to): their indices
    // (`to` for none).
    void Extremes(size_t from, size_t to, size_t& lowest, size_t& highest) const;
    void Scan(size_t from, size_t to, size_t& lowest, size_t& highest) const;

    const double* t_;
    const double* y_;
    size_t n_;
    std::vector<uint32_t> blockLow_, blockHigh_;  // indices; n_ when a block holds no value
};

}  // namespace vx
