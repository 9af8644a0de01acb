// Speed of the record store: --metrics over 10,000 unchanged welds with
// their records stored against the same without a store, and a folder of
// 100,000 stored welds read back as the overview reopens it (every row
// turned into figures, every file's size and time compared).
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "analysis/metrics_run.h"
#include "analysis/overview_fill.h"
#include "bench_data.h"
#include "settings/settings_file.h"
#include "store/record_store.h"
#include "store/stored_metrics.h"

namespace {

constexpr int kMetricsFiles = 10000;
constexpr int kMetricsLines = 600;  // 6 s welds: the store's share stands out
constexpr int kFolderRows = 100000;

std::string g_folder, g_welds, g_big, g_store, g_bigStore;

void RunMetrics(benchmark::State& state, bool withStore) {
    vx::bench::CountingBuf sink;
    std::ostream out(&sink);
    std::ostringstream err;
    vx::MetricsOptions o;
    o.settingsPath = g_folder + "/Varmonix.ini";  // absent: defaults
    o.paths = {g_welds};
    const std::optional<std::string> store =
        withStore ? std::optional<std::string>(g_store) : std::nullopt;
    vx::RunMetricsWithStore(o, store, out, err);  // stores every record once
    for (auto _ : state)
        if (vx::RunMetricsWithStore(o, store, out, err) != 0) state.SkipWithError("failed");
    state.SetItemsProcessed(state.iterations() * kMetricsFiles);
}

void BM_MetricsUnchangedWithoutStore(benchmark::State& state) { RunMetrics(state, false); }
void BM_MetricsUnchangedFromStore(benchmark::State& state) { RunMetrics(state, true); }

// What reopening a folder of stored welds costs: the folder's rows read and
// turned into figures, each file looked at once to see it is unchanged.
void BM_OverviewReopenStored(benchmark::State& state) {
    size_t unchanged = 0;
    for (auto _ : state) {
        vx::RecordStore store(g_bigStore);
        std::unordered_map<std::string, std::pair<vx::FileStamp, vx::FileMetrics>> rows;
        rows.reserve(kFolderRows);
        vx::RecordFilter f;
        f.folder = g_big;
        store.ForEach(f, [&](vx::StoredRecord& r) {
            if (auto m = vx::MetricsOfValues(r.values))
                rows.emplace(std::move(r.path), std::pair(r.stamp, std::move(*m)));
        });
        unchanged = 0;
        for (const auto& e : std::filesystem::directory_iterator(g_big)) {
            const auto it = rows.find(e.path().string());
            if (it != rows.end() && vx::StampOf(it->first) == it->second.first) ++unchanged;
        }
        benchmark::DoNotOptimize(unchanged);
    }
    if (unchanged != kFolderRows) state.SkipWithError("rows and files differ");
    state.SetItemsProcessed(state.iterations() * kFolderRows);
}

// The overview's own fill of the same folder with the store: every file
// looked up and its stored figures taken, none read.
void BM_OverviewFillFromStore(benchmark::State& state) {
    vx::OverviewJob job;
    job.folder = g_big;
    for (int k = 0; k < kFolderRows; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "%06d.csv", k);
        job.names.push_back(name);
    }
    vx::LoadWaveSetting(g_folder + "/Varmonix.ini", job.setting);
    job.openReuse = [] { return vx::OpenStoredMetrics(g_bigStore); };
    size_t withFigures = 0;
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        withFigures = 0;
        vx::MeasureFolder(job, cancel, [&](std::vector<vx::OverviewRow>&& rows) {
            for (const vx::OverviewRow& r : rows) withFigures += r.file.metrics ? 1 : 0;
        });
    }
    if (withFigures != kFolderRows) state.SkipWithError("rows without figures");
    state.SetItemsProcessed(state.iterations() * kFolderRows);
}

BENCHMARK(BM_MetricsUnchangedWithoutStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MetricsUnchangedFromStore)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverviewReopenStored)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OverviewFillFromStore)->Unit(benchmark::kMillisecond)->UseRealTime();

bool MakeData() {
    namespace fs = std::filesystem;
    g_welds = g_folder + "/datalog";
    g_big = g_folder + "/big";
    g_store = g_folder + "/welds.sqlite";
    g_bigStore = g_folder + "/big.sqlite";
    fs::create_directory(g_welds);
    fs::create_directory(g_big);
    for (int k = 0; k < kMetricsFiles; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "/%06d.csv", k);
        vx::bench::WriteBytes(g_welds + name,
                              vx::bench::SteadyArcWave(kMetricsLines, false, k % 16));
    }
    // The big folder's files are short; their rows hold a real weld's record.
    vx::MetricsOptions o;
    o.settingsPath = g_folder + "/Varmonix.ini";
    o.paths = {g_welds + "/000000.csv"};
    const std::string probe = g_folder + "/probe.sqlite";
    std::ostringstream out, err;
    vx::RunMetricsWithStore(o, probe, out, err);
    std::optional<vx::StoredRecord> model;
    {
        vx::RecordStore p(probe);
        vx::RecordFilter all;
        p.ForEach(all, [&](vx::StoredRecord& r) { model = r; });
    }
    if (!model) return false;
    const std::string small = vx::bench::SteadyArcWave(2);
    vx::RecordStore store(g_bigStore);
    std::vector<vx::StoredRecord> batch;
    for (int k = 0; k < kFolderRows; ++k) {
        char name[16];
        std::snprintf(name, sizeof name, "/%06d.csv", k);
        vx::StoredRecord r = *model;
        r.path = g_big + name;
        vx::bench::WriteBytes(r.path, small);
        r.folder = g_big;
        r.stamp = vx::StampOf(r.path);
        batch.push_back(std::move(r));
        if (batch.size() == 5000) {
            store.Put(batch);
            batch.clear();
        }
    }
    store.Put(batch);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    g_folder = vx::bench::MakeScratchFolder("store-bench");
    return vx::bench::RunBenchmarks(argc, argv, g_folder, MakeData);
}
