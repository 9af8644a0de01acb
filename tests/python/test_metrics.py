"""varmonix.metrics() and metrics_many() against `varmonix --metrics`."""
import json
import os
import shutil
import threading

import pytest

import varmonix
from conftest import DATA, ROOT, run_program, sample_files

# Limits that some sample welds pass and others fail, and analysis settings
# that are not the defaults.
SETTINGS_WITH_LIMITS = """[LIMITS]
ARC_TIME_MS=1000,6000
CURRENT_MEAN=150,250
GAPS=,0
"""


def command_records(paths, settings):
    text = run_program(["--metrics", "--settings", settings, *paths])
    lines = text.splitlines()
    assert len(lines) == len(paths)
    return [json.loads(line) for line in lines]


def assert_same_record(got, want):
    # Equal as values, in the same key order, each number of the same type.
    assert got == want
    assert json.dumps(got) == json.dumps(want)


@pytest.fixture(params=["empty", "limits", "japanese"])
def settings(request, tmp_path):
    if request.param == "japanese":
        return os.path.join(DATA, "settings_utf8.ini")
    path = tmp_path / "Varmonix.ini"
    path.write_text(SETTINGS_WITH_LIMITS if request.param == "limits" else "")
    return str(path)


def test_metrics_equals_the_command_on_every_sample_file(program, settings):
    paths = sample_files() + [os.path.join(ROOT, "no", "such.csv")]
    want = command_records(paths, settings)
    for path, record in zip(paths, want):
        assert_same_record(varmonix.metrics(path, settings), record)
    assert_same_record(varmonix.metrics_many(paths, settings), want)


def test_limits_are_judged_as_the_command_judges_them(program, tmp_path):
    path = tmp_path / "Varmonix.ini"
    path.write_text(SETTINGS_WITH_LIMITS)
    files = varmonix.wave_files(os.path.join(ROOT, "examples", "datalog"))
    records = varmonix.metrics_many(files, path)
    verdicts = {r["limits"]["pass"] for r in records}
    assert verdicts == {True, False}
    assert records == command_records(files, str(path))


def test_reference_is_judged_as_the_command_judges_it(program, tmp_path):
    datalog = os.path.join(ROOT, "examples", "datalog")
    reference = tmp_path / "good.csv"
    run_program(["--teach", str(reference), os.path.join(datalog, "000001.csv"),
                 os.path.join(datalog, "000004.csv")], check_status=0)
    settings = tmp_path / "ref.ini"
    settings.write_text("[REFERENCE]\nFILE=good.csv\n[LIMITS]\nREF_OUTSIDE_PCT=,2\n")
    files = varmonix.wave_files(datalog, settings)
    records = varmonix.metrics_many(files, settings)
    assert all(r["reference"]["file"] == str(reference) for r in records)
    assert records[0]["reference"]["current"]["outside_pct"] is not None
    assert {r["limits"]["pass"] for r in records} == {True, False}
    assert_same_record(records, command_records(files, str(settings)))
    assert_same_record(varmonix.metrics(files[2], settings), records[2])


def test_reference_that_cannot_be_read_warns_and_judges_nothing(program, tmp_path):
    (tmp_path / "good.csv").write_text("no reference\n")
    settings = tmp_path / "ref.ini"
    settings.write_text("[REFERENCE]\nFILE=good.csv\n")
    path = os.path.join(ROOT, "examples", "datalog", "000002.csv")
    with pytest.warns(RuntimeWarning, match="good.csv"):
        record = varmonix.metrics(path, settings)
    assert record["reference"]["current"] is None
    assert record["current"] is not None
    assert_same_record(record, command_records([path], str(settings))[0])
    with pytest.warns(RuntimeWarning):
        assert varmonix.metrics_many([path], settings) == [record]


def test_unreadable_file_gives_the_unreadable_record(program, tmp_path, empty_settings):
    paths = [str(tmp_path / "missing.csv"), str(tmp_path), os.path.join(DATA, "bad", "empty.csv")]
    for record in varmonix.metrics_many(paths, empty_settings):
        assert record["readable"] is False
        assert record["count"] is None and record["current"] is None
    # The command expands a folder, so only the files are compared with it.
    want = command_records([paths[0], paths[2]], empty_settings)
    assert varmonix.metrics(paths[0], empty_settings) == want[0]
    assert varmonix.metrics(paths[2], empty_settings) == want[1]


def test_path_that_is_no_utf8_is_written_as_the_command_writes_it(program, tmp_path, empty_settings):
    odd = os.fsencode(str(tmp_path)) + b"/\x82\xa0\xff.csv"
    shutil.copyfile(os.path.join(ROOT, "examples", "datalog", "000002.csv"), odd)
    want = command_records([os.fsdecode(odd)], empty_settings)[0]
    assert "\ufffd" in want["path"]
    assert_same_record(varmonix.metrics(odd, empty_settings), want)


def test_wave_files_lists_a_folder_as_the_command_measures_it(program, empty_settings):
    folder = os.path.join(ROOT, "examples", "datalog")
    files = varmonix.wave_files(folder, empty_settings)
    assert [os.path.basename(f) for f in files] == ["%06d.csv" % i for i in range(1, 11)]
    text = run_program(["--metrics", "--settings", empty_settings, folder])
    assert [json.loads(line)["path"] for line in text.splitlines()] == files
    with pytest.raises(FileNotFoundError):
        varmonix.wave_files(os.path.join(folder, "missing"))


def test_settings_none_reads_the_users_settings_file(monkeypatch, tmp_path):
    path = os.path.join(ROOT, "examples", "datalog", "000001.csv")
    config = tmp_path / "config"
    (config / "varmonix").mkdir(parents=True)
    # A time-column name the sample files do not have.
    (config / "varmonix" / "Varmonix.ini").write_text("[FORMAT]\nFORMAT_CHECK=Zeit[msec]\n")
    monkeypatch.setenv("XDG_CONFIG_HOME", str(config))
    assert varmonix.metrics(path)["wave_file"] is False
    assert varmonix.wave_files(os.path.dirname(path)) == []
    # A relative XDG_CONFIG_HOME is ignored: ~/.config, here without the file.
    monkeypatch.setenv("XDG_CONFIG_HOME", "config")
    monkeypatch.setenv("HOME", str(tmp_path))
    assert varmonix.metrics(path)["wave_file"] is True
    home = tmp_path / "home"
    home.mkdir()
    os.symlink(config, home / ".config")
    monkeypatch.setenv("HOME", str(home))
    assert varmonix.metrics(path)["wave_file"] is False


def test_metrics_many_keeps_the_given_order_on_any_number_of_threads(empty_settings):
    files = varmonix.wave_files(os.path.join(ROOT, "examples", "datalog"))
    # Repeats and a missing file, in an order that is no sorted one.
    paths = [files[i] for i in (7, 2, 9, 2, 0, 5)] + ["missing.csv"] + files[::-1]
    one = [varmonix.metrics(p, empty_settings) for p in paths]
    for threads in (0, 1, 3, 64):
        assert varmonix.metrics_many(paths, empty_settings, threads=threads) == one
    assert varmonix.metrics_many([], empty_settings) == []
    with pytest.raises(TypeError):
        varmonix.metrics_many(files[0])
    with pytest.raises(ValueError):
        varmonix.metrics_many(files, threads=-1)


def steady_weld(lines):
    rows = ["Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]"]
    rows += ["%d,%.1f,%.2f,%.2f" % (i * 10, 220 + i % 7, 24.5 + i % 3 * 0.1, 8.0) for i in range(lines)]
    return ("\r\n".join(rows) + "\r\n").encode()


def test_metrics_many_lets_other_threads_run_while_it_measures(tmp_path):
    path = tmp_path / "weld.csv"
    path.write_bytes(steady_weld(20000))
    # The measuring threads exist only while the GIL is released; a Python
    # thread that runs while they are there proves it.
    tasks = "/proc/self/task"
    baseline = threading.Event()
    done = threading.Event()
    counts = {"alongside": 0, "base": 0}

    def watch():
        counts["base"] = len(os.listdir(tasks))
        baseline.set()
        while not done.is_set():
            if len(os.listdir(tasks)) > counts["base"]:
                counts["alongside"] += 1

    watcher = threading.Thread(target=watch)
    watcher.start()
    baseline.wait()
    records = varmonix.metrics_many([path] * 300, threads=2)
    done.set()
    watcher.join()
    assert len(records) == 300 and all(r["count"] == 20000 for r in records)
    assert counts["alongside"] > 0
