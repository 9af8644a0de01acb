#!/usr/bin/env python3
"""Prints the benchmark figures against their targets.

Takes Google Benchmark JSON files (medians of repetitions), the whole-process
timings of bench_process.py and the recorded-output check of bench_golden.py.
Wall-clock figures on a shared machine depend on what else runs: the load
average is printed with them, and CPU time beside wall time where there is one.
"""
import json
import re
import sys

runs = {}
processes = {}
golden = None
soaks = []
load = []
pandas_missing = False
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    if "benchmarks" in data:
        for b in data["benchmarks"]:
            if b.get("aggregate_name", "median") == "median":
                runs[re.sub(r"_median$", "", b["name"])] = b
    if "processes" in data:
        processes.update(data["processes"])
        load += [data["load_before"][0], data["load_after"][0]]
        pandas_missing = data.get("pandas_missing", False)
    if "golden" in data:
        golden = data["golden"]
    if "soak" in data:
        soaks.append(data["soak"])
    load += data.get("load_at", [])


def find(pattern):
    for name, b in runs.items():
        if re.search(pattern, name):
            return b
    return None


def ms(b, key="real_time"):
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
    return b[key] * scale


rows = []


def row(name, got, target, ok):
    rows.append((name, got, target, "ok" if ok else "NO"))


def note(name, got, target="", status="--"):
    rows.append((name, got, target, status))


b = find(r"BM_ConvertBlockComma")
if b:
    gbs = b["bytes_per_second"] / 1e9
    row("conversion of plain decimal lines in memory, 1 thread", f"{gbs:.2f} GB/s", ">= 1 GB/s",
        gbs >= 1)
comma, semi = find(r"BM_StreamComma"), find(r"BM_StreamSemicolon")
if comma:
    gbs = comma["bytes_per_second"] / 1e9
    row("streamed read of the 1,000,000-line file (comma)", f"{gbs:.2f} GB/s", ">= 1 GB/s",
        gbs >= 1)
if comma and semi:
    ratio = semi["bytes_per_second"] / comma["bytes_per_second"]
    row("semicolon variant against comma", f"{ratio * 100:.0f} %", ">= 90 %", ratio >= 0.9)

# Time and peak memory targets: those of the batch modes streaming through a
# file on both cores (memory at most 40 MB whatever the file's length).
for key, label, most_ms in [
        ("dump_summary_million", "varmonix --dump --summary, 1,000,000 lines", 60),
        ("metrics_million", "varmonix --metrics, 1,000,000 lines", 25),
        ("metrics_shift", "varmonix --metrics, 10,000,000 lines", 200)]:
    p = processes.get(key)
    if p:
        cpu = p["user_ms"] + p["sys_ms"]
        row(label + " (process)", f"{p['wall_ms']:.0f} ms (cpu {cpu:.0f})", f"<= {most_ms} ms",
            p["ok"] and p["wall_ms"] <= most_ms)
        if key.startswith("metrics"):
            row("  its peak resident memory", f"{p['max_rss_mb']:.0f} MB", "<= 40 MB",
                p["max_rss_mb"] <= 40)
        else:
            note("  its peak resident memory", f"{p['max_rss_mb']:.0f} MB")

for pattern, label in [(r"BM_OpenMillionLineFileFresh",
                        "opening the 1,000,000-line file to the drawn frame, first"),
                       (r"BM_OpenMillionLineFile$", "  the same file opened again")]:
    b = find(pattern)
    if b:
        row(label, f"{ms(b):.0f} ms (cpu {ms(b, 'cpu_time'):.0f})", "<= 60 ms", ms(b) <= 60)
b = find(r"BM_OpenMillionLineFileFresh")
if b and "rss_MB" in b:
    row("resident memory with the file shown", f"{b['rss_MB']:.0f} MB", "<= 120 MB",
        b["rss_MB"] <= 120)
b = find(r"BM_ReplotAt1600x1000")
if b:
    row("replot of the million-line weld, window at 1600 x 1000", f"{ms(b):.1f} ms",
        "<= 16 ms", ms(b) <= 16)
b = find(r"BM_OpenTenMillionLineFileFresh")
if b:
    row("opening the 10,000,000-line file to the drawn frame, first",
        f"{ms(b):.0f} ms (cpu {ms(b, 'cpu_time'):.0f})", "<= 600 ms", ms(b) <= 600)
    if "rss_MB" in b:
        row("  resident memory with it shown", f"{b['rss_MB']:.0f} MB", "<= 500 MB",
            b["rss_MB"] <= 500)
for pattern, label in [(r"BM_ReplotShiftWhole", "  a frame of it: the whole shift"),
                       (r"BM_ReplotShiftTenMinutes", "  ten minutes of it"),
                       (r"BM_PanShiftTenMinutes", "  the ten minutes panned by a tenth")]:
    b = find(pattern)
    if b:
        row(label, f"{ms(b):.1f} ms", "<= 16 ms", ms(b) <= 16)

p = processes.get("metrics_batch")
if p:
    cores = (p["user_ms"] + p["sys_ms"]) / p["wall_ms"]
    row("varmonix --metrics, 10,000 welds of 6,000 lines (process)",
        f"{p['wall_ms'] / 1000:.2f} s", "< 0.7 s", p["ok"] and p["wall_ms"] < 700)
    note("  cores busy, peak resident memory", f"{cores:.2f}, {p['max_rss_mb']:.0f} MB", "2 cores")
    row("  records in the order of the file list", "yes" if p.get("in_order") else "no", "yes",
        p.get("in_order"))

b = find(r"BM_Replot33Series")
if b:
    row("replot with 33 series of 100,000 points", f"{ms(b):.1f} ms", "<= 16 ms", ms(b) <= 16)

pd, beside = processes.get("pandas_describe_million"), processes.get("dump_summary_beside_pandas")
if pd and beside:
    ratio = pd["wall_ms"] / beside["wall_ms"]
    row("--dump --summary against pandas read_csv().describe()",
        f"{ratio:.0f}x ({pd['wall_ms']:.0f} / {beside['wall_ms']:.0f} ms)", ">= 40x", ratio >= 40)
elif pandas_missing:
    note("--dump --summary against pandas read_csv().describe()",
         "skipped: no pandas", ">= 40x", "--")

b = find(r"BM_ScanFolder")
if b:
    fps = b["items_per_second"]
    row("folder scan of 10,000 wave files", f"{fps:,.0f} files/s", ">= 50,000 files/s",
        fps >= 50000)
b = find(r"BM_ReadoutHintThreeTraces")
if b:
    us = ms(b) * 1000
    row("read-out lookup, three traces, one mouse position", f"{us:.2f} us", "<= 10 us", us <= 10)
b = find(r"BM_OverlayBuildTenFiles")
if b:
    row("overlay build of ten files of 100,000 lines", f"{ms(b):.0f} ms", "<= 1000 ms",
        ms(b) <= 1000)
plain, judged = find(r"BM_MetricsJsonInProcess"), find(r"BM_MetricsJsonWithReference")
if plain and judged:
    more = (ms(judged) / ms(plain) - 1) * 100
    row("--metrics of 10,000 welds judged against a reference (in process)",
        f"{ms(judged):.0f} ms, {more:+.0f} %", "< +10 % over measuring alone", more < 10)
b = find(r"BM_MetricsProcess")
if b:
    row("varmonix --metrics, 10,000 welds (in-bench process)", f"{ms(b) / 1000:.2f} s", "< 4 s",
        ms(b) < 4000)
for name, what in ((r"BM_RenderPngProcess", "PNG"), (r"BM_RenderPdfProcess", "PDF")):
    b = find(name)
    if b:
        row(f"varmonix --render of a 1,000,000-line file ({what})", f"{ms(b) / 1000:.2f} s",
            "< 4 s", ms(b) < 4000)
without, stored = find(r"BM_MetricsUnchangedWithoutStore"), find(r"BM_MetricsUnchangedFromStore")
if without and stored:
    row("--metrics of 10,000 unchanged welds from the store", f"{ms(stored):.0f} ms",
        f"< {ms(without):.0f} ms (measuring)", ms(stored) < ms(without))
b = find(r"BM_OverviewReopenStored")
if b:
    row("stored rows of a folder of 100,000 welds read and checked", f"{ms(b):.0f} ms",
        "<= 1000 ms", ms(b) <= 1000)
b = find(r"BM_OverviewFillFromStore")
if b:
    row("overview fill of 100,000 unchanged welds from the store", f"{ms(b):.0f} ms",
        "<= 1000 ms", ms(b) <= 1000)
b = find(r"BM_ThousandWeldsArrive")
if b:
    stall = b.get("longest_stall_ms", 0)
    row("window following its folder: longest stall while 1,000 welds arrive",
        f"{stall:.0f} ms", "<= 50 ms", stall <= 50)
    note("  until all 1,000 are in the file list (settle 200 ms)", f"{ms(b):.0f} ms")
b = find(r"BM_WatchCloseToRecord")
if b:
    row("varmonix --watch: a weld's close to its record (inotify)", f"{ms(b):.1f} ms",
        "< 100 ms", ms(b) < 100)
b = find(r"BM_WatchThousandFilesDropped")
if b:
    note("varmonix --watch: 1,000 welds dropped at once, to the last record",
         f"{ms(b) / 1000:.2f} s")
b = find(r"BM_OverviewModelFill10000")
if b:
    row("overview model fill, 10,000 rows (sorted, with view)", f"{ms(b):.1f} ms", "<= 100 ms",
        ms(b) <= 100)
b = find(r"BM_OverviewFill10000Welds")
if b:
    row("folder overview of 10,000 welds of 6,000 lines", f"{ms(b) / 1000:.2f} s", "< 0.8 s",
        ms(b) < 800)

for soak in sorted(soaks, key=lambda s: s["prefill"]):
    where = f"{soak['prefill']:,} welds there" if soak["prefill"] else "an empty folder"
    once = soak["recorded"] - soak["twice"]
    row(f"--watch, {soak['rate']:g} welds/s for {soak['seconds']:g} s into {where}: each once",
        f"{once:,} of {soak['written']:,}", "all", once == soak["written"] and not soak["never"])
    grown = soak["rss_mb_last"] - soak["rss_mb_first"]
    memory = f"{soak['rss_mb_first']:.1f} -> {soak['rss_mb_last']:.1f} MB"
    if soak["prefill"] >= soak["written"]:
        # A folder about as full at the end as at the start: nothing may grow.
        row("  its resident memory, first and last reading", memory, "flat (+ <= 2 MB)",
            grown <= 2)
    else:
        # The listing of a folder that fills up grows with it.
        per_weld = grown * 1024 / max(soak["written"], 1)
        note("  its resident memory, first and last reading",
             f"{memory}, {per_weld:.2f} KB a weld")
    note("  its CPU share, first and last 10 s",
         f"{soak['cpu_share_first'] * 100:.0f} % -> {soak['cpu_share_last'] * 100:.0f} %")

if golden is not None:
    same = [name for name, ok in golden.items() if ok]
    row("--dump outputs equal to the recorded ones", f"{len(same)} of {len(golden)} cases",
        "all", len(same) == len(golden))

if load:
    note("load average (1 min) while measured", " / ".join(f"{x:.1f}" for x in load),
         "2 cores")

width = max(len(r[0]) for r in rows) if rows else 10
print(f"| {'figure':<{width}} | {'measured':>24} | {'target':>17} |    |")
print(f"|{'-' * (width + 2)}|{'-' * 26}|{'-' * 19}|----|")
for name, got, target, status in rows:
    print(f"| {name:<{width}} | {got:>24} | {target:>17} | {status:<2} |")
