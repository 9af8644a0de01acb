// The module `varmonix`: the wave-file reader and the weld metrics of the
// program, for Python. Kept thin: everything it answers comes from the same
// entry points the command line uses (LoadWave, MeasureFile, MetricsRecord),
// so the module and `--dump`/`--metrics` cannot disagree.
#include <pybind11/eval.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "analysis/analysis_settings.h"
#include "analysis/limits.h"
#include "analysis/metrics_output.h"
#include "analysis/metrics_run.h"
#include "app/version.h"
#include "common/encoding.h"
#include "common/prefault.h"
#include "display/loaded_wave.h"
#include "json_to_python.h"
#include "read_failure.h"
#include "settings/settings_file.h"
#include "settings/settings_location.h"
#include "wavefile/folder_scan.h"

namespace pyb = pybind11;
using namespace pybind11::literals;

namespace vx::py {
namespace {

// A path argument (str, bytes or os.PathLike) as the bytes the system uses.
// (No static handles to os: they would outlive the interpreter.)
std::string PathBytes(const pyb::handle& path) {
    return pyb::module_::import("os").attr("fsencode")(path).cast<std::string>();
}

pyb::str PathText(const std::string& bytes) {
    return pyb::module_::import("os").attr("fsdecode")(pyb::bytes(bytes));
}

[[noreturn]] void RaiseErrno(int error, const std::string& path) {
    errno = error;
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, PathText(path).ptr());
    throw pyb::error_already_set();
}

// None: the file a Varmonix installed for this user reads,
// $XDG_CONFIG_HOME/varmonix/Varmonix.ini (~/.config/... without it); a
// module has no program folder to look beside. An empty result, or a file
// that is not there, gives the defaults.
std::string DefaultSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    const char* home = std::getenv("HOME");
    std::string config;
    // A relative $XDG_CONFIG_HOME is invalid and is ignored, as the program does.
    if (xdg && xdg[0] == '/')
        config = xdg;
    else if (home && home[0])
        config = std::string(home) + "/.config";
    else
        return {};
    return config + "/varmonix/" + kSettingsFileName;
}

// A settings file named by the caller must exist: a mistyped name must not
// quietly measure with the defaults.
std::string SettingsPath(const pyb::object& settings) {
    if (settings.is_none()) return DefaultSettingsPath();
    const std::string path = PathBytes(settings);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) RaiseErrno(ec ? ec.value() : ENOENT, path);
    return path;
}

// The record of one file, as --metrics writes it. A file that cannot be
// measured (out of memory, most likely) counts as unread, as there.
nlohmann::ordered_json MeasureRecord(const MetricsContext& c, const std::string& path,
                                     LineList& lines) {
    try {
        const FileMetrics f =
            MeasureFile(path, c.setting, c.accepted, c.params, lines, c.Judging());
        return ContextRecord(c, path, f);
    } catch (const std::exception&) {
        return ContextRecord(c, path, FileMetrics{});
    }
}

// The settings a measuring needs (a small file, read holding the GIL). The
// command says on stderr that the reference could not be read and still
// writes every record, its judgement null: here that is a warning.
MetricsContext LoadContext(const std::string& settingsPath) {
    MetricsContext c = LoadMetricsContext(settingsPath);
    if (c.ReferenceFailed() && PyErr_WarnEx(PyExc_RuntimeWarning, c.reference.error.c_str(), 1) < 0)
        throw pyb::error_already_set();
    return c;
}

// A NumPy array owning a vector moved into it: the reader's memory, no copy.
template <class T>
pyb::array_t<T> OwningArray(std::vector<T>&& v) {
    auto* owned = new std::vector<T>(std::move(v));
    pyb::capsule free(owned, [](void* p) {
        auto* v = static_cast<std::vector<T>*>(p);
        AdviseSmallPages(v->data(),
                         v->size() * sizeof(T));  // the reader may have asked for 2 MB pages
        delete v;
    });
    return pyb::array_t<T>({static_cast<pyb::ssize_t>(owned->size())}, {sizeof(T)}, owned->data(),
                           free);
}

// The three value columns in one column-major block, column k at
// data + k x stride: filled as the file streams by, or copied from the
// reader's columns. Fresh memory costs a page fault per 4 KB on first write,
// more than the copy on a virtual machine: the block asks for 2 MB pages.
struct ValueBlock {
    double* data = nullptr;
    size_t rows = 0, stride = 0;

    static ValueBlock CopyOf(WaveColumns& c) {
        ValueBlock b;
        b.Reserve(c.size());
        b.rows = c.size();
        PrefaultForWrite(b.data, 3 * b.stride * sizeof(double));
        std::vector<double>* cols[3] = {&c.y1, &c.y2, &c.y3};
        for (size_t k = 0; k < 3; ++k) {
            if (b.rows)
                std::memcpy(b.data + k * b.stride, cols[k]->data(), b.rows * sizeof(double));
            std::vector<double>().swap(*cols[k]);
        }
        return b;
    }

    // Room for `want` rows, keeping those there are.
    void Reserve(size_t want) {
        if (data && want <= stride) return;
        const size_t n = std::max<size_t>(want, 1);
        auto* fresh = new double[3 * n];  // left uninitialised: every element is written
        AdviseLargePages(fresh, 3 * n * sizeof(double));
        for (size_t k = 0; k < 3 && rows; ++k)
            std::memcpy(fresh + k * n, data + k * stride, rows * sizeof(double));
        if (data) Free(data, stride);
        data = fresh;
        stride = n;
    }

    void Append(const WaveColumns& piece) {
        const size_t n = piece.size();
        if (rows + n > stride) Reserve(std::max(rows + n, stride * 2));
        const std::vector<double>* cols[3] = {&piece.y1, &piece.y2, &piece.y3};
        for (size_t k = 0; k < 3; ++k)
            std::memcpy(data + k * stride + rows, cols[k]->data(), n * sizeof(double));
        rows += n;
    }

    static void Free(double* data, size_t stride) {
        AdviseSmallPages(data, 3 * stride * sizeof(double));
        delete[] data;
    }

    // Hands the block to NumPy, which frees it with the array.
    pyb::array_t<double> ToArray() && {
        if (!data) Reserve(0);
        struct Owner {
            double* data;
            size_t stride;
        };
        auto* owner = new Owner{data, stride};
        data = nullptr;
        pyb::capsule free(owner, [](void* p) {
            auto* o = static_cast<Owner*>(p);
            Free(o->data, o->stride);
            delete o;
        });
        const auto n = static_cast<pyb::ssize_t>(rows);
        constexpr auto size = static_cast<pyb::ssize_t>(sizeof(double));
        return pyb::array_t<double>({n, pyb::ssize_t{3}},
                                    {size, static_cast<pyb::ssize_t>(stride) * size}, owner->data,
                                    free);
    }

    ValueBlock() = default;
    ValueBlock(ValueBlock&& o) noexcept
        : data(std::exchange(o.data, nullptr)), rows(o.rows), stride(o.stride) {}
    ValueBlock& operator=(ValueBlock&& o) noexcept {
        std::swap(data, o.data);
        std::swap(rows, o.rows);
        std::swap(stride, o.stride);
        return *this;
    }
    ~ValueBlock() {
        if (data) Free(data, stride);
    }
};

// One file as read.
struct Wave {
    pyb::str path;
    int layout = 0;
    pyb::tuple titles, units;
    pyb::array_t<double> time, values;
    pyb::object fileOrder;

    pyb::object ToPandas() const {
        const pyb::module_ pandas = pyb::module_::import("pandas");
        pyb::list columns;
        for (size_t k = 0; k < 3; ++k)
            columns.append(pyb::str("{} [{}]").format(titles[k], units[k]));
        const pyb::object index =
            pandas.attr("Index")(time, "name"_a = "time [ms]", "copy"_a = false);
        // values is column-major, so pandas takes its memory as its own block.
        return pandas.attr("DataFrame")(values, "index"_a = index, "columns"_a = columns,
                                        "copy"_a = false);
    }
};

Wave MakeWave(const std::string& path, LoadedWave&& w, ValueBlock&& values) {
    Wave out;
    out.path = PathText(path);
    out.layout = w.layout;
    pyb::list titles, units;
    for (const TitleUnit& tu : w.titles) {
        titles.append(pyb::str(Cp932ToUtf8(tu.title)));
        units.append(pyb::str(Cp932ToUtf8(tu.unit)));
    }
    out.titles = pyb::tuple(titles);
    out.units = pyb::tuple(units);
    out.values = std::move(values).ToArray();
    out.time = OwningArray(std::move(w.samples.t));
    out.fileOrder =
        w.fileOrder.empty() ? pyb::none() : pyb::object(OwningArray(std::move(w.fileOrder)));
    return out;
}

[[noreturn]] void RaiseNoWave(const std::string& path, const char* reason) {
    // Formatted in Python: the path may hold bytes that are no UTF-8.
    const pyb::str text = pyb::str("{}: no wave file: {}").format(PathText(path), reason);
    PyErr_SetObject(PyExc_ValueError, text.ptr());
    throw pyb::error_already_set();
}

[[noreturn]] void RaiseRefused(const std::string& path, const LoadedWave& w) {
    if (w.readable) {
        // Read, but the header is no wave header: the viewer draws nothing.
        const std::string reason = "the header has " + std::to_string(w.fieldCount) +
                                   (w.fieldCount == 1 ? " field" : " fields") + ", not 4";
        RaiseNoWave(path, reason.c_str());
    }
    const ReadFailure f = FindReadFailure(path);
    if (f.error) RaiseErrno(f.error, path);
    if (f.notRegular) {
        PyErr_SetObject(PyExc_OSError,
                        pyb::make_tuple(pyb::none(), "not a regular file", PathText(path)).ptr());
        throw pyb::error_already_set();
    }
    RaiseNoWave(path, "the file holds no line");
}

// A file in time order, the normal case, read straight into the block as it
// streams by, on all cores for a long one. False for any other, which is
// read whole and sorted.
bool ReadStreamed(const std::string& path, const WeldWaveSetting& setting, LineList& lines,
                  LoadedWave& w, ValueBlock& values) {
    WaveRead head;
    std::vector<double> t;
    double last = -std::numeric_limits<double>::infinity();
    std::error_code ec;
    const auto bytes = static_cast<size_t>(std::filesystem::file_size(path, ec));
    const SampleSink sink = [&](const WaveColumns& piece) {
        if (!ContinuesInOrder(piece.t, last)) return false;
        if (!values.data) {
            // Lines of data are rarely shorter than 16 bytes; the block grows
            // should they be. Room never written costs no memory.
            const size_t rows = ec ? piece.size() : std::max(piece.size(), bytes / 16);
            values.Reserve(rows);
            t.reserve(rows);
            AdviseLargePages(t.data(), rows * sizeof(double));
        }
        values.Append(piece);
        t.insert(t.end(), piece.t.begin(), piece.t.end());
        return true;
    };
    if (StreamWave(path, lines, head, sink) != StreamEnd::Done) {
        values = ValueBlock();
        return false;
    }
    head.sampleCode = SampleCodeOf(t, t.size() + 1);
    head.samples.t = std::move(t);
    w = WaveWithAxes(std::move(head), path, setting, InitialAxes(setting));
    return true;
}

Wave Read(const pyb::object& pathArg, const pyb::object& settings) {
    const std::string path = PathBytes(pathArg);
    const std::string settingsPath = SettingsPath(settings);
    LoadedWave w;
    ValueBlock values;
    {
        pyb::gil_scoped_release unlocked;
        WeldWaveSetting setting;
        LoadWaveSetting(settingsPath, setting);
        LineList lines;
        if (!ReadStreamed(path, setting, lines, w, values)) {
            w = LoadWave(path, setting, InitialAxes(setting), lines);
            if (w.loaded) values = ValueBlock::CopyOf(w.samples);
        }
    }
    if (!w.loaded) RaiseRefused(path, w);
    return MakeWave(path, std::move(w), std::move(values));
}

pyb::object Metrics(const pyb::object& pathArg, const pyb::object& settings) {
    const std::string path = PathBytes(pathArg);
    const std::string settingsPath = SettingsPath(settings);
    const MetricsContext c = LoadContext(settingsPath);
    nlohmann::ordered_json record;
    {
        pyb::gil_scoped_release unlocked;
        LineList lines;
        record = MeasureRecord(c, path, lines);
    }
    return JsonToPython(record);
}

// Every file measured by `threads` workers taking the next index; all the
// records are returned, so no bounded window is needed here.
std::vector<nlohmann::ordered_json> MeasureAll(const MetricsContext& c,
                                               const std::vector<std::string>& paths,
                                               size_t threads) {
    std::vector<nlohmann::ordered_json> records(paths.size());
    std::atomic<size_t> next{0};
    const auto work = [&] {
        LineList lines;
        for (size_t i; (i = next.fetch_add(1)) < paths.size();)
            records[i] = MeasureRecord(c, paths[i], lines);
    };
    {
        std::vector<std::jthread> pool;
        try {
            for (size_t k = 1; k < threads; ++k) pool.emplace_back(work);
        } catch (const std::system_error&) {
            // No more threads to be had: those there are share the rest.
        }
        work();
    }
    return records;
}

pyb::list MetricsMany(const pyb::iterable& pathArgs, const pyb::object& settings, int threads) {
    if (pyb::isinstance<pyb::str>(pathArgs) || pyb::isinstance<pyb::bytes>(pathArgs))
        throw pyb::type_error("metrics_many() takes a sequence of paths, not one path");
    if (threads < 0) throw pyb::value_error("threads must be 0 (all cores) or more");
    std::vector<std::string> paths;
    for (const pyb::handle p : pathArgs) paths.push_back(PathBytes(p));
    const std::string settingsPath = SettingsPath(settings);
    size_t workers = threads ? static_cast<size_t>(threads) : std::thread::hardware_concurrency();
    workers = std::clamp<size_t>(workers, 1, std::max<size_t>(paths.size(), 1));
    const MetricsContext c = LoadContext(settingsPath);
    std::vector<nlohmann::ordered_json> records;
    {
        pyb::gil_scoped_release unlocked;
        records = MeasureAll(c, paths, workers);
    }
    pyb::list out(records.size());
    for (size_t i = 0; i < records.size(); ++i) out[i] = JsonToPython(records[i]);
    return out;
}

pyb::list WaveFiles(const pyb::object& folderArg, const pyb::object& settings) {
    const std::string folder = PathBytes(folderArg);
    const std::string settingsPath = SettingsPath(settings);
    FolderScanResult scan;
    {
        pyb::gil_scoped_release unlocked;
        WeldWaveSetting setting;
        LoadWaveSetting(settingsPath, setting);
        scan = ScanCsvFolder(folder, ParseFormatCheck(setting.Format.Check));
    }
    if (scan.names.empty()) {
        // Nothing listed: a folder without wave files, or none that can be listed.
        std::error_code ec;
        std::filesystem::directory_iterator probe(folder, ec);
        if (ec) RaiseErrno(ec.value(), folder);
    }
    pyb::list out;
    for (const std::string& name : scan.names) out.append(PathText(JoinPath(folder, name)));
    return out;
}

}  // namespace
}  // namespace vx::py

PYBIND11_MODULE(varmonix, m) {
    using namespace vx::py;
    m.doc() = R"(Wave files of an arc-welding power source's data log, read and measured
exactly as the Varmonix viewer and its command line read and measure them.

    import varmonix
    w = varmonix.read("000001.csv")       # time, values, titles, units, layout
    df = w.to_pandas()                     # needs pandas
    rec = varmonix.metrics("000001.csv")   # the record of `varmonix --metrics`
    recs = varmonix.metrics_many(varmonix.wave_files("datalog"))

Every function takes `settings`: the path of a Varmonix.ini to use, or None
for the one an installed Varmonix reads for this user,
$XDG_CONFIG_HOME/varmonix/Varmonix.ini (~/.config/varmonix/Varmonix.ini when
XDG_CONFIG_HOME is unset or relative); while that file does not exist the
defaults apply. A settings path that is given but names no file raises
FileNotFoundError. Paths may be str, bytes or os.PathLike.

The work is done with the GIL released, so other Python threads run meanwhile.
CSV_COLUMNS are the columns of `varmonix --metrics --format csv`: a record's
fields flattened with dots ("current.mean", "limits.failed").)";
    m.attr("__version__") = std::string(vx::kVersionText).substr(5);
    // The docstrings are the texts below alone; the Python functions that
    // carry them have their own signatures.
    pyb::options options;
    options.disable_function_signatures();

    pyb::class_<Wave>(m, "Wave", R"(One wave file as the viewer holds it once read.

Attributes:
    path:       the path as given (str)
    time:       sample times in ms, float64, in time order (equal times keep
                the file's order)
    values:     float64 array of n rows and 3 columns, the three quantities
                of the header in their own units (trace 3 not rescaled),
                column-major
    titles:     the three quantity names of the header (str, from CP932)
    units:      their units, the text in square brackets (str)
    layout:     the column layout 0..7 the viewer recognised
    file_order: uint32 array, element k the data line (0 = first) that
                sample k came from; None when the file was in time order

`time` and `file_order` are the reader's own memory; `values` is the one
block the three columns are copied into. len() is the number of samples.)")
        .def_readonly("path", &Wave::path)
        .def_readonly("time", &Wave::time)
        .def_readonly("values", &Wave::values)
        .def_readonly("titles", &Wave::titles)
        .def_readonly("units", &Wave::units)
        .def_readonly("layout", &Wave::layout)
        .def_readonly("file_order", &Wave::fileOrder)
        .def("__len__", [](const Wave& w) { return w.time.size(); })
        .def("__repr__",
             [](const Wave& w) {
                 return pyb::str("<varmonix.Wave {!r}: {} samples, layout {}>")
                     .format(w.path, w.time.size(), w.layout);
             })
        .def("to_pandas", &Wave::ToPandas, R"(The samples as a pandas DataFrame.

Indexed by time ("time [ms]"), one column per quantity named "title [unit]"
as in the header, e.g. "CurrentActual [A]". The frame shares `values`'
memory (no copy): writing into one changes the other. pandas is imported
only by this call.)");

    m.def("_read", &Read, "path"_a, "settings"_a = pyb::none(),
          R"(Reads a wave file exactly as the viewer reads the file it draws (what
`varmonix --dump` writes for it) and returns a Wave.

Raises FileNotFoundError, PermissionError, IsADirectoryError or another
OSError (errno from the system) when the file cannot be read, OSError for a
FIFO, socket or device (never opened), and ValueError naming the reason for
a file that is no wave file: one holding no line at all, or one whose header
does not have the four fields a wave header has (a header with more has
four: columns after the fourth are ignored).)");

    m.def("_metrics", &Metrics, "path"_a, "settings"_a = pyb::none(),
          R"(The metrics record of one file as a dict, equal field for field (and in
key order) to json.loads of the line `varmonix --metrics` writes for it: path,
readable, wave_file, layout, count, duration_ms, ..., deviation, limits.

A file that cannot be read gives the record with "readable": False and null
metrics, as the command does; nothing is raised for it. A folder counts as a
file that cannot be read: wave_files() lists its wave files.)");

    m.def("_metrics_many", &MetricsMany, "paths"_a, "settings"_a = pyb::none(), "threads"_a = 0,
          R"(The metrics records of many files, a list in the order of `paths`.

The files are measured by `threads` threads (0: one per core) with the GIL
released, so other Python threads run meanwhile; the settings file is read
once. Each record is the one metrics() gives.)");

    m.def("_wave_files", &WaveFiles, "folder"_a, "settings"_a = pyb::none(),
          R"(The wave files of a data-log folder, as paths, in the order of the viewer's
file list (the files `varmonix --metrics FOLDER` measures): "*.csv" files in
any letter case whose header passes the wave-file test of the settings'
accepted time-column names. An empty list for a folder without wave files;
OSError when the folder cannot be listed.)");

    // Functions of an extension module cannot be pickled (their __self__ is
    // a capsule), so a cluster could not ship them to its workers: the
    // module's functions are Python ones that call them.
    pyb::exec(R"(
def read(path, settings=None):
    return _read(path, settings)

def metrics(path, settings=None):
    return _metrics(path, settings)

def metrics_many(paths, settings=None, threads=0):
    return _metrics_many(paths, settings, threads)

def wave_files(folder, settings=None):
    return _wave_files(folder, settings)

for _f in (read, metrics, metrics_many, wave_files):
    _f.__doc__ = globals()["_" + _f.__name__].__doc__
del _f
)",
              m.attr("__dict__"));

    pyb::list columns;
    for (const std::string& c : vx::MetricsCsvColumns()) columns.append(c);
    m.attr("CSV_COLUMNS") = pyb::tuple(columns);
}
