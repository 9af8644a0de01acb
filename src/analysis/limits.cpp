/*
 * Judges one weld's metrics against the quality limits, and reads and writes those limits in
 * section LIMITS of an INI file. LimitFigure maps each key index to a finite figure of
 * WeldMetrics. CheckLimits tests every set Bound with Bound::Admits and applies REF_OUTSIDE_PCT to
 * each reference quantity. ParseBound and BoundText convert between a Bound and its "min,max"
 * text, which LoadLimits and SaveLimits use.
 */
#include "analysis/limits.h"

#include <cmath>

#include "analysis/analysis_settings.h"
#include "common/ascii.h"
#include "common/number_text.h"
#include "settings/weld_wave_setting.h"

namespace vx {
namespace {

constexpr const char* kSection = "LIMITS";
constexpr const char* kRefOutsideKey = "REF_OUTSIDE_PCT";

// Turns NaN and infinities into null, so a non-finite figure fails any set bound just as a missing
// one does.
std::optional<double> Finite(const std::optional<double>& v) {
    return v && std::isfinite(*v) ? v : std::nullopt;
}

std::optional<double> MeanOf(const WeldMetrics& m, int q) {
    return m.quantity[q] ? m.quantity[q]->mean : std::nullopt;
}

std::optional<double> DeviationOf(const WeldMetrics& m, int q) {
    return m.deviation[q] ? m.deviation[q]->meanAbs : std::nullopt;
}

// A blank side is no bound. Any other text goes to ParseAnalysisValue, and a null result there
// also leaves that side without a bound.
std::optional<double> Side(std::string_view text) {
    text = TrimBlank(text);
    return text.empty() ? std::nullopt : ParseAnalysisValue(text);
}

}  // namespace

// This order must match the case numbers in LimitFigure and the indices of Limits::bound, because
// all three are addressed by the same key index.
const LimitKey kLimitKeys[kLimitCount] = {
    {"ARC_TIME_MS", "arc.time_ms"},
    {"CURRENT_MEAN", "current.mean"},
    {"VOLTAGE_MEAN", "voltage.mean"},
    {"WIRE_FEED_MEAN", "wire_feed.mean"},
    {"POWER_W", "power_w"},
    {"ENERGY_J", "energy_j"},
    {"WIRE_M", "wire_m"},
    {"BREAKS", "arc.breaks"},
    {"GAPS", "gaps"},
    {"CURRENT_DEVIATION", "deviation.current.mean_abs"},
    {"VOLTAGE_DEVIATION", "deviation.voltage.mean_abs"},
    {"WIRE_FEED_DEVIATION", "deviation.wire_feed.mean_abs"},
};

bool Bound::Admits(const std::optional<double>& figure) const {
    if (!Set()) return true;
    if (!figure) return false;
    // Both sides are inclusive: bound 180,250 admits 180 and 250 but rejects 250.1. With only max
    // 0 (",0"), any positive figure fails.
    return (!min || *figure >= *min) && (!max || *figure <= *max);
}

bool Limits::AnySet() const {
    if (refOutsidePct.Set()) return true;
    for (const Bound& b : bound)
        if (b.Set()) return true;
    return false;
}

std::optional<double> LimitFigure(const WeldMetrics& m, int key) {
    switch (key) {
        case 0:
            return m.arc ? Finite(m.arc->timeMs) : std::nullopt;
        case 1:
            return Finite(MeanOf(m, kCurrent));
        case 2:
            return Finite(MeanOf(m, kVoltage));
        case 3:
            return Finite(MeanOf(m, kWireSpeed));
        case 4:
            return Finite(m.powerW);
        case 5:
            return Finite(m.energyJ);
        case 6:
            return Finite(m.wireM);
        case 7:
            return m.arc ? std::optional<double>(static_cast<double>(m.arc->breaks)) : std::nullopt;
        case 8:
            // Breaks and gaps are integer counts, so they skip the finiteness check. Gaps exists
            // on every WeldMetrics, so this figure is never null, even without an arc.
            return static_cast<double>(m.gaps);
        case 9:
            return Finite(DeviationOf(m, kCurrent));
        case 10:
            return Finite(DeviationOf(m, kVoltage));
        case 11:
            return Finite(DeviationOf(m, kWireSpeed));
        default:
            return std::nullopt;
    }
}

std::optional<LimitVerdict> CheckLimits(const Limits& limits, const WeldMetrics* m,
                                        const Reference* ref, const ReferenceJudgement* j) {
    // Returns null rather than a passing verdict, so a caller can tell "no limits set" from
    // "passed".
    if (!limits.AnySet()) return std::nullopt;
    LimitVerdict v;
    for (int k = 0; k < kLimitCount; ++k) {
        const Bound& b = limits.bound[k];
        if (!b.Set()) continue;
        // A null m gives every set key a null figure, which Admits rejects.
        if (!b.Admits(m ? LimitFigure(*m, k) : std::nullopt)) v.failed.push_back(k);
    }
    if (limits.refOutsidePct.Set())
        for (int q = 0; q < 3; ++q) {
            // With a reference, quantities that have no band are skipped. Without one, all three
            // are judged, and a quantity with no judgement has a null figure and fails.
            if (ref && !ref->band[q]) continue;
            const std::optional<double> figure =
                j && j->quantity[q] ? std::optional<double>(j->quantity[q]->outsidePct)
                                    : std::nullopt;
            if (!limits.refOutsidePct.Admits(figure)) v.failedReference.push_back(q);
        }
    v.pass = v.failed.empty() && v.failedReference.empty();
    return v;
}

std::string ReferenceLimitFigure(int q) {
    constexpr const char* kNames[3] = {"current", "voltage", "wire_feed"};
    return std::string("reference.") + kNames[q] + ".outside_pct";
}

Bound ParseBound(std::string_view text) {
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return {};
    Bound b{Side(text.substr(0, comma)), Side(text.substr(comma + 1))};
    // Inverted sides discard the whole bound, so "250,180" gives none, while "180," keeps only the
    // min side.
    if (b.min && b.max && *b.min > *b.max) return {};
    return b;
}

std::string BoundText(const Bound& b) {
    if (!b.Set()) return {};
    // A one-sided bound keeps the comma next to an empty side: max 0 alone gives ",0".
    return (b.min ? ShortestText(*b.min) : std::string()) + "," +
           (b.max ? ShortestText(*b.max) : std::string());
}

Limits LoadLimits(const std::string& iniPath) {
    const IniFile ini = IniFile::Load(iniPath);
    Limits l;
    for (int k = 0; k < kLimitCount; ++k)
        if (const auto text = ini.Get(kSection, kLimitKeys[k].name)) l.bound[k] = ParseBound(*text);
    if (const auto text = ini.Get(kSection, kRefOutsideKey)) l.refOutsidePct = ParseBound(*text);
    return l;
}

void SaveLimits(const std::string& iniPath, const Limits& limits) {
    SaveLimits(iniPath, limits, SystemFileOps());
}

void SaveLimits(const std::string& iniPath, const Limits& limits, FileOps& ops) {
    // The existing file is loaded first, so that Set changes only these keys. Each of the twelve
    // keys is written even when its text is empty.
    IniFile ini = IniFile::Load(iniPath);
    for (int k = 0; k < kLimitCount; ++k)
        ini.Set(kSection, kLimitKeys[k].name, BoundText(limits.bound[k]));
    // Written only where it is used, so files without it keep their lines.
    if (limits.refOutsidePct.Set() || ini.Get(kSection, kRefOutsideKey))
        ini.Set(kSection, kRefOutsideKey, BoundText(limits.refOutsidePct));
    ini.SaveAtomically(iniPath, ops);
}

}  // namespace vx
