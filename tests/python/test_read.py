"""varmonix.read() against what `varmonix --dump` writes for the same file."""
import errno
import os
import pathlib
import stat

import numpy as np
import pytest

import varmonix
from conftest import DATA, ROOT, dump, sample_files

HEADER = "Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]"
FIFTY_MB = 50 << 20


def assert_same_bits(got, want):
    assert got.shape == want.shape
    assert np.array_equal(got, want)
    assert np.array_equal(np.signbit(got), np.signbit(want))


def assert_read_as_dumped(wave, d):
    """The wave holds the dump's samples in time order, equal times in file order."""
    samples = np.array(d["samples"], dtype=np.float64).reshape(-1, 4)
    # A stable sort of the file's lines by time is the order the viewer keeps.
    order = np.argsort(samples[:, 0], kind="stable")
    if wave.file_order is None:
        assert np.array_equal(order, np.arange(len(samples)))
    else:
        assert wave.file_order.dtype == np.uint32
        assert np.array_equal(wave.file_order, order)
    assert wave.time.dtype == np.float64 and wave.values.dtype == np.float64
    assert wave.values.shape == (len(samples), 3)
    assert_same_bits(wave.time, samples[order, 0])
    assert_same_bits(wave.values, samples[order, 1:])
    assert wave.titles == tuple(d["titles"])
    assert wave.units == tuple(d["units"])
    assert wave.layout == d["layout"]
    assert len(wave) == len(samples)


def assert_refused_as_dumped(path, d, settings):
    """A file the dump draws nothing for is refused, for the reason the dump shows."""
    assert d["samples"] is None
    if d["readable"]:
        with pytest.raises(ValueError, match="no wave file: the header has %d field" % len(d["fields"])):
            varmonix.read(path, settings)
    elif os.path.isfile(path):
        with pytest.raises(ValueError, match="no wave file: the file holds no line"):
            varmonix.read(path, settings)
    else:
        with pytest.raises(OSError):
            varmonix.read(path, settings)


def test_every_sample_file_reads_as_the_dump_writes_it(program, empty_settings):
    paths = sample_files()
    assert len(paths) > 20
    drawn = 0
    for path, d in zip(paths, dump(paths, empty_settings)):
        if d["samples"] is None:
            assert_refused_as_dumped(path, d, empty_settings)
        else:
            assert_read_as_dumped(varmonix.read(path, empty_settings), d)
            drawn += 1
    assert drawn > 15


def test_unsorted_file_keeps_file_order_of_equal_times(program, empty_settings):
    path = os.path.join(DATA, "unsorted_equal_times.csv")
    wave = varmonix.read(path, empty_settings)
    assert wave.file_order is not None
    assert np.all(np.diff(wave.time) >= 0)
    assert_read_as_dumped(wave, dump([path], empty_settings)[0])


def test_long_file_of_short_lines_reads_whole(tmp_path, empty_settings):
    """Long enough to be converted on all cores, with lines short enough that
    the block first made for it must grow."""
    n = 400_000
    i = np.arange(n)
    y1, y2, y3 = i % 1000, i % 7, -(i % 13)
    body = "".join("%d,%d,%d,%d\n" % row for row in zip(i.tolist(), y1.tolist(), y2.tolist(),
                                                          y3.tolist()))
    path = tmp_path / "long.csv"
    path.write_bytes((HEADER + "\r\n" + body).encode())
    assert path.stat().st_size > 4 << 20 and path.stat().st_size < 16 * n
    wave = varmonix.read(str(path), empty_settings)
    assert wave.file_order is None
    assert_same_bits(wave.time, i.astype(np.float64))
    assert_same_bits(wave.values, np.stack([y1, y2, y3], axis=1).astype(np.float64))
    frame = wave.to_pandas()
    assert frame.shape == (n, 3) and frame.iloc[-1, 0] == y1[-1]


def huge_header():
    s = HEADER + ",x" * ((FIFTY_MB - len(HEADER)) // 2)
    return s.encode()


def huge_data_line():
    return (HEADER + "\n5,").encode() + b"9" * FIFTY_MB


def utf16_unmappable():
    return b"\xff\xfe" + b"\xe9\x00" * ((8 << 20) // 2 - 1)


def hundred_thousand_columns():
    return (HEADER + ",x" * 99996 + "\n7,1,2,3" + ",9" * 99996 + "\n").encode()


def make_dir(folder):
    os.mkdir(folder / "x.csv")
    return "x.csv"


def make_fifo(folder):
    os.mkfifo(folder / "fifo.csv", 0o600)
    return "fifo.csv"


def make_dangling(folder):
    os.symlink(folder / "gone.txt", folder / "link.csv")
    return "link.csv"


def written(name, content):
    def make(folder):
        (folder / name).write_bytes(content())
        return name
    return make


# Made as the reader's own bad-input table makes them; what read() must do.
MADE = [
    ("line_50mb_header", written("huge_header.csv", huge_header), "samples"),
    ("line_50mb_data", written("huge_data.csv", huge_data_line), "samples"),
    ("utf16_unmappable_8mb", written("unmappable.csv", utf16_unmappable), ValueError),
    ("columns_100000", written("wide.csv", hundred_thousand_columns), "samples"),
    ("directory", make_dir, IsADirectoryError),
    ("fifo", make_fifo, OSError),
    ("dangling_link", make_dangling, FileNotFoundError),
]


@pytest.mark.parametrize("make,expected", [m[1:] for m in MADE], ids=[m[0] for m in MADE])
def test_made_bad_input_is_refused_or_read_as_the_dump_does(program, tmp_path, empty_settings,
                                                            make, expected):
    path = str(tmp_path / make(tmp_path))
    d = dump([path], empty_settings)[0]
    if expected == "samples":
        assert_read_as_dumped(varmonix.read(path, empty_settings), d)
        return
    assert_refused_as_dumped(path, d, empty_settings)
    with pytest.raises(expected) as caught:
        varmonix.read(path, empty_settings)
    assert type(caught.value) is expected


def test_fixture_bad_input_table_is_covered(empty_settings):
    # The table's fixtures are among the sample files above; these are the
    # ones that must be refused, and why.
    bad = os.path.join(DATA, "bad")
    reasons = {"empty.csv": "holds no line", "bom_utf8_only.csv": "holds no line",
               "bom_utf16le_only.csv": "holds no line", "bom_utf16be_only.csv": "holds no line",
               "garbage.csv": "the header has 1 field, not 4"}
    for name in sorted(os.listdir(bad)):
        path = os.path.join(bad, name)
        if name in reasons:
            with pytest.raises(ValueError, match=reasons[name]):
                varmonix.read(path, empty_settings)
        else:
            varmonix.read(path, empty_settings)  # read, not refused


@pytest.mark.parametrize("make_path,error,code", [
    (lambda d: d / "missing.csv", FileNotFoundError, errno.ENOENT),
    (lambda d: d, IsADirectoryError, errno.EISDIR),
    (lambda d: d / "file.csv" / "inside.csv", NotADirectoryError, errno.ENOTDIR),
])
def test_unreadable_paths_raise_the_errno_of_the_system(tmp_path, make_path, error, code):
    (tmp_path / "file.csv").write_text(HEADER + "\n0,1,2,3\n")
    path = make_path(tmp_path)
    with pytest.raises(error) as caught:
        varmonix.read(path)
    assert caught.value.errno == code
    assert caught.value.filename == str(path)


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads any file")
def test_file_without_read_permission_raises_permission_error(tmp_path):
    path = tmp_path / "locked.csv"
    path.write_text(HEADER + "\n0,1,2,3\n")
    path.chmod(0)
    with pytest.raises(PermissionError):
        varmonix.read(path)


def test_fifo_is_refused_without_being_opened(tmp_path):
    path = tmp_path / make_fifo(tmp_path)
    with pytest.raises(OSError, match="not a regular file") as caught:
        varmonix.read(path)
    assert caught.value.filename == str(path)
    assert stat.S_ISFIFO(os.stat(path).st_mode)


def test_paths_may_be_str_bytes_or_pathlike_and_any_bytes(tmp_path):
    content = (HEADER + "\r\n10,1.5,2,3\r\n0,4,5,6\r\n").encode()
    odd = os.fsencode(str(tmp_path)) + b"/\xff\xfe weld.csv"
    with open(odd, "wb") as f:
        f.write(content)
    for path in (odd, os.fsdecode(odd), pathlib.Path(os.fsdecode(odd))):
        wave = varmonix.read(path)
        assert wave.path == os.fsdecode(odd)
        assert wave.time.tolist() == [0.0, 10.0]
        assert wave.values.tolist() == [[4, 5, 6], [1.5, 2, 3]]
        assert wave.file_order.tolist() == [1, 0]


def test_named_settings_file_must_exist(tmp_path):
    path = os.path.join(ROOT, "examples", "datalog", "000001.csv")
    for call in (varmonix.read, varmonix.metrics, varmonix.wave_files):
        with pytest.raises(FileNotFoundError):
            call(path, settings=tmp_path / "missing.ini")
    with pytest.raises(FileNotFoundError):
        varmonix.metrics_many([path], settings=tmp_path / "missing.ini")


def test_to_pandas_names_columns_by_title_and_unit_and_indexes_by_time():
    pd = pytest.importorskip("pandas")
    path = os.path.join(DATA, "metrics", "set_actual_row2.csv")
    wave = varmonix.read(path)
    df = wave.to_pandas()
    assert list(df.columns) == [f"{t} [{u}]" for t, u in zip(wave.titles, wave.units)]
    assert len(set(df.columns)) == 3
    assert df.index.name == "time [ms]"
    assert np.array_equal(df.index.to_numpy(), wave.time)
    assert np.array_equal(df.to_numpy(), wave.values)
    # The frame is the reader's block, not a copy of it.
    assert np.shares_memory(df.to_numpy(), wave.values)
    assert isinstance(df, pd.DataFrame)


def test_to_pandas_of_japanese_header_and_of_a_header_only_file():
    pytest.importorskip("pandas")
    wave = varmonix.read(os.path.join(DATA, "dump_japanese_titles.csv"))
    assert all(not t.isascii() for t in wave.titles)
    assert list(wave.to_pandas().columns) == [f"{t} [{u}]" for t, u in zip(wave.titles, wave.units)]
    empty = varmonix.read(os.path.join(DATA, "bad", "header_only.csv")).to_pandas()
    assert empty.shape == (0, 3)
    assert list(empty.columns) == ["CurrentActual [A]", "VoltageActual [V]", "FeedingActual [m/min]"]


def test_module_and_functions_are_documented():
    assert "settings" in varmonix.__doc__ and "XDG_CONFIG_HOME" in varmonix.__doc__
    for f in (varmonix.read, varmonix.metrics, varmonix.metrics_many, varmonix.wave_files,
              varmonix.Wave, varmonix.Wave.to_pandas):
        assert len(f.__doc__) > 100, f
