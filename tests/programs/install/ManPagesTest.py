#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual pages of tavo and tavo-editor, English and Russian, list the same
commands and options as the programs' own --help: the page of a command
(".SS NAME") names the options of "tavo NAME --help", the rest of the page
those of "tavo --help"; the editor's page those of "tavo-editor --help".

    ManPagesTest.py MAN_DIR TAVO TAVO_EDITOR
"""
import os
import re
import subprocess
import sys

OPTION = re.compile(r"(?<![\w-])(--?[a-z][a-z-]*)")


def options(text):
    return set(OPTION.findall(text))


def page_parts(path):
    """The options outside any command's subsection, and those of each subsection."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"\\f[BIRP]", "", text).replace("\\-", "-")
    outside, sections, current = [], {}, None
    for line in text.splitlines():
        if line.startswith(".SS "):
            current = line[4:].strip().strip('"')
            sections[current] = []
        elif line.startswith(".SH "):
            current = None
        elif current is None:
            outside.append(line)
        else:
            sections[current].append(line)
    return options("\n".join(outside)), {k: options("\n".join(v)) for k, v in sections.items()}


def help_text(*command):
    done = subprocess.run(list(command), capture_output=True,
                          env=dict(os.environ, QT_QPA_PLATFORM="offscreen"))
    if done.returncode != 0:
        raise SystemExit(f"{' '.join(command)} failed: {done.stderr.decode()}")
    return done.stdout.decode("utf-8")


def main(man_dir, tavo, editor):
    failures = []
    main_help = help_text(tavo, "--help")
    listed = main_help.split("Команды:\n", 1)[1].split("\n\n", 1)[0]
    commands = [line.split()[0] for line in listed.splitlines() if line.strip()]
    if not commands:
        failures.append("tavo --help lists no commands")
    for language in ("", "ru"):
        page = os.path.join(man_dir, language, "tavo.1")
        outside, sections = page_parts(page)
        if outside != options(main_help):
            failures.append(f"{page}: {sorted(outside)}, tavo --help: {sorted(options(main_help))}")
        if sorted(sections) != sorted(commands):
            failures.append(f"{page}: commands {sorted(sections)}, tavo --help: {sorted(commands)}")
        for command in commands:
            wanted = options(help_text(tavo, command, "--help"))
            if sections.get(command) != wanted:
                failures.append(f"{page}, {command}: {sorted(sections.get(command, []))}, "
                                f"--help: {sorted(wanted)}")
        page = os.path.join(man_dir, language, "tavo-editor.1")
        outside, sections = page_parts(page)
        wanted = options(help_text(editor, "--help"))
        if outside != wanted or sections:
            failures.append(f"{page}: {sorted(outside)}, tavo-editor --help: {sorted(wanted)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
