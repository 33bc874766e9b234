#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""tools/add-spdx and tools/check-spdx on a small folder of files of every kind:
the check lists the sources without the licence line, the tool puts it first in
each file's own comment syntax (after a "#!" line or an XML declaration), leaves
data files alone, and a second run changes nothing.

    SpdxTest.py SOURCE_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys

LINE = "SPDX-License-Identifier: GPL-3.0-or-later"

# name: (content before, content expected after; None when left as it is)
CASES = {
    "src/a.cpp": ("#include \"a.h\"\n", f"// {LINE}\n#include \"a.h\"\n"),
    "src/a.h": ("#pragma once", f"// {LINE}\n#pragma once"),
    "src/Config.h.in": ("#define X \"@X@\"\n", f"// {LINE}\n#define X \"@X@\"\n"),
    "src/CMakeLists.txt": ("add_library(a a.cpp)\n", f"# {LINE}\nadd_library(a a.cpp)\n"),
    "cmake/Helpers.cmake": ("\n", f"# {LINE}\n\n"),
    "tools/run": ("#!/usr/bin/env bash\necho\n", f"#!/usr/bin/env bash\n# {LINE}\necho\n"),
    "tools/gen.py": ("#!/usr/bin/env python3\n", f"#!/usr/bin/env python3\n# {LINE}\n"),
    "res/page.xsl": ("<?xml version=\"1.0\"?>\r\n<x/>\r\n",
                     f"<?xml version=\"1.0\"?>\r\n<!-- {LINE} -->\r\n<x/>\r\n"),
    "docs/index.html": ("<!DOCTYPE html>\n<html></html>\n",
                        f"<!DOCTYPE html>\n<!-- {LINE} -->\n<html></html>\n"),
    "docs/style.css": ("body {}\n", f"/* {LINE} */\nbody {{}}\n"),
    # Already carrying the line: untouched.
    "src/b.cpp": (f"// {LINE}\nint b;\n", None),
    # Only naming it in a text is not carrying it.
    "tools/tell": (f"#!/bin/sh\n# adds {LINE}\n", f"#!/bin/sh\n# {LINE}\n# adds {LINE}\n"),
    # Data, not sources: untouched.
    "tests/data/notes.txt": ("text\n", None),
    "tests/data/script.pas": ("begin end.\n", None),
    "tools/README": ("no script\n", None),
    "fuzz/corpus/qz2/0a1b": ("#!/bin/sh\n", None),
}


def run(tool, folder):
    return subprocess.run([tool, folder], capture_output=True, text=True)


def main(source_dir, work_dir):
    folder = os.path.join(work_dir, "spdx-fixture")
    shutil.rmtree(folder, ignore_errors=True)
    for name, (before, _) in CASES.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", newline="") as f:
            f.write(before)
    add = os.path.join(source_dir, "tools", "add-spdx")
    check = os.path.join(source_dir, "tools", "check-spdx")
    failures = []

    checked = run(check, folder)
    listed = sorted(l.split(": ", 1)[1] for l in checked.stdout.splitlines())
    wanted = sorted(n for n, (_, after) in CASES.items() if after is not None)
    if checked.returncode != 1 or listed != wanted:
        failures.append(f"check before: exit {checked.returncode}, listed {listed}, wanted {wanted}")

    for attempt in ("first", "second"):
        added = run(add, folder)
        if added.returncode != 0:
            failures.append(f"add-spdx {attempt} run failed: {added.stderr}")
        for name, (before, after) in CASES.items():
            with open(os.path.join(folder, name), newline="") as f:
                content = f.read()
            expected = before if after is None else after
            if content != expected:
                failures.append(f"{attempt} run, {name}: {content!r}, wanted {expected!r}")

    checked = run(check, folder)
    if checked.returncode != 0 or checked.stdout:
        failures.append(f"check after: exit {checked.returncode}, {checked.stdout}")

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
