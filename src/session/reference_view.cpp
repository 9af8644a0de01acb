/*
 * Builds the bands a chart draws behind a judged weld: Judge fills the judgement and, per
 * quantity, the spans where the weld left its band, then each judged quantity's band rows are laid
 * out in time from the weld's arc start, one reference step apart.
 */
#include "session/reference_view.h"

namespace vx {

JudgedWave JudgeWave(const Reference& ref, const LoadedWave& wave, const WeldMetrics& metrics,
                     const AnalysisParams& params) {
    JudgedWave out;
    OutsideSpans spans;
    out.judgement =
        Judge(ref, WeldCurves{wave.path, &wave.samples, wave.layout, &metrics}, params, &spans);
    if (!out.judgement) return out;
    const double start = *metrics.arc->startMs;  // a judged weld has its arc
    const std::array<QuantityColumns, 3> cols = ColumnsOfLayout(wave.layout);
    for (int q = 0; q < 3; ++q) {
        // Quantities not judged are skipped, and so is a reference with no rows, so n - 1 below
        // never wraps.
        if (!out.judgement->quantity[q] || ref.rows == 0) continue;
        const ReferenceBand& band = *ref.band[q];
        ChartBand tr;
        tr.quantity = q;
        tr.column = cols[q].Used();
        // Values shown on trace column 2 go through the weld's map3, so the band lands on the same
        // scale as those samples.
        const auto draw = [&](double v) { return tr.column == 2 ? wave.map3.Map(v) : v; };
        const size_t n = ref.rows;
        tr.t.resize(n + 1);
        tr.low.resize(n + 1);
        tr.high.resize(n + 1);
        tr.mean.resize(n + 1);
        for (size_t r = 0; r <= n; ++r) {
            // One point more than rows: with n = 3 the points r = 0..3 sit at start, +step,
            // +2·step, +3·step, and the last repeats row 2, so the final row's band spans a whole
            // step.
            const size_t k = r < n ? r : n - 1;
            tr.t[r] = start + static_cast<double>(r) * ref.stepMs;
            tr.low[r] = draw(band.low[k]);
            tr.high[r] = draw(band.high[k]);
            tr.mean[r] = draw(band.mean[k]);
        }
        for (const OutsideSpan& o : spans[q]) tr.outside.push_back({o.from, o.to});
        out.bands.push_back(std::move(tr));
    }
    return out;
}

}  // namespace vx
