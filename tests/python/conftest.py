"""What the module's tests share: the program they compare with, its
outputs, and the files they read."""
import glob
import json
import os
import subprocess
import tempfile

import pytest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "tests", "data")


# The program keeps a store of measured welds under $XDG_DATA_HOME: the
# tests' runs keep theirs apart from the user's and start without one.
os.environ["XDG_DATA_HOME"] = tempfile.mkdtemp(prefix="varmonix-test-data-")


def varmonix_bin():
    return os.environ.get("VARMONIX_BIN") or os.path.join(ROOT, "build", "varmonix")


def sample_files():
    """Every wave-like file the repository ships, good or bad."""
    patterns = ["examples/datalog/*.csv", "tests/data/*.csv", "tests/data/metrics/*.csv",
                "tests/data/bad/*.csv"]
    return sorted(p for pat in patterns for p in glob.glob(os.path.join(ROOT, pat)))


def run_program(args, check_status=None):
    """Runs the program; its stdout as text."""
    proc = subprocess.run([varmonix_bin()] + list(args), capture_output=True, timeout=600)
    if check_status is not None:
        assert proc.returncode == check_status, proc.stderr.decode(errors="replace")
    return proc.stdout.decode("utf-8")


def parse_json_line(line):
    # Whole numbers as floats too: "-0" must stay the negative zero it was.
    return json.loads(line, parse_int=float)


def dump(paths, settings):
    """--dump of each path: one parsed object per file."""
    text = run_program(["--dump", "--settings", settings, *paths])
    lines = text.splitlines()
    assert len(lines) == len(paths)
    return [parse_json_line(line) for line in lines]


@pytest.fixture(scope="session")
def program():
    path = varmonix_bin()
    if not os.access(path, os.X_OK):
        pytest.fail(f"{path} is not built: set VARMONIX_BIN")
    return path


@pytest.fixture
def empty_settings(tmp_path):
    """A settings file with nothing in it: the defaults, for the module and the program alike."""
    path = tmp_path / "Varmonix.ini"
    path.write_bytes(b"")
    return str(path)
