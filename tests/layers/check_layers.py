#!/usr/bin/env python3
"""Checks the #include lines of the layers against the tree's rules, each include resolved as
the compiler resolves it: a layer includes only itself and the layers it is built on (the
libraries its tandral_layer line in CMakeLists.txt names, and theirs); the rooms of a layer with
an order of rooms (ROOM_ORDERS) each include only the rooms before them in it; the rooms of any
other layer include each other in no circle, so that they stand in an order too; and no layer
includes a file of the tree that no layer holds.

A module is foo.h with foo.cpp; module A depends on B when A's .h or .cpp includes B's .h. An
include in double quotes is looked for beside the including file first, then from the root (the
one include directory every layer is built with); one in angle brackets from the root alone; a
header found neither way is the system's. A layer lives in the folder of its name, or in the
one its FOLDER names. A room is the folder a module lives in: door/screen, door/dropfiles, game.
Room A depends on room B when a module of A depends on one of B. Exits non-zero and names each
fault when a rule is broken.

Usage: check_layers.py [ROOT]   (default: the tree this file is in)
"""

import os
import re
import sys

LAYER_LINE = re.compile(r"^\s*tandral_layer\((\w+)([^)]*)\)", re.MULTILINE)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.MULTILINE)
SOURCE_ENDINGS = (".h", ".cpp")

# The layers whose rooms stand in a declared order, first to last: a room may include only the
# rooms before it, and itself.
ROOM_ORDERS = {"door": ["state", "screen", "dropfiles", "visit", "keys"]}


def read_layers(root):
    """Each layer with its folder and the set of layers it may include, itself among them."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as cmake:
        text = cmake.read()
    direct, folders = {}, {}
    for name, rest in LAYER_LINE.findall(text):
        words = rest.split()
        folder = name
        if "FOLDER" in words:
            at = words.index("FOLDER")
            folder = words[at + 1]
            del words[at:at + 2]
        direct[name], folders[name] = set(words), folder
    layers = {}
    for layer, folder in folders.items():
        reach, todo = {layer}, [layer]
        while todo:
            for base in direct.get(todo.pop(), ()):
                if base not in reach:
                    reach.add(base)
                    todo.append(base)
        layers[layer] = {"folder": folder, "reach": reach}
    return layers


def layer_of(path, layers):
    """The layer whose folder holds the path (the deepest such folder), or None."""
    best = None
    for layer, entry in layers.items():
        folder = entry["folder"] + "/"
        if path.startswith(folder) and (best is None or
                                        len(folder) > len(layers[best]["folder"]) + 1):
            best = layer
    return best


def read_modules(root, layers):
    """Every module of the layers, by its path without ending, with the files of the tree it
    includes (by their paths from the root, without ending)."""
    modules = {}
    for entry in layers.values():
        for folder, _, files in os.walk(os.path.join(root, entry["folder"])):
            for name in files:
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                    module = os.path.splitext(path)[0]
                    modules.setdefault(module, set()).update(included(root, path))
    for module, uses in modules.items():
        uses.discard(module)
    return modules


def resolve(root, path, quoted, header):
    """The file of the tree that the include names, as a path from the root, or None."""
    places = [os.path.dirname(path)] if quoted else []
    places.append("")
    for place in places:
        candidate = os.path.normpath(os.path.join(place, header)).replace(os.sep, "/")
        if candidate.startswith("../") or os.path.isabs(candidate):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def included(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        text = source.read()
    for quoted, angled in INCLUDE_LINE.findall(text):
        found = resolve(root, path, bool(quoted), quoted or angled)
        if found is not None:
            yield os.path.splitext(found)[0]


def room_of(module):
    return module.rsplit("/", 1)[0]


def rank_of(module, layer, layers, order):
    """The module's room in its layer and where it stands in the order (None: nowhere)."""
    inside = module[len(layers[layer]["folder"]) + 1:]
    room = inside.split("/")[0] if "/" in inside else ""
    return room, (order.index(room) if room in order else None)


def room_uses(modules, skip):
    """Each room with the other rooms it depends on, and for each such pair the first include
    that makes it so; the rooms of the layers in `skip` are left out."""
    rooms, example = {}, {}
    for module in sorted(modules):
        room = room_of(module)
        if room in skip:
            continue
        rooms.setdefault(room, set())
        for used in sorted(modules[module]):
            if used not in modules or room_of(used) == room or room_of(used) in skip:
                continue
            rooms[room].add(room_of(used))
            example.setdefault((room, room_of(used)), f"{module} includes {used}")
    return rooms, example


def circles(modules):
    """The strongly connected groups of more than one node (Tarjan's algorithm, iterative)."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    for start in sorted(modules):
        if start in index:
            continue
        work = [(start, iter(sorted(modules[start])))]
        index[start] = low[start] = len(index)
        stack.append(start)
        on_stack.add(start)
        while work:
            module, uses = work[-1]
            step = next((m for m in uses if m in modules), None)
            if step is not None:
                if step not in index:
                    index[step] = low[step] = len(index)
                    stack.append(step)
                    on_stack.add(step)
                    work.append((step, iter(sorted(modules[step]))))
                elif step in on_stack:
                    low[module] = min(low[module], index[step])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[module])
            if low[module] == index[module]:
                group = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    group.append(member)
                    if member == module:
                        break
                if len(group) > 1:
                    found.append(sorted(group))
    return found


def layer_faults(modules, layers):
    problems = []
    for module in sorted(modules):
        layer = layer_of(module, layers)
        for used in sorted(modules[module]):
            base = layer_of(used, layers)
            if base is None:
                problems.append(f"{module} includes {used}, which no layer holds")
            elif base not in layers[layer]["reach"]:
                problems.append(f"{module} includes {used}: {layer} is not built on {base}")
    return problems


def order_faults(modules, layers, orders):
    problems, unplaced = [], set()
    for module in sorted(modules):
        layer = layer_of(module, layers)
        if layer not in orders:
            continue
        room, rank = rank_of(module, layer, layers, orders[layer])
        if rank is None:
            if (layer, room) not in unplaced:
                unplaced.add((layer, room))
                problems.append(f"{module} is in no room of {layer}'s order "
                                f"({' < '.join(orders[layer])})")
            continue
        for used in sorted(modules[module]):
            if layer_of(used, layers) != layer:
                continue
            used_room, used_rank = rank_of(used, layer, layers, orders[layer])
            if used_rank is not None and used_rank > rank:
                problems.append(f"{module} includes {used}: {room} stands before {used_room} "
                                f"in {layer}'s order ({' < '.join(orders[layer])})")
    return problems


def faults(root, orders=None):
    """The faults of the tree at root, with the layers' orders of rooms (ROOM_ORDERS unless
    given), and the number of modules."""
    orders = ROOM_ORDERS if orders is None else orders
    layers = read_layers(root)
    modules = read_modules(root, layers)
    problems = layer_faults(modules, layers)
    problems += order_faults(modules, layers, orders)
    ordered = {layers[layer]["folder"] for layer in orders if layer in layers}
    skip = {room_of(m) for m in modules
            if any(m.startswith(folder + "/") for folder in ordered)}
    rooms, example = room_uses(modules, skip)
    for group in circles(rooms):
        within = sorted(example[(a, b)] for a in group for b in group if (a, b) in example)
        problems.append(f"the rooms {', '.join(group)} include each other in a circle: "
                        f"{'; '.join(within)}")
    return problems, len(modules)


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.dirname(os.path.dirname(
        os.path.dirname(os.path.abspath(__file__))))
    problems, count = faults(root)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print(f"{count} modules: each layer includes only its own and lower layers, the rooms of "
          f"{', '.join(sorted(ROOM_ORDERS))} only the rooms before them, and no other rooms "
          "include each other in a circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
