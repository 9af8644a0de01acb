/*
 * Lists the wave files of several folders and measures them for the folder overview, handing rows
 * on in list order. ListFolders builds the parallel name and folder lists that a job takes.
 * MeasureFolder resolves each name to a path and asks the optional MetricsReuse for a record
 * matched by file stamp; only when none is found does it measure the file. Freshly measured
 * records are given back to the store. ForEachInOrder calls work for each index and take on each
 * result, and take gathers rows into batches for deliver. The store is started and told the
 * expected paths before any Find, and finished after the last row.
 */
#include "analysis/overview_fill.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>

#include "analysis/metrics_run.h"
#include "common/ordered_work.h"
#include "settings/settings_file.h"
#include "wavefile/folder_scan.h"
#include "wavefile/wave_csv.h"

namespace vx {
namespace {

// The weld's date when no store looked at the file: its modification time.
std::optional<int64_t> MtimeNsOf(const std::string& path) {
    struct stat st;
    // A path that cannot be stat'ed, or that is not a regular file, gets no date rather than a
    // wrong one.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    // Seconds and nanoseconds combine into nanoseconds since the epoch, the unit of
    // OverviewRow::dateNs.
    return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

}  // namespace

FolderFiles ListFolders(const std::vector<std::string>& folders,
                        const std::vector<std::string>& accepted, const std::atomic<bool>& cancel) {
    FolderFiles out;
    std::vector<std::string> seen;
    for (const std::string& folder : folders) {
        if (cancel) break;
        // Duplicates are found by exact string, so one folder spelled two ways is listed twice.
        if (std::find(seen.begin(), seen.end(), folder) != seen.end()) continue;
        seen.push_back(folder);
        FolderScanResult scan = ScanCsvFolder(folder, accepted);
        // A folder that fails to list and a folder with no accepted file both land in unlisted and
        // add no names.
        if (!scan.ok || scan.names.empty()) {
            out.unlisted.push_back(folder);
            continue;
        }
        for (std::string& name : scan.names) {
            out.names.push_back(std::move(name));
            // names and folderOfName grow together, so entry i of each describes the same file.
            out.folderOfName.push_back(folder);
        }
    }
    return out;
}

size_t MeasureFolder(const OverviewJob& job, const std::atomic<bool>& cancel,
                     const std::function<void(std::vector<OverviewRow>&&)>& deliver,
                     const FillPacing& pacing) {
    size_t delivered = 0;
    try {
        const std::vector<std::string> accepted = ParseFormatCheck(job.setting.Format.Check);
        // The store is opened here, on the measuring thread. Null means every file is measured.
        const std::unique_ptr<MetricsReuse> reuse = job.openReuse ? job.openReuse() : nullptr;
        std::vector<std::string> paths;
        paths.reserve(job.names.size());
        const auto folderOf = [&job](size_t i) -> const std::string& {
            // Without per-name folders every name belongs to job.folder. An empty folder means the
            // name is already a path.
            return job.folderOfName.empty() ? job.folder : job.folderOfName[i];
        };
        for (size_t i = 0; i < job.names.size(); ++i)
            paths.push_back(folderOf(i).empty() ? job.names[i]
                                                : JoinPath(folderOf(i), job.names[i]));
        if (reuse) {
            const ReferenceInUse inUse{job.referenceFile, job.reference.get()};
            // The store gets the format check, parameters, limits and reference the rows are
            // measured with, so it can match records against them. The reference is passed only
            // when the job has one.
            reuse->Start(accepted, job.params, job.limits, job.reference ? &inUse : nullptr);
            reuse->Expect(paths);
        }
        struct Measured {
            OverviewRow row;
            std::string path;
            FileStamp stamp;
            bool fresh = false;  // measured now, not taken from before
        };
        std::vector<OverviewRow> batch;
        const auto handOn = [&] {
            // After cancel nothing more is delivered, so the returned count covers only rows
            // actually handed on.
            if (batch.empty() || cancel) return;
            delivered += batch.size();
            deliver(std::move(batch));
            // The moved-from vector is reset to a known empty state before the next batch fills
            // it.
            batch = {};
        };
        // work catches its own exceptions and is noexcept, so a failing file becomes a row instead
        // of ending the run.
        const auto work = [&](size_t i, LineList& lines) noexcept {
            Measured m;
            OverviewRow& r = m.row;
            try {
                r.number = static_cast<int32_t>(i + 1);
                r.name = job.names[i];
                r.folder = folderOf(i);
                m.path = paths[i];
                // A record found for the stamp is taken as is and dated by that stamp. fresh stays
                // false, so it is not kept again.
                if (reuse)
                    if (std::optional<FileMetrics> kept = reuse->Find(m.path, i, m.stamp)) {
                        r.file = std::move(*kept);
                        r.dateNs = m.stamp.mtimeNs;
                        return m;
                    }
                // The stamp the store matched the file by is its date, as stored.
                r.dateNs =
                    m.stamp.Valid() ? std::optional<int64_t>(m.stamp.mtimeNs) : MtimeNsOf(m.path);
                r.file = job.measure ? job.measure(m.path, lines)
                                     : MeasureFile(m.path, job.setting, accepted, job.params, lines,
                                                   job.reference.get());
                // Only a row measured while a store exists is marked to be written back.
                m.fresh = reuse != nullptr;
            } catch (const std::exception&) {
                r.file = FileMetrics{};  // out of memory on a huge file: unread
                // With fresh false the unread result is not written to the store.
                m.fresh = false;
            }
            return m;
        };
        const auto take = [&](Measured& m) {
            if (cancel) return false;
            // Keep is called from take, so records reach the store in list order.
            if (m.fresh) reuse->Keep(m.path, m.stamp, m.row.file);
            batch.push_back(std::move(m.row));
            if (batch.size() >= pacing.batch) handOn();
            return !cancel;
        };
        // handOn is also given to ForEachInOrder, which lets a batch out while a slow file holds
        // it back for pacing.pause.
        ForEachInOrder<Measured, LineList>(job.names.size(), work, take, handOn, pacing.pause);
        handOn();
        if (reuse) reuse->Finish();
    } catch (...) {
    }
    return delivered;
}

}  // namespace vx
