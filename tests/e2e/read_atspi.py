#!/usr/bin/python3
"""Reads the console's text boxes the way a screen reader does: through AT-SPI,
from outside the program, on the session bus in DBUS_SESSION_BUS_ADDRESS.
Prints, as JSON, each text box that has a name: its text, caret offset and
selections; with --names, the role and name of everything the application
shows (its windows, boxes, buttons and menus). Run with Debian's own Python,
where python3-pyatspi lives.

    read_atspi.py APPLICATION_NAME [--names]
"""

import json
import sys

import pyatspi


def text_boxes(node, found):
    try:
        role, name = node.getRole(), node.name
    except Exception:  # a node that went away while it was read
        return found
    if role == pyatspi.ROLE_TEXT and name:
        text = node.queryText()
        found[name] = {
            "text": text.getText(0, -1),
            "caret": text.caretOffset,
            "selections": [list(text.getSelection(i)) for i in range(text.getNSelections())],
            "characters": text.characterCount,
        }
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            text_boxes(child, found)
    return found


def names(node, found):
    try:
        found.append([node.getRoleName(), node.name])
    except Exception:  # a node that went away while it was read
        return found
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            names(child, found)
    return found


def main():
    desktop = pyatspi.Registry.getDesktop(0)
    found = [] if "--names" in sys.argv[2:] else {}
    for i in range(desktop.childCount):
        application = desktop.getChildAtIndex(i)
        if application is not None and application.name == sys.argv[1]:
            (names if isinstance(found, list) else text_boxes)(application, found)
    json.dump(found, sys.stdout, ensure_ascii=False)


main()
