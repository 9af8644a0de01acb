#!/usr/bin/env python3
"""Times the Python module on data it makes itself, against what an analyst
would do without it and against the program.

    python_bench.py BUILD_DIR [--repetitions N] [--json OUT.json]

- varmonix.read(...).to_pandas() of a 1,000,000-line wave file against
  pandas.read_csv(..., encoding="cp932") of it, alternately in this process
  (target: at least 20 times faster);
- varmonix.metrics_many(varmonix.wave_files(folder)) over 10,000 welds of
  6,000 lines against `varmonix --metrics` of the folder as a process.

The welds are those of scripts/bench_process.py. Medians of wall-clock
times; the machine's load average is printed with them.
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "scripts"))
import bench_process  # noqa: E402  (the welds the process benchmark uses)


def timed(f):
    start = time.perf_counter()
    result = f()
    return (time.perf_counter() - start) * 1000, result


def median_ms(runs):
    return round(statistics.median(runs), 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--repetitions", type=int, default=5)
    parser.add_argument("--json")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    sys.path.insert(0, os.path.join(build, "python"))
    import numpy
    import pandas
    import varmonix

    program = os.path.join(build, "varmonix")
    reps = args.repetitions
    result = {"load_before": os.getloadavg()[0]}
    work = tempfile.mkdtemp(prefix="vx-python-bench-")
    try:
        # Made by a child, as the process benchmark makes them.
        subprocess.run([sys.executable, bench_process.__file__, "--make-data", work], check=True)
        big = os.path.join(work, "million.csv")
        folder = os.path.join(work, "datalog")
        settings = os.path.join(work, "Varmonix.ini")
        open(settings, "w").close()  # the defaults, for the module and the program

        ours, theirs = [], []
        timed(lambda: varmonix.read(big, settings).to_pandas())  # warm: page cache, imports
        timed(lambda: pandas.read_csv(big, encoding="cp932"))
        for _ in range(reps):
            ms, frame = timed(lambda: varmonix.read(big, settings).to_pandas())
            ours.append(ms)
            ms, other = timed(lambda: pandas.read_csv(big, encoding="cp932"))
            theirs.append(ms)
        assert frame.shape == (1000000, 3) and other.shape == (1000000, 4)
        # pandas' default float parser may be an ulp off: equal to that.
        assert numpy.allclose(frame.to_numpy(), other.iloc[:, 1:].to_numpy(), rtol=1e-12, atol=0)
        result["read_to_pandas_ms"] = median_ms(ours)
        result["pandas_read_csv_ms"] = median_ms(theirs)
        result["read_ratio"] = round(result["pandas_read_csv_ms"] / result["read_to_pandas_ms"], 1)

        command = [program, "--metrics", "--no-store", "--settings", settings, folder]
        many, process = [], []
        subprocess.run(command, stdout=subprocess.DEVNULL, check=True)  # warm
        for _ in range(max(3, reps // 2)):
            ms, records = timed(lambda: varmonix.metrics_many(varmonix.wave_files(folder, settings),
                                                              settings))
            many.append(ms)
            ms, out = timed(lambda: subprocess.run(command, capture_output=True, check=True).stdout)
            process.append(ms)
        assert records == [json.loads(line) for line in out.decode().splitlines()]
        result["welds"] = len(records)
        result["metrics_many_ms"] = median_ms(many)
        result["metrics_command_ms"] = median_ms(process)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    result["load_after"] = os.getloadavg()[0]

    print("%-48s %10s" % ("Python module", "median"))
    print("%-48s %8.1f ms" % ("varmonix.read().to_pandas(), 1,000,000 lines", result["read_to_pandas_ms"]))
    print("%-48s %8.1f ms" % ("pandas.read_csv(encoding='cp932'), same file", result["pandas_read_csv_ms"]))
    print("%-48s %8.1f x   (target >= 20)" % ("  ratio", result["read_ratio"]))
    print("%-48s %8.1f ms" % ("metrics_many(wave_files()), %d welds" % result["welds"],
                              result["metrics_many_ms"]))
    print("%-48s %8.1f ms" % ("varmonix --metrics FOLDER, as a process", result["metrics_command_ms"]))
    print("load average %.1f before, %.1f after" % (result["load_before"], result["load_after"]))
    if args.json:
        with open(args.json, "w") as f:
            json.dump(result, f, indent=1)


if __name__ == "__main__":
    main()
