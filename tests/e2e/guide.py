"""The sysop guide's marked blocks, so that tests run what the guide says: a fenced block right
after `<!-- KIND: NAME -->`. Board entries are `recipe` blocks (tests/e2e/boards.py); the steps of
"Before any board" and of a board that needs more than its entry are `steps` blocks, shell
commands that tests run with bash as written."""

import os
import re
import textwrap

from harness import SOURCE

GUIDE = os.path.join(SOURCE, "doc", "sysop_guide.md")
DOOR_FOLDER = "/opt/doors/tandral"  # the guide's door folder


def marked_block(kind, name):
    """The text of the fenced block marked `<!-- KIND: NAME -->`, without the indentation of a
    list item."""
    with open(GUIDE, encoding="utf-8") as f:
        guide = f.read()
    found = re.search(r"^([ ]*)<!-- %s: %s -->\n\1```[^\n]*\n(.*?)^\1```" % (
        re.escape(kind), re.escape(name)), guide, re.S | re.M)
    if not found:
        raise AssertionError("the guide has no %s %s block" % (kind, name))
    return textwrap.dedent(found.group(2))


def steps(name):
    return marked_block("steps", name)


def assignment(block, variable):
    """The value a block gives to a shell variable on a line of its own."""
    found = re.search(r"^%s=(\S+)$" % re.escape(variable), block, re.M)
    if not found:
        raise AssertionError("the block sets no %s:\n%s" % (variable, block))
    return found.group(1)


def assign(block, variable, value):
    """The block with the variable set to another value, its other lines as written."""
    assignment(block, variable)
    return re.sub(r"^%s=\S+$" % re.escape(variable), "%s='%s'" % (variable, value), block,
                  flags=re.M)
