#!/usr/bin/env python3
"""The include graph between the program's layers.

Prints every edge "from -> to (n includes)" between layers and fails (exit 1) when a
file includes one of a higher layer, or when the headers include each other in a
cycle. Layers, lowest first:

  base      points and rectangles, text filling, shared Win32 helpers (handles, texts,
            dynamic calls, dialogs)
  app       settings, autorun, start-up rules, version
  sampling  load, memory, monitor threads
  cpuinfo   CPU identification library and its window
  ui        widget, tray, side windows
  program   the entry point (program/), tools/, res/

A file may include its own layer and any layer below. Across the platforms the portable
core sits below the platform files: a portable file (no `_win` / `_posix` suffix, not a
resource script) that includes a `_win.h` or `_posix.h` header is an upward include too,
whatever the layers. tests/ and bench/ sit above everything and are not checked.

Usage: include-graph.py [source-dir]
"""
import os
import re
import sys

LAYERS = ["base", "app", "sampling", "cpuinfo", "ui", "program"]
FOLDERS = ["base", "app", "sampling", "cpuinfo", "ui", "program", "tools", "res"]
SUFFIXES = (".cpp", ".h", ".inc", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


PLATFORM_SUFFIXES = ("_win", "_posix")


def platform_of(path):
    """The platform suffix of a file ("_win", "_posix"), or None for a portable one.
    Resource scripts are Windows-only whatever their name."""
    stem, ext = os.path.splitext(os.path.basename(path))
    for suffix in PLATFORM_SUFFIXES:
        if stem.endswith(suffix):
            return suffix
    return "_win" if ext == ".rc" else None


def layer_of(path):
    folder = path.split("/", 1)[0]
    if folder in ("program", "tools", "res"):
        return "program"
    return folder if folder in LAYERS else None


def scan(root):
    """Maps every checked file (relative path) to the project files it includes."""
    includes = {}
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        if not os.path.isdir(base):
            continue
        for name in sorted(os.listdir(base)):
            if not name.endswith(SUFFIXES):
                continue
            rel = f"{folder}/{name}"
            targets = []
            with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    # res/Zembra.rc names its neighbours without the folder.
                    if "/" not in target and os.path.exists(os.path.join(base, target)):
                        target = f"{folder}/{target}"
                    if os.path.exists(os.path.join(root, target)):
                        targets.append(target)
            includes[rel] = targets
    return includes


def find_cycle(includes):
    """One include cycle between files as a list of paths, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = 1
        stack.append(node)
        for nxt in includes.get(node, []):
            if state.get(nxt) == 1:
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = 2
        return None

    for node in sorted(includes):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    includes = scan(root)
    rank = {name: i for i, name in enumerate(LAYERS)}
    edges = {}
    upward = []
    for source, targets in includes.items():
        src = layer_of(source)
        for target in targets:
            if platform_of(source) is None and platform_of(target) is not None:
                upward.append(f"{source} -> {target} (portable -> {platform_of(target)})")
            dst = layer_of(target)
            if src is None or dst is None or src == dst:
                continue
            edges[(src, dst)] = edges.get((src, dst), 0) + 1
            if rank[dst] > rank[src]:
                upward.append(f"{source} -> {target} ({src} -> {dst})")

    for (src, dst), n in sorted(edges.items(), key=lambda e: (rank[e[0][0]], rank[e[0][1]])):
        print(f"{src} -> {dst} ({n} includes)")
    failed = False
    for line in upward:
        print(f"upward include: {line}")
        failed = True
    cycle = find_cycle(includes)
    if cycle:
        print("include cycle: " + " -> ".join(cycle))
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
