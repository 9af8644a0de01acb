#!/usr/bin/env python3
"""Follows a folder that keeps receiving welds, as a line's data system runs
`varmonix --watch`, and says whether the watch keeps up with it.

    bench_soak.py VARMONIX OUT.json [--seconds S] [--rate N] [--lines L]
                  [--prefill K]

A child writes N welds a second (each L lines, written, then closed) into a
fresh folder for S seconds while `varmonix --watch --no-store` follows it.
Every 10 s the watch's resident memory (VmRSS) and CPU time are read from
/proc. At the end every record is matched to its file: each weld must be
measured exactly once. --prefill starts the folder with K welds already
there (what an hour of welds leaves behind), to see the watch at the end of
a long run without waiting for it.

OUT.json holds the welds written and recorded, the welds recorded twice or
never, and the memory and CPU share of the first and the last interval of
the run (after a warm-up of 20 s, or a tenth of the run when that is less).
"""
import argparse
import json
import math
import os
import subprocess
import sys
import tempfile
import threading
import time

HEADER = "時間[msec],電流実測値[A],電圧実測値[V],送給実測値[m/min]".encode("cp932") + b"\r\n"


def weld(lines, phase):
    out = [HEADER]
    for i in range(lines):
        r = math.sin(i * 0.7 + phase)
        out.append(b"%d,%.1f,%.2f,%.2f\r\n" % (i * 10, 220.0 + 12.0 * r, 24.5 + 1.5 * r, 8.0 + 0.1 * r))
    return b"".join(out)


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def cpu_s(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("varmonix")
    parser.add_argument("out")
    parser.add_argument("--seconds", type=float, default=3600)
    parser.add_argument("--rate", type=float, default=10)
    parser.add_argument("--lines", type=int, default=200)
    parser.add_argument("--prefill", type=int, default=0)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="vx-soak-")
    folder = os.path.join(work, "cell")
    os.mkdir(folder)
    settings = os.path.join(work, "Varmonix.ini")
    open(settings, "w").close()
    bodies = [weld(args.lines, k * 0.1) for k in range(16)]
    old = time.time() - 3600  # long complete: --new-only leaves them out
    for k in range(args.prefill):
        path = os.path.join(folder, "p%07d.csv" % k)
        with open(path, "wb") as f:
            f.write(bodies[k % 16])
        os.utime(path, (old, old))

    watch = subprocess.Popen(
        [args.varmonix, "--watch", "--new-only", "--no-store", "--settings", settings, folder],
        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    seen = {}
    lock = threading.Lock()

    def read_records():
        for line in watch.stdout:
            path = json.loads(line).get("path")
            with lock:
                seen[path] = seen.get(path, 0) + 1

    reader = threading.Thread(target=read_records, daemon=True)
    reader.start()
    time.sleep(1.0)  # listed and watching

    written = []
    samples = []  # (seconds since start, RSS kB, CPU s)
    start = time.monotonic()
    next_sample = start
    k = 0
    while True:
        now = time.monotonic()
        if now >= next_sample:
            samples.append((now - start, rss_kb(watch.pid), cpu_s(watch.pid)))
            next_sample += 10
        if now - start >= args.seconds:
            break
        due = start + k / args.rate
        if now < due:
            time.sleep(min(due - now, max(0.0, next_sample - now)))
            continue
        path = os.path.join(folder, "%07d.csv" % k)
        with open(path, "wb") as f:
            f.write(bodies[k % 16])
        written.append(path)
        k += 1
    # The last welds' records, then the end.
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        with lock:
            if all(p in seen for p in written):
                break
        time.sleep(0.1)
    samples.append((time.monotonic() - start, rss_kb(watch.pid), cpu_s(watch.pid)))
    watch.terminate()
    watch.wait()
    reader.join(5)

    warm = min(20.0, args.seconds / 10)
    after = [s for s in samples if s[0] >= warm] or samples
    first, last = after[0], after[-1]
    # CPU share of the first and the last whole 10 s between readings (the
    # reading at the end may follow the one before closely).
    whole = after[:-1] if len(after) > 2 else after
    def share(a, b):
        return (b[2] - a[2]) / (b[0] - a[0]) if b[0] > a[0] else 0.0
    result = {
        "seconds": args.seconds,
        "rate": args.rate,
        "prefill": args.prefill,
        "written": len(written),
        "recorded": sum(1 for p in written if p in seen),
        "twice": sum(1 for p in written if seen.get(p, 0) > 1),
        "never": sum(1 for p in written if p not in seen),
        "other": sum(1 for p in seen if p not in set(written)),
        "rss_mb_first": first[1] / 1024,
        "rss_mb_last": last[1] / 1024,
        "rss_mb_max": max(s[1] for s in after) / 1024,
        "cpu_share_first": share(whole[0], whole[1]) if len(whole) > 1 else 0.0,
        "cpu_share_last": share(whole[-2], whole[-1]) if len(whole) > 1 else 0.0,
        "samples": samples,
    }
    with open(args.out, "w") as f:
        json.dump({"soak": result}, f)
    subprocess.run(["rm", "-rf", work])
    return 0 if result["never"] == 0 and result["twice"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
