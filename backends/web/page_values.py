#!/usr/bin/env python3
"""page_values.py - writes the page's values.js from the program's own headers, so that the
page and the program share one source for the values both use: the display's size, the
virtual-key codes and the names of the game modes.

  page_values.py SOURCE_ROOT OUT

values.js gets every `constexpr int VK_...` (a number or a character) and `GAMEPAD_...` of
app/services/input.h, DISPLAY_WIDTH and DISPLAY_HEIGHT of app/services/display.h, the mode
ids MODE_... of games/modes.h and MODE_NAMES, the modes' names (as the trace gives them) in
the order of the program's mode table (app/program/modes.cpp), which is the order of the ids.
A display size that is not found or a mode table that does not match the ids ends the build;
the page imports each value by name, so a key that is gone stops the page as it loads.
"""
import os
import re
import sys

CONSTANT = re.compile(r"^constexpr int (\w+) = (\d+|'[^'\\]');", re.M)
MODE_ENTRY = re.compile(r'\{\s*(\w+),\s*"(\w+)"\s*\}')


def constants(path):
    with open(path, encoding="utf-8") as f:
        found = {}
        for name, value in CONSTANT.findall(f.read()):
            found[name] = ord(value[1]) if value.startswith("'") else int(value)
        return found


def main(argv):
    if len(argv) != 3:
        sys.exit("usage: page_values.py SOURCE_ROOT OUT")
    root, out = argv[1], argv[2]
    keys = {n: v for n, v in constants(os.path.join(root, "app/services/input.h")).items()
            if n.startswith(("VK_", "GAMEPAD_"))}
    display = constants(os.path.join(root, "app/services/display.h"))
    ids = {n: v for n, v in constants(os.path.join(root, "games/modes.h")).items()
           if n.startswith("MODE_")}
    with open(os.path.join(root, "app/program/modes.cpp"), encoding="utf-8") as f:
        table = MODE_ENTRY.findall(f.read())
    values = dict(keys)
    for name in ("DISPLAY_WIDTH", "DISPLAY_HEIGHT"):
        if name not in display:
            sys.exit(f"page_values.py: no {name} in app/services/display.h")
        values[name] = display[name]
    values.update(ids)
    if "MODE_COUNT" not in ids or len(table) != ids["MODE_COUNT"]:
        sys.exit("page_values.py: the mode table of app/program/modes.cpp does not match MODE_COUNT")
    names = [name for _, name in table]
    lines = ["// values.js - the values the page shares with the program, written by",
             "// backends/web/page_values.py from the program's headers at build time.", ""]
    lines += [f"export const {n} = {v};" for n, v in values.items()]
    lines.append("export const MODE_NAMES = [" + ", ".join(f"'{n}'" for n in names) + "];")
    temp = out + ".new"
    with open(temp, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(temp, out)


if __name__ == "__main__":
    main(sys.argv)
