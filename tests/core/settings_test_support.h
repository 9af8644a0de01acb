#pragma once
// A scratch folder per test, whole-file helpers and a failing save for the
// settings tests.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "common/atomic_file.h"

namespace vx::settings_test {

// File operations whose rename fails, as on a folder that cannot be written.
class RenameFails : public FileOps {
  public:
    int Rename(const std::string&, const std::string&) override {
        errno = EACCES;
        return -1;
    }
};

class ScratchDir {
  public:
    ScratchDir() {
        std::string tmpl = (std::filesystem::temp_directory_path() / "vx-settings-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path_ = tmpl;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path_.empty()) std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }
    // Names in the folder, to see that no temporary file was left behind.
    size_t EntryCount() const {
        std::error_code ec;
        auto it = std::filesystem::directory_iterator(path_, ec);
        return ec ? 0
                  : static_cast<size_t>(std::distance(it, std::filesystem::directory_iterator()));
    }

  private:
    std::string path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace vx::settings_test
