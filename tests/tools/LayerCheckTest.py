#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check (tools/check-layers) on a small project made with the
program's target helpers: clean, it passes; with links upwards, it fails and
names each of them; a tag that is no layer stops the configuration.

    LayerCheckTest.py CMAKE SOURCE_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import unittest

CMAKE, SOURCE_DIR, WORK_DIR = sys.argv[1:4]
FIXTURE = os.path.join(SOURCE_DIR, "tests", "tools", "layer-fixture")
CHECK = os.path.join(SOURCE_DIR, "tools", "check-layers")


def configure(name, *options):
    """Configures the fixture into WORK_DIR/name; the finished process."""
    build = os.path.join(WORK_DIR, name)
    shutil.rmtree(build, ignore_errors=True)
    return subprocess.run(
        [CMAKE, "-S", FIXTURE, "-B", build, "-DTAVO_SOURCE_DIR=" + SOURCE_DIR] + list(options),
        capture_output=True, text=True), build


def check(build):
    return subprocess.run([sys.executable, CHECK, os.path.join(build, "module-map.txt")],
                          capture_output=True, text=True)


class LayerCheckTest(unittest.TestCase):
    def test_downward_links_pass(self):
        configured, build = configure("clean")
        self.assertEqual(configured.returncode, 0, configured.stderr)
        result = check(build)
        self.assertEqual(result.returncode, 0, result.stdout)
        self.assertIn("layer check: 4 targets, none links a higher layer", result.stdout)

    def test_each_upward_link_and_untagged_library_fails(self):
        configured, build = configure("faults", "-DFAULTS=ON")
        self.assertEqual(configured.returncode, 0, configured.stderr)
        result = check(build)
        self.assertEqual(result.returncode, 1, result.stdout)
        faults = result.stdout.splitlines()[:-1]
        self.assertEqual(sorted(faults), sorted([
            "model (src, layer model) links window of the higher layer ui",
            # Without a tag a library is of the lowest layer.
            "untagged (src, layer foundation) links model of the higher layer model",
            "qtModel (src, layer model) links Qt6::Widgets of the higher layer ui",
            "raw (src): no layer; make it with tavo_add_library or tavo_add_ui_library, "
            "or tag it with tavo_set_layer",
        ]))
        self.assertTrue(result.stdout.splitlines()[-1].startswith("4 layer fault(s)"))

    def test_unknown_layer_stops_the_configuration(self):
        configured, _ = configure("unknown", "-DUNKNOWN_LAYER=ON")
        self.assertNotEqual(configured.returncode, 0)
        self.assertIn("misnamed: unknown layer 'windows'", configured.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
