/*
 * Lists the regular `*.csv` files of a folder, keeps those whose header CheckCsvFile accepts, and
 * sorts them with FileNameLess. It also sorts a single path into a folder, a wave file or some
 * other file, using the same extension and header tests as a scan.
 */
#include "wavefile/folder_scan.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "common/ascii.h"
#include "wavefile/wave_csv.h"

namespace vx {
bool HasCsvExtension(const std::string& name) {
    // Fewer than four bytes cannot hold ".csv"; for "a.csv" the last four bytes ".csv" are tested.
    if (name.size() < 4) return false;
    const char* ext = name.data() + name.size() - 4;
    return ext[0] == '.' && AsciiLower(ext[1]) == 'c' && AsciiLower(ext[2]) == 's' &&
           AsciiLower(ext[3]) == 'v';
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (!folder.empty() && folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

bool FileNameLess(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // Compare as unsigned bytes so non-ASCII names sort after ASCII ones.
        auto x = static_cast<unsigned char>(AsciiLower(a[i]));
        auto y = static_cast<unsigned char>(AsciiLower(b[i]));
        if (x != y) return x < y;
    }
    // With equal prefixes the shorter name comes first ("ab" before "abc"); "A.csv" and "a.csv"
    // tie, then bytes put "A.csv" first.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

FolderScanResult ScanCsvFolder(const std::string& folder,
                               const std::vector<std::string>& accepted) {
    namespace fs = std::filesystem;
    FolderScanResult result;
    try {
        std::vector<std::string> candidates;
        std::error_code ec;
        fs::directory_iterator it(fs::path(folder), ec);
        // An unopenable folder leaves `ok` false and `names` empty.
        if (ec) return result;
        while (it != fs::directory_iterator()) {
            std::string name = it->path().filename().native();
            // Follows symlinks; a dangling one is no regular file.
            std::error_code sec;
            if (HasCsvExtension(name) && it->is_regular_file(sec))
                candidates.push_back(std::move(name));
            it.increment(ec);
            // Any names gathered so far are dropped along with the listing.
            if (ec) return result;  // a listing broken off half-way counts as unreadable
        }
        // A folder with no regular .csv file reports the same as an unreadable one.
        if (candidates.empty()) return result;

        // Sorting before the header checks keeps `names` sorted, because the filter preserves
        // order.
        std::sort(candidates.begin(), candidates.end(), FileNameLess);
        for (std::string& name : candidates)
            if (CheckCsvFile(JoinPath(folder, name), accepted))
                result.names.push_back(std::move(name));
        result.ok = true;
    } catch (const std::exception&) {
        // Any exception discards partial results and reports the folder as unreadable.
        result = FolderScanResult{};
    }
    return result;
}

OpenTarget ClassifyOpenPath(const std::string& path, const std::vector<std::string>& accepted) {
    namespace fs = std::filesystem;
    OpenTarget t;
    std::error_code ec;
    const fs::path p(path);
    // Empty, directory or missing paths all go to the folder scan, which reports them.
    if (path.empty() || fs::is_directory(p, ec) || !fs::exists(p, ec)) {
        t.folder = path;
        return t;
    }
    std::string name = p.filename().native();
    if (fs::is_regular_file(p, ec) && HasCsvExtension(name) && CheckCsvFile(path, accepted)) {
        t.kind = OpenTarget::Kind::WaveFile;
        // A bare name lies in the working folder.
        t.folder = p.has_parent_path() ? p.parent_path().native() : fs::current_path(ec).native();
        t.name = std::move(name);
        return t;
    }
    t.kind = OpenTarget::Kind::NotWave;
    return t;
}

}  // namespace vx
