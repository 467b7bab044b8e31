#!/usr/bin/env python3
"""Draws how the engine's source folders depend on one another.

Every #include "folder/name.h" in ftpcore/src is one arrow from the folder
of the including file to the folder of the header. The folders are kept in
layers, lowest first; an arrow may only point to a lower layer. An arrow to
the same layer or up is printed as a violation, and --check turns any
violation (or a folder the layers do not name) into exit status 1.

    ftpcore_folders.py [--check] [--dot] [--files] [SOURCE_ROOT]

SOURCE_ROOT defaults to ftpcore/src beside this script's repository.
"""

import argparse
import collections
import os
import re
import sys

# The layers, lowest first. A folder may include headers of lower layers
# only; folders in one layer do not include each other.
LAYERS = [
    # 0: the server types' names and table rows, read by every layer.
    ["servertypes"],
    # 1: the FTPSETTINGS record, its keyword tables and settings files.
    ["settings"],
    # 2: the session record, its handle table, values and strings, the
    #    operation bracket, the wait loop and the engine's messages.
    ["session"],
    # 3: the socket stacks, the control and data connections' byte streams,
    #    and the session's creation, which binds the stack.
    ["transport"],
    # 4: FTP commands and replies, and the data connection's steps that run
    #    over the control channel (PORT, ABOR).
    ["control"],
    # 5: directory listings (parser, layouts, retrieval, the client's own
    #    files) and file transfers.
    ["listing", "transfer"],
    # 6: login and server identification, which load a type's listing
    #    layout, and the server path exports.
    ["login", "paths"],
    # 7: the server profile wizard, which edits what login matches.
    ["wizard"],
    # 8: the command interpreter, and the FTP server engine, which is built
    #    on the session, settings and transport layers alone.
    ["command", "server"],
    # 9: the engine's window classes.
    ["windows"],
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_SUFFIXES = (".cpp", ".h")


def layer_of(folder):
    for rank, folders in enumerate(LAYERS):
        if folder in folders:
            return rank
    return None


def folder_of(root, path):
    relative = os.path.relpath(path, root)
    parts = relative.split(os.sep)
    return parts[0] if len(parts) > 1 else "."


def included_folder(root, including_dir, target):
    """The folder an include names, or None for a header outside the tree."""
    if os.path.isfile(os.path.join(root, target)):
        return folder_of(root, os.path.join(root, target))
    if os.path.isfile(os.path.join(including_dir, target)):
        return folder_of(root, os.path.join(including_dir, target))
    return None


def collect(root):
    """Arrows between folders: {(from, to): [(file, header), ...]}."""
    arrows = collections.defaultdict(list)
    folders = set()
    for directory, subdirs, files in os.walk(root):
        subdirs.sort()
        for name in sorted(files):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(directory, name)
            source = folder_of(root, path)
            folders.add(source)
            with open(path, encoding="latin-1") as text:
                for line in text:
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    target = included_folder(root, directory, match.group(1))
                    if target is None or target == source:
                        continue
                    arrows[(source, target)].append((os.path.relpath(path, root), match.group(1)))
    return folders, arrows


def violates(source, target):
    low, high = layer_of(target), layer_of(source)
    return low is None or high is None or low >= high


def print_layers(folders):
    print("layers, lowest first:")
    for rank, names in enumerate(LAYERS):
        present = [n for n in names if n in folders]
        print(f"  {rank}: {' '.join(present) if present else '(none yet)'}")
    unknown = sorted(f for f in folders if layer_of(f) is None)
    if unknown:
        print(f"  not in any layer: {' '.join(unknown)}")


def print_dot(folders, arrows):
    print("digraph ftpcore {")
    print("  rankdir=BT;")
    for rank, names in enumerate(LAYERS):
        present = [f'"{n}"' for n in names if n in folders]
        if present:
            print(f"  {{ rank=same; {' '.join(present)} }}")
    for (source, target), uses in sorted(arrows.items()):
        style = ' [color=red]' if violates(source, target) else ''
        print(f'  "{source}" -> "{target}" [label={len(uses)}]{style};')
    print("}")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_root = os.path.normpath(os.path.join(here, "..", "..", "ftpcore", "src"))
    parser = argparse.ArgumentParser(description="Folder-to-folder include graph of ftpcore/src.")
    parser.add_argument("root", nargs="?", default=default_root)
    parser.add_argument("--check", action="store_true", help="exit 1 when an arrow runs against the layers")
    parser.add_argument("--dot", action="store_true", help="print the graph in Graphviz form")
    parser.add_argument("--files", action="store_true", help="list the includes behind each arrow")
    options = parser.parse_args()

    if not os.path.isdir(options.root):
        print(f"no such folder: {options.root}", file=sys.stderr)
        return 2
    folders, arrows = collect(options.root)
    if options.dot:
        print_dot(folders, arrows)
        return 0

    print_layers(folders)
    print("arrows (includes):")
    for (source, target), uses in sorted(arrows.items()):
        mark = "  AGAINST THE LAYERS" if violates(source, target) else ""
        print(f"  {source} -> {target} ({len(uses)}){mark}")
        if options.files:
            for path, header in uses:
                print(f"      {path}: {header}")

    bad = sorted((key, uses) for key, uses in arrows.items() if violates(*key))
    unknown = sorted(f for f in folders if layer_of(f) is None)
    if not bad and not unknown:
        print("no arrow runs against the layers")
        return 0
    print(f"{len(bad)} arrow(s) against the layers:")
    for (source, target), uses in bad:
        print(f"  {source} -> {target}")
        for path, header in uses:
            print(f"      {path}: {header}")
    return 1 if options.check else 0


if __name__ == "__main__":
    sys.exit(main())
