"""examples/dask_metrics.py on a real cluster of this machine, against
`varmonix --metrics --format csv` over the same folders."""
import csv
import glob
import io
import os
import random
import subprocess
import sys

import pytest

from conftest import ROOT, run_program

pytest.importorskip("distributed")
pytest.importorskip("pandas")

EXAMPLE = os.path.join(ROOT, "examples", "dask_metrics.py")


def generated_weld(seed):
    """A weld of its own: arc start, a steady arc whose level and length
    follow the seed, and the arc end; 10 ms apart."""
    rng = random.Random(seed)
    level = 140 + rng.uniform(0, 130)
    arc_ms = rng.randrange(2000, 7000, 10)
    rows = ["Time[msec],CurrentActual[A],VoltageActual[V],FeedingActual[m/min]"]
    for t in range(0, arc_ms + 500, 10):
        on = 100 <= t < 100 + arc_ms
        current = level + rng.gauss(0, 4) if on else 0.0
        voltage = 18 + current / 20 + rng.gauss(0, 0.3) if on else 0.0
        feed = 6 + current / 60 if on else 0.0
        rows.append("%d,%.1f,%.1f,%.2f" % (t, current, voltage, feed))
    return ("\r\n".join(rows) + "\r\n").encode()


@pytest.fixture(scope="module")
def site(tmp_path_factory):
    """20 data-log folders of 10 welds each, beside other files: the sample
    generator's varied layouts and encodings in the first, 190 welds of
    their own in the others."""
    root = tmp_path_factory.mktemp("site")
    first = root / "line_00"
    subprocess.run([sys.executable, os.path.join(ROOT, "scripts", "make_datalog.py"), str(first)],
                   check=True, stdout=subprocess.DEVNULL)
    for k in range(1, 20):
        folder = root / ("line_%02d" % k)
        folder.mkdir()
        for n in range(1, 11):
            (folder / ("%06d.csv" % n)).write_bytes(generated_weld(100 * k + n))
    (root / "readme.txt").write_text("not a folder of welds")
    return root


@pytest.fixture(scope="module")
def settings(tmp_path_factory):
    path = tmp_path_factory.mktemp("settings") / "Varmonix.ini"
    path.write_text("[LIMITS]\nCURRENT_MEAN=150,250\nARC_TIME_MS=,5000\n")
    return str(path)


def run_example(args):
    return subprocess.run([sys.executable, EXAMPLE, *args], capture_output=True, timeout=600)


def test_local_cluster_of_two_processes_writes_the_commands_csv(program, site, settings, tmp_path):
    out = tmp_path / "records.csv"
    proc = run_example(["--workers", "2", "--settings", settings, "-o", str(out),
                        str(site / "line_*")])
    assert proc.returncode == 0, proc.stderr.decode(errors="replace")
    folders = sorted(glob.glob(str(site / "line_*")))
    want = run_program(["--metrics", "--format", "csv", "--settings", settings, *folders],
                       check_status=0)
    got = out.read_text(encoding="utf-8")
    assert got.count("\n") == 201
    assert "true" in got and "false" in got  # judged against the limits
    assert got == want
    means = [row["current.mean"] for row in csv.DictReader(io.StringIO(got))]
    assert len(set(means)) >= 190  # welds of their own, not copies


def test_scheduler_address_and_unreadable_files(program, site, settings, tmp_path):
    from distributed import LocalCluster

    missing = str(site / "line_99" / "gone.csv")
    # In this process, but over TCP on loopback, as a remote scheduler is reached.
    with LocalCluster(n_workers=1, processes=False, protocol="tcp://", host="127.0.0.1",
                      dashboard_address=None) as cluster:
        proc = run_example(["--scheduler", cluster.scheduler_address, "--settings", settings,
                            str(site / "line_03"), missing])
    assert proc.returncode == 1
    assert b"1 of 11 files could not be read" in proc.stderr
    want = run_program(["--metrics", "--format", "csv", "--settings", settings,
                        str(site / "line_03"), missing], check_status=1)
    assert proc.stdout.decode("utf-8") == want


def test_nothing_matching_is_an_error(tmp_path):
    proc = run_example([str(tmp_path / "none_*")])
    assert proc.returncode != 0
    assert b"no such file or folder" in proc.stderr
