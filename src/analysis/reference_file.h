#pragma once
// The reference file: UTF-8 CSV, a few '#' lines (format, taught files,
// tolerances, grid step, mean arc time), a header and one row per grid point,
// plain enough to plot in any tool; and section REFERENCE of the settings.
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "analysis/reference.h"

namespace vx {

// A reference file that cannot be read or is not one. what() is
// "<path>: line N: <reason>" (no line for a file that cannot be opened).
class ReferenceFileError : public std::runtime_error {
  public:
    ReferenceFileError(const std::string& path, int line, const std::string& reason);
    int Line() const { return line_; }

  private:
    int line_;
};

// The file's text.
std::string ReferenceText(const Reference& ref);

// Parses a file's text strictly: every line must be of the format. Throws
// ReferenceFileError naming `path` and the line.
Reference ParseReference(std::string_view text, const std::string& path);

// Throws ReferenceFileError.
Reference LoadReference(const std::string& path);
// Replaces `path` atomically. Throws FileWriteError.
void SaveReference(const std::string& path, const Reference& ref);

// "A,R": two finite numbers >= 0; none otherwise.
std::optional<Tolerance> ParseTolerance(std::string_view text);

struct ReferenceSettings {
    std::string file;  // absolute or relative to the settings file's folder; empty: none
    std::array<Tolerance, 3> tolerance = kDefaultTolerances;
};

// Section REFERENCE; a missing or bad key gives its default.
ReferenceSettings LoadReferenceSettings(const std::string& iniPath);
// FILE as written, resolved against the folder of `iniPath`; empty when unset.
std::string ReferencePath(const std::string& iniPath, const ReferenceSettings& s);
// The reference the settings name, loaded for judging.
struct LoadedReference {
    std::string file;  // resolved; empty when none is set
    std::optional<Reference> reference;
    std::string error;  // why it could not be loaded
    bool Set() const { return !file.empty(); }
};
LoadedReference LoadReferenceOf(const std::string& iniPath);

// Writes FILE (and nothing else); other lines keep their bytes. Throws
// SettingsWriteError.
void SaveReferenceFile(const std::string& iniPath, const std::string& file);

}  // namespace vx
