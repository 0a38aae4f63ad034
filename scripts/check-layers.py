#!/usr/bin/env python3
"""Fails on an include that runs up the library stack.

Each library is one folder (tree); the table below lists them lowest first, as src/CMakeLists.txt
and editions/CMakeLists.txt build them. A source may include headers of its own library and of
libraries listed before it. Libraries of the same rank are peers: neither includes the other.
Every folder under src/ and editions/ must belong to a library, so a new folder cannot slip past.

Usage: check-layers.py [repository root]   (default: the folder above this script)
"""

import os
import re
import sys

# (rank, library, folders relative to the repository root). Keep in step with the CMake files
# and the layer table in docs/ARCHITECTURE.md.
LIBRARIES = [
    (0, "cm_at", ["src/AT_Sublayer"]),
    (1, "cm_platform", ["src/Platform"]),
    (2, "cm_sysutil", ["src/SystemUtility"]),
    (3, "cm_core", ["src/Core"]),
    (4, "cm_widgets", ["src/GUIUtility"]),
    (5, "cm_plugins", ["src/Plugins"]),
    (6, "cm_gui", ["src/Shell"]),
    (7, "cm_modules", ["src/Module"]),
    (8, "cm_mainwindow", ["src/MainController"]),
    (8, "cm_zelmora", ["editions/c"]),
]

# Files that CMake builds into a library other than their folder's (none: keep it so). A file
# named here counts as part of the library given.
PLACED_ELSEWHERE = {}

# The folders holding libraries; each of their subfolders must be one in the table.
LIBRARY_PARENTS = ["src", "editions"]

# Where the build looks for quoted includes besides the including file's folder.
INCLUDE_ROOTS = ["src", "."]

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def rank_of(library):
    return next(rank for rank, name, _ in LIBRARIES if name == library)


def library_of(path):
    """The library a repository-relative path belongs to, or None."""
    if path in PLACED_ELSEWHERE:
        return PLACED_ELSEWHERE[path]
    for _, name, folders in LIBRARIES:
        for folder in folders:
            if path.startswith(folder + "/"):
                return name
    return None


def resolve(root, including, target):
    """The repository-relative path a quoted include names, or None when it is not ours."""
    candidates = [os.path.join(os.path.dirname(including), target)]
    candidates += [os.path.join(base, target) for base in INCLUDE_ROOTS]
    for candidate in candidates:
        relative = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, relative)):
            return relative.replace(os.sep, "/")
    return None


def unmapped_folders(root):
    problems = []
    for parent in LIBRARY_PARENTS:
        base = os.path.join(root, parent)
        if not os.path.isdir(base):
            continue
        for entry in sorted(os.listdir(base)):
            folder = parent + "/" + entry
            if not os.path.isdir(os.path.join(root, folder)):
                continue
            mapped = any(f == folder or f.startswith(folder + "/")
                         for _, _, folders in LIBRARIES for f in folders)
            if not mapped:
                problems.append(f"{folder}: folder belongs to no library in {os.path.basename(__file__)}")
    return problems


def sources(root):
    for _, _, folders in LIBRARIES:
        for folder in folders:
            for directory, _, files in os.walk(os.path.join(root, folder)):
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")


def check(root):
    """Every problem found, as 'file:line: text' strings."""
    problems = unmapped_folders(root)
    for path in sources(root):
        own = library_of(path)
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, start=1):
                match = INCLUDE_LINE.match(line)
                if not match:
                    continue
                target = resolve(root, path, match.group(1))
                if target is None:
                    continue
                other = library_of(target)
                if other is None:
                    problems.append(f"{path}:{number}: {own} includes {target}, which belongs to no library")
                elif other != own and rank_of(other) >= rank_of(own):
                    kind = "a peer" if rank_of(other) == rank_of(own) else "a library above it"
                    problems.append(f"{path}:{number}: {own} includes {target} of {other}, {kind}")
    return problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    problems = check(os.path.abspath(root))
    for problem in problems:
        print(problem, file=sys.stderr)
    if problems:
        print(f"{len(problems)} include(s) against the library order", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
