// The reference file on arbitrary contents: the parser either gives a
// reference whose text reads back as the same reference, or a line-numbered
// error; judging a weld against what it gives never goes out of bounds.
#include <string>

#include "analysis/reference_file.h"
#include "fuzz_support.h"

using namespace vx;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = fuzz::AsText(data, size);
    Reference ref;
    try {
        ref = ParseReference(text, "r.csv");
    } catch (const ReferenceFileError& e) {
        VX_FUZZ_CHECK(e.Line() >= 1);
        return 0;
    }
    VX_FUZZ_CHECK(ref.rows > 0 && ref.stepMs > 0);
    for (const auto& b : ref.band)
        if (b) VX_FUZZ_CHECK(b->mean.size() == ref.rows && b->low.size() == ref.rows);
    VX_FUZZ_CHECK(ParseReference(ReferenceText(ref), "r.csv") == ref);

    // A weld of ten samples against it.
    WaveColumns w;
    for (int k = 0; k < 10; ++k) {
        w.t.push_back(k * 10.0);
        w.y1.push_back(100 + k);
        w.y2.push_back(20);
        w.y3.push_back(5);
    }
    const WeldMetrics m = ComputeMetrics(w, 0, AnalysisParams{});
    const auto j = Judge(ref, WeldCurves{"w.csv", &w, 0, &m}, AnalysisParams{});
    VX_FUZZ_CHECK(j.has_value());
    for (const auto& q : j->quantity)
        if (q) VX_FUZZ_CHECK(q->outsidePct >= 0 && q->outsidePct <= 100);
    return 0;
}
