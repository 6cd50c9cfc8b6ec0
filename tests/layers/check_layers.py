#!/usr/bin/env python3
"""Checks the #include lines of the layers against the tree's two rules: a layer includes only
itself and the layers it is built on (the libraries its tandral_layer line in CMakeLists.txt
names, and theirs), and the rooms of a layer include each other in no circle, so that they stand
in an order too.

A module is foo.h with foo.cpp; module A depends on B when A's .h or .cpp includes B's .h. A
room is the folder a module lives in: door/screen, door/dropfiles, game. Room A depends on room
B when a module of A depends on one of B. Exits non-zero and names each fault when a rule is
broken.

Usage: check_layers.py [ROOT]   (default: the tree this file is in)
"""

import os
import re
import sys

LAYER_LINE = re.compile(r"^\s*tandral_layer\((\w+)([^)]*)\)", re.MULTILINE)
INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SOURCE_ENDINGS = (".h", ".cpp")


def read_layers(root):
    """Each layer and the set of layers it may include, itself among them."""
    with open(os.path.join(root, "CMakeLists.txt"), encoding="utf-8") as cmake:
        text = cmake.read()
    direct = {name: set(rest.split()) for name, rest in LAYER_LINE.findall(text)}
    allowed = {}
    for layer in direct:
        reach, todo = {layer}, [layer]
        while todo:
            for base in direct.get(todo.pop(), ()):
                if base not in reach:
                    reach.add(base)
                    todo.append(base)
        allowed[layer] = reach
    return allowed


def read_modules(root, layers):
    """Every module of the layers, by its path without ending, with the modules it includes."""
    modules = {}
    for layer in layers:
        for folder, _, files in os.walk(os.path.join(root, layer)):
            for name in files:
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.relpath(os.path.join(folder, name), root)
                    module = os.path.splitext(path)[0].replace(os.sep, "/")
                    modules.setdefault(module, set()).update(included(root, path))
    for module, uses in modules.items():
        uses.discard(module)
    return modules


def included(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
        text = source.read()
    for header in INCLUDE_LINE.findall(text):
        if os.path.isfile(os.path.join(root, header)):
            yield os.path.splitext(header)[0]


def layer_of(module):
    return module.split("/")[0]


def room_of(module):
    return module.rsplit("/", 1)[0]


def room_uses(modules):
    """Each room with the other rooms it depends on, and for each such pair the first include
    that makes it so."""
    rooms, example = {}, {}
    for module in sorted(modules):
        room = room_of(module)
        rooms.setdefault(room, set())
        for used in sorted(modules[module]):
            if used not in modules or room_of(used) == room:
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


def faults(root):
    layers = read_layers(root)
    modules = read_modules(root, layers)
    problems = []
    for module in sorted(modules):
        layer = layer_of(module)
        for used in sorted(modules[module]):
            if layer_of(used) in layers and layer_of(used) not in layers[layer]:
                problems.append(f"{module} includes {used}: {layer} is not built on "
                                f"{layer_of(used)}")
    rooms, example = room_uses(modules)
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
    print(f"{count} modules: each layer includes only its own and lower layers, "
          "and no rooms include each other in a circle")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
