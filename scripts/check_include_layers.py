#!/usr/bin/env python3
"""Checks that the simulator's folders stay in layers: reads every #include "..." under simulator/,
resolves it as the compiler does, and fails on

  - an include that runs upward: from a folder to one above it in LAYERS,
  - an include cycle between folders or between files,
  - an include that resolves to no file, or not spelt in the one style the simulator uses: a file
    of the same folder by its name, a file of another folder by its path from simulator/,
  - a source file in a folder that LAYERS does not name (a new folder needs its place below),
    or at the root other than the public control header.

    python3 scripts/check_include_layers.py [REPOSITORY]

Exit status 0 and the folder graph when the layers hold; else 1 and each offence.
"""
import os
import re
import sys

# Bottom to top: a folder may include from its own folder and from folders below it.
LAYERS = [
    ".",  # ksvsim_control.h, the control interface's public declarations; includes nothing
    "base",  # small header-only helpers: little-endian numbers, network addresses
    "components",  # the component libraries: USB bus, network, the codec's entry
    "codec",  # libmerclib.so's codec: scene, encoder, decoder, block kernels
    "control_state",  # faults, forced outputs, call records, the table of SDK functions
    "frames",  # a frame's layout as the SDK delivers it, and the way to the codec
    "decoding",  # white-balance gains, the emulated GPU, their reset
    "rig",  # the rig, its cameras, their models and settings
    "sdk_call",  # the guard of every SDK call, the SDK's start, calls on an open camera
    "transfer",  # the cameras' frames, continuous transfers and single grabs
    "sdk_api",  # the SDK's exported KSV_ functions
    "control_api",  # the control interface's exported KSVSIM_ functions
]
ROOT_FILES = {"ksvsim_control.h"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c", ".inc")
# Where the build looks for quoted includes after the including file's own folder.
INCLUDE_DIRS = ["simulator", "sdk"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def source_files(simulator):
    for folder, dirs, files in os.walk(simulator):
        dirs.sort()
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), simulator)


def folder_of(path):
    head = path.split(os.sep)[0]
    return "." if head == path else head


def resolve(repository, including, name):
    """The included file as a path under simulator/, None for one outside it, or False."""
    simulator = os.path.join(repository, "simulator")
    candidates = [os.path.join(simulator, os.path.dirname(including))]
    candidates += [os.path.join(repository, d) for d in INCLUDE_DIRS]
    for directory in candidates:
        path = os.path.normpath(os.path.join(directory, name))
        if os.path.isfile(path):
            inside = os.path.relpath(path, simulator)
            return None if inside.startswith(os.pardir) else inside
    return False


def cycles(graph):
    """The strongly connected components of more than one node, or with a self-edge."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for target in sorted(graph.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == node:
                    break
            if len(component) > 1 or node in graph.get(node, ()):
                found.append(sorted(component))

    for node in sorted(graph):
        if node not in index:
            visit(node)
    return found


def check(repository):
    """(offences, folder graph {folder: {folder it includes: [file -> file, ...]}})."""
    simulator = os.path.join(repository, "simulator")
    rank = {folder: i for i, folder in enumerate(LAYERS)}
    offences, file_graph, folder_graph = [], {}, {}
    for path in source_files(simulator):
        folder = folder_of(path)
        if folder not in rank:
            offences.append(f"{path}: folder {folder}/ has no place in LAYERS")
            continue
        if folder == "." and path not in ROOT_FILES:
            offences.append(f"{path}: only {', '.join(sorted(ROOT_FILES))} stays at the root")
        with open(os.path.join(simulator, path), encoding="utf-8") as source:
            lines = source.read().splitlines()
        for number, line in enumerate(lines, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = match.group(1)
            where = f"{path}:{number}"
            target = resolve(repository, path, name)
            if target is False:
                offences.append(f'{where}: "{name}" resolves to no file')
                continue
            if target is None:
                continue
            target_folder = folder_of(target)
            spelling = os.path.basename(target) if target_folder == folder else target
            if name != spelling:
                offences.append(f'{where}: "{name}" is spelt "{spelling}" in the simulator')
            file_graph.setdefault(path, set()).add(target)
            if target_folder == folder:
                continue
            folder_graph.setdefault(folder, {}).setdefault(target_folder, []).append(
                f"{path} -> {target}")
            if rank.get(target_folder, -1) > rank[folder]:
                offences.append(f"{where}: upward include {folder}/ -> {target_folder}/ "
                                f"({path} -> {target})")
    edges = {folder: set(targets) for folder, targets in folder_graph.items()}
    for component in cycles(edges):
        offences.append("folders that include each other in a cycle: " + ", ".join(component))
    for component in cycles(file_graph):
        offences.append("files that include each other in a cycle: " + ", ".join(component))
    return offences, folder_graph


def main():
    default = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    repository = sys.argv[1] if len(sys.argv) > 1 else default
    offences, folder_graph = check(repository)
    if offences:
        print(f"simulator include layers broken ({len(offences)}):")
        for offence in offences:
            print("  " + offence)
        return 1
    print("simulator include layers hold; folders bottom to top, each with what it includes:")
    for folder in LAYERS:
        uses = sorted(folder_graph.get(folder, {}), key=LAYERS.index, reverse=True)
        print(f"  {folder + '/' if folder != '.' else '(root)':15} {' '.join(uses) or '-'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
