#!/usr/bin/env python3
"""The include-order check, run as the build runs it, on small source trees."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "check_layers.py")
LAYERS = ["common", "wavefile", "settings", "display", "analysis", "store", "session", "app"]

# Files every tree holds: includes that follow the order.
GOOD = {
    "src/common/ascii.h": "#pragma once\n#include <string>\n",
    "src/wavefile/wave_csv.cpp": '#include "common/ascii.h"\n#include "wavefile/wave_csv.h"\n',
    "src/wavefile/wave_csv.h": "#pragma once\n",
    "src/display/loaded_wave.h": '#pragma once\n#include "wavefile/wave_csv.h"\n',
    "src/display/ui/wave_chart.cpp": '#include <QWidget>\n#include "display/loaded_wave.h"\n'
                                     '#include "wave_chart.h"\n',
    "src/display/ui/wave_chart.h": "#pragma once\n",
    "src/analysis/metrics.cpp": '#include "display/loaded_wave.h"\n',
    "src/analysis/ui/metrics_panel.cpp": '#include "display/ui/wave_chart.h"\n',
    "src/app/main.cpp": '#include "analysis/metrics.cpp"\n#include <dlfcn.h>\n#include <queue>\n',
}

# (what, file, text, the line the finding names, words it holds)
WRONG = [
    ("a core layer includes a later one", "src/wavefile/wave_stream.cpp",
     '#include <vector>\n\n#include "display/loaded_wave.h"\n',
     "src/wavefile/wave_stream.cpp:3:", "later layer display"),
    ("a core file includes its own layer's ui", "src/display/readout.cpp",
     '#include "display/ui/wave_chart.h"\n',
     "src/display/readout.cpp:1:", "core code includes no ui code"),
    ("a core file includes an earlier layer's ui", "src/analysis/report.h",
     '#pragma once\n#include "display/ui/wave_chart.h"\n',
     "src/analysis/report.h:2:", "core code includes no ui code"),
    ("a ui folder includes a later layer's ui", "src/common/ui/fonts.cpp",
     '#include "analysis/ui/metrics_panel.h"\n',
     "src/common/ui/fonts.cpp:1:", "later layer analysis"),
    ("a relative include reaches a later layer", "src/wavefile/folder_scan.cpp",
     '#include "../display/loaded_wave.h"\n',
     "src/wavefile/folder_scan.cpp:1:", "later layer display"),
    ("a core file includes Qt", "src/settings/ini_profile.cpp",
     '#include <QString>\n',
     "src/settings/ini_profile.cpp:1:", "includes Qt"),
    ("a core file includes the chart library", "src/display/axes.cpp",
     '#  include <qcustomplot.h>\n',
     "src/display/axes.cpp:1:", "includes Qt"),
    ("a window entry not named as ui code", "src/app/window_entry.cpp",
     '#include "app/ui/startup.h"\n',
     "src/app/window_entry.cpp:1:", "core code includes no ui code"),
]


def make_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run(root, extra=()):
    return subprocess.run([sys.executable, CHECKER, "--src", os.path.join(root, "src"),
                           "--layers", *LAYERS, *extra], capture_output=True, text=True)


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_in_order_passes(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, GOOD)
            r = run(root)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            self.assertEqual(r.stdout, "")

    def test_a_wrong_way_include_fails_naming_file_line_and_rule(self):
        for what, rel, text, line, words in WRONG:
            with self.subTest(what), tempfile.TemporaryDirectory() as root:
                make_tree(root, {**GOOD, rel: text})
                r = run(root)
                self.assertEqual(r.returncode, 1, r.stdout + r.stderr)
                findings = r.stdout.splitlines()
                self.assertEqual(len(findings), 1, r.stdout)
                self.assertTrue(findings[0].startswith(line + " error:"), findings[0])
                self.assertIn(words, findings[0])

    def test_the_window_entry_named_as_ui_code_may_include_windows(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**GOOD, "src/app/window_entry.cpp": '#include "app/ui/startup.h"\n'})
            r = run(root, ["--ui-file", "src/app/window_entry.cpp"])
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_every_finding_is_listed(self):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, {**GOOD, "src/common/text_table.cpp":
                             '#include "wavefile/wave_csv.h"\n#include "app/main.h"\n'})
            r = run(root)
            self.assertEqual(r.returncode, 1)
            self.assertEqual([f.split(" error:")[0] for f in r.stdout.splitlines()],
                             ["src/common/text_table.cpp:1:", "src/common/text_table.cpp:2:"])

    def test_a_missing_source_folder_is_a_usage_error(self):
        with tempfile.TemporaryDirectory() as root:
            r = run(root)
            self.assertEqual(r.returncode, 2)


if __name__ == "__main__":
    unittest.main()
