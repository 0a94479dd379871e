#!/usr/bin/python3
"""What a screen reader sees of a running Tovix, through AT-SPI (pyatspi):

  atspi_reach.py check PID          the window is a frame; every picture button and the mode
                                    button offers "Press"; the spin boxes tell their ranges;
                                    the status bar holds its three texts. Prints "ok".
  atspi_reach.py press PID NAME     runs the "Press" action of the button named NAME
  atspi_reach.py set PID NAME VALUE writes the value of the control named NAME
  atspi_reach.py value PID NAME     prints the value of the control named NAME
  atspi_reach.py focus PID          prints the name of the control that has the focus
  atspi_reach.py names PID ROLE     prints the names of the program's controls of ROLE
                                    ("push button", "label"...), one a line, in every window

Each command waits up to 20 s for the program to show on the accessibility bus.
"""
import sys
import time

import pyatspi


def fail(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


def application(pid):
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid and app.childCount > 0:
                    return app
            except Exception:  # an application that went away while we looked
                continue
        time.sleep(0.2)
    fail(f"process {pid} is not on the accessibility bus")


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def find(app, name, role=None):
    """The control named `name`, or whose name starts with `name` and a comma (the sliders
    and the mode button tell their value after it: "Volume, 15 percent")."""
    for node in walk(app):
        if (node.name == name or node.name.startswith(name + ",")) and (
                role is None or node.getRoleName() == role):
            return node
    fail(f"no control named {name!r}")


def actions(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return []
    return [action.getName(i) for i in range(action.nActions)]


def check(app):
    frames = [w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
              if w is not None and w.getRoleName() == "frame"]
    if not frames:
        roles = [app.getChildAtIndex(i).getRoleName() for i in range(app.childCount)]
        fail(f"no window of role frame; the windows are {roles}")
    window = frames[0]
    buttons = ["Play", "Pause", "Stop", "Rewind", "Fast forward", "Previous track",
               "Next track"]
    for name in buttons:
        node = find(window, name)
        if "Press" not in actions(node) and "press" not in actions(node):
            fail(f"{name} offers {actions(node)}")
    mode = find(window, "Play mode")
    if not {"Press", "press"} & set(actions(mode)):
        fail(f"the mode button offers {actions(mode)}")
    for name, top in (("Hours", 99), ("Minutes", 59), ("Seconds", 59)):
        value = find(window, name).queryValue()
        if (value.minimumValue, value.maximumValue) != (0, top):
            fail(f"{name} tells the range {value.minimumValue}..{value.maximumValue}")
    bar = next((n for n in walk(window) if n.getRoleName() == "status bar"), None)
    if bar is None:
        fail("no status bar")
    texts = [bar.getChildAtIndex(i).name for i in range(min(3, bar.childCount))]
    if len(texts) != 3 or not all(texts):
        fail(f"the status bar's texts are {texts}")
    print("ok " + " | ".join(texts))


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    app = application(pid)
    if command == "check":
        check(app)
    elif command == "press":
        node = find(app, sys.argv[3])
        action = node.queryAction()
        names = actions(node)
        index = next((i for i, n in enumerate(names) if n.lower() == "press"), None)
        if index is None:
            fail(f"{sys.argv[3]} offers {names}")
        action.doAction(index)
    elif command == "set":
        find(app, sys.argv[3]).queryValue().currentValue = float(sys.argv[4])
    elif command == "value":
        print(int(find(app, sys.argv[3]).queryValue().currentValue))
    elif command == "focus":
        for node in walk(app):
            # A list's current row keeps its own focused state: the control is what counts.
            if node.getState().contains(pyatspi.STATE_FOCUSED) and node.getRoleName() not in (
                    "table cell", "list item", "tree item", "table row"):
                print(node.name or node.getRoleName())
                break
    elif command == "names":
        for node in walk(app):
            if node.getRoleName() == sys.argv[3] and node.name:
                print(node.name)
    else:
        fail(f"unknown command {command}")


if __name__ == "__main__":
    main()
