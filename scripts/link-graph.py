#!/usr/bin/env python3
"""The link graph between the program's layers.

The include check sees what a file includes, not where the functions it calls are
defined: a function declared in a low header and defined in a higher layer's file passes
it. This check reads the objects themselves. Every undefined symbol of an object is mapped
to the object that defines it; an object that needs a symbol defined in a higher layer is
an upward edge and fails (exit 1). It prints every edge "from -> to (n symbols)" between
layers. The layers are those of scripts/include-graph.py; an object's file is the part of
its path from its layer's folder on (".../zembra.dir/ui/MainForm_win.cpp.obj" is
ui/MainForm_win.cpp).

Usage: link-graph.py NM OBJECT...   (an OBJECT argument may be a ";"-joined list)
"""
import importlib.util
import os
import re
import subprocess
import sys

_spec = importlib.util.spec_from_file_location(
    "include_graph", os.path.join(os.path.dirname(os.path.abspath(__file__)), "include-graph.py"))
include_graph = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(include_graph)

OBJECT_SUFFIXES = (".obj", ".o")
# Symbol kinds of `nm`: defined in a section of the object (text, data, read-only, bss,
# their local forms are left out) and undefined.
DEFINED = set("TDRBVWSi")
UNDEFINED = "U"


def source_of(obj):
    """The file an object was compiled from, from its layer's folder on, or None."""
    parts = obj.replace("\\", "/").split("/")
    for i in range(len(parts) - 1, -1, -1):
        if parts[i] in include_graph.FOLDERS:
            rel = "/".join(parts[i:])
            for suffix in OBJECT_SUFFIXES:
                if rel.endswith(suffix):
                    return rel[: -len(suffix)]
            return rel
    return None


def read_symbols(nm, obj):
    """(defined, undefined) symbol names of one object."""
    out = subprocess.run([nm, "--no-sort", obj], check=True, capture_output=True, text=True).stdout
    defined, undefined = set(), set()
    for line in out.splitlines():
        fields = line.split()
        if len(fields) == 2 and fields[0] == UNDEFINED:
            undefined.add(fields[1])
        elif len(fields) == 3 and fields[1] in DEFINED:
            # Weak and COMDAT definitions (inline functions, templates) are defined in
            # every object that uses them: they never point elsewhere.
            defined.add(fields[2])
    return defined, undefined


def demangle(nm, names):
    # The demangler beside the tool: i686-w64-mingw32-nm -> i686-w64-mingw32-c++filt.
    base = os.path.basename(nm)
    tool = os.path.join(os.path.dirname(nm), (base[:-2] if base.endswith("nm") else "") + "c++filt")
    try:
        out = subprocess.run([tool], input="\n".join(names), check=True, capture_output=True,
                             text=True).stdout.splitlines()
        return out if len(out) == len(names) else names
    except (OSError, subprocess.CalledProcessError):
        return names


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    # CTest hands a generator's object list over as one argument joined by ";".
    nm, objects = sys.argv[1], [o for arg in sys.argv[2:] for o in arg.split(";") if o]
    rank = {name: i for i, name in enumerate(include_graph.LAYERS)}
    symbols = {}
    definers = {}
    for obj in objects:
        source = source_of(obj)
        if source is None:
            print(f"no layer for object: {obj}")
            return 2
        defined, undefined = read_symbols(nm, obj)
        symbols[source] = undefined
        for name in defined:
            definers.setdefault(name, []).append(source)

    edges = {}
    upward = []
    for source, undefined in sorted(symbols.items()):
        src = include_graph.layer_of(source)
        for name in sorted(undefined):
            for target in definers.get(name, []):
                dst = include_graph.layer_of(target)
                if src is None or dst is None or src == dst:
                    continue
                edges[(src, dst)] = edges.get((src, dst), 0) + 1
                if rank[dst] > rank[src]:
                    upward.append((source, target, src, dst, name))

    for (src, dst), n in sorted(edges.items(), key=lambda e: (rank[e[0][0]], rank[e[0][1]])):
        print(f"{src} -> {dst} ({n} symbols)")
    names = demangle(nm, [u[4] for u in upward])
    for (source, target, src, dst, _), name in zip(upward, names):
        print(f"upward link: {source} -> {target} ({src} -> {dst}): {name}")
    return 1 if upward else 0


if __name__ == "__main__":
    sys.exit(main())
