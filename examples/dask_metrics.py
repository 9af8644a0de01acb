#!/usr/bin/env python3
"""Measures data-log folders on a Dask cluster and writes the records as CSV.

    dask_metrics.py [--scheduler ADDRESS | --workers N] [--settings INI]
                    [-o OUT.csv] FOLDER_OR_GLOB...

Each argument is a data-log folder, a wave file, or a glob of them
("plant/*/2024-*"; quote it so that the shell leaves it alone). The folders'
wave files are listed here in the order of the viewer's file list, each file
is measured by a worker with varmonix.metrics, and the records, gathered in
that order into a pandas DataFrame of the CSV columns, are written as the CSV
of `varmonix --metrics --format csv` over the same folders: the same columns,
rows and cell texts.

Without --scheduler a LocalCluster of N worker processes (default: one per
core) runs on this machine. With --scheduler ADDRESS (tcp://host:8786) the
cluster's workers must import varmonix and see the files, and a settings
file, at the same paths.
"""
import argparse
import decimal
import glob
import os
import sys
import tempfile

import pandas as pd
from dask.distributed import Client, LocalCluster

import varmonix


def expand(arguments, settings):
    """The files the arguments stand for, in order."""
    files = []
    for arg in arguments:
        matches = sorted(glob.glob(arg)) if glob.has_magic(arg) else [arg]
        if not matches:
            sys.exit(f"dask_metrics: {arg}: no such file or folder")
        for path in matches:
            files.extend(varmonix.wave_files(path, settings) if os.path.isdir(path) else [path])
    return files


def flatten(record):
    """The record's fields under the CSV column names ("current.mean")."""
    row = []
    for column in varmonix.CSV_COLUMNS:
        value = record
        for key in column.split("."):
            value = value.get(key) if isinstance(value, dict) else None
        row.append(value)
    return row


def number_text(x):
    """A number as the program writes it: the shortest digits that read back
    as x, fixed or with an exponent, whichever is shorter ("18.2", "1e+07")."""
    if isinstance(x, int):
        return str(x)
    if x == 0:
        return "-0" if str(x).startswith("-") else "0"
    sign, digits, exp = decimal.Decimal(repr(x)).normalize().as_tuple()
    d = "".join(map(str, digits))
    n = len(d)
    if exp >= 0:
        fixed = d + "0" * exp
    elif -exp < n:
        fixed = d[: n + exp] + "." + d[n + exp:]
    else:
        fixed = "0." + "0" * (-exp - n) + d
    e = n - 1 + exp
    sci = d[0] + ("." + d[1:] if n > 1 else "") + ("e+" if e >= 0 else "e-") + "%02d" % abs(e)
    return ("-" if sign else "") + (fixed if len(fixed) <= len(sci) else sci)


def cell_text(value):
    if value is None:
        return ""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, (int, float)):
        return number_text(value)
    if isinstance(value, list):
        value = " ".join(value)
    if any(c in value for c in ',"\r\n'):
        return '"' + value.replace('"', '""') + '"'
    return value


def csv_text(frame):
    lines = [",".join(frame.columns)]
    lines += [",".join(cell_text(v) for v in row) for row in frame.itertuples(index=False)]
    return "".join(line + "\n" for line in lines)


def write_replacing(path, text):
    """Written beside the target and renamed over it: a reader never sees half a file."""
    folder = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(dir=folder, prefix=".dask_metrics.")
    try:
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(tmp, 0o666 & ~umask)  # as a file opened for writing would be
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def measure(client, files, settings):
    """The records of the files as a DataFrame, one row per file, in order."""
    futures = client.map(varmonix.metrics, files, settings=settings)
    records = client.gather(futures)
    # object columns keep whole numbers whole and missing figures None.
    return pd.DataFrame([flatten(r) for r in records], columns=list(varmonix.CSV_COLUMNS),
                        dtype=object)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("paths", nargs="+", metavar="FOLDER_OR_GLOB")
    parser.add_argument("--scheduler", metavar="ADDRESS", help="a running scheduler to use")
    parser.add_argument("--workers", type=int, default=os.cpu_count(),
                        help="worker processes of the local cluster (default: one per core)")
    parser.add_argument("--settings", metavar="INI", help="the Varmonix.ini to measure with")
    parser.add_argument("-o", "--output", metavar="OUT.csv", help="default: standard output")
    args = parser.parse_args(argv)
    settings = os.path.abspath(args.settings) if args.settings else None

    files = expand(args.paths, settings)
    if args.scheduler:
        with Client(args.scheduler) as client:
            frame = measure(client, files, settings)
    else:
        # Loopback only, and no dashboard: a batch job needs neither.
        with LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                          host="127.0.0.1", dashboard_address=None) as cluster, \
                Client(cluster) as client:
            frame = measure(client, files, settings)

    text = csv_text(frame)
    if args.output:
        write_replacing(args.output, text)
    else:
        sys.stdout.write(text)
    unreadable = int((frame["readable"] == False).sum())  # noqa: E712 (object column)
    if unreadable:
        print(f"dask_metrics: {unreadable} of {len(frame)} files could not be read", file=sys.stderr)
    return 1 if unreadable else 0


if __name__ == "__main__":
    sys.exit(main())
