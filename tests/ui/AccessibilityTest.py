#!/usr/bin/python3
"""The window as a screen reader meets it over AT-SPI: names and roles of the controls, the list's
rows and cells, and the list button pressed through its action.

Run inside a session bus of its own (dbus-run-session), with the window program as argument; it
starts a virtual X server, the window on a small tree, and reads the window through the
accessibility bus."""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
FILES = {"big.iso": 9_800_000_000, "docs/report.pdf": 2_000_000, "new\nline.txt": 1_500}
MTIME = 1_700_000_000


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = condition()
        if found:
            return found
        time.sleep(0.1)
    fail("gave up waiting for " + what)


def descendants(node):
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None:
            continue
        yield child
        # The list's cells are read through its table, not walked one by one.
        if child.getRole() != pyatspi.ROLE_TABLE:
            yield from descendants(child)


def find(node, role, name=None):
    try:
        for child in descendants(node):
            if child.getRole() == role and (name is None or child.name == name):
                return child
    except GLib.GError:
        # An object went away while it was read (the window still lays itself out): not found yet.
        pass
    return None


def read_table(table):
    """The column headers and the rows (each its cells' names joined by commas), or None where an
    object went away while it was read."""
    try:
        headers = [table.getColumnHeader(column).name for column in range(table.nColumns)]
        rows = []
        for row in range(table.nRows):
            cells = [table.getAccessibleAt(row, column) for column in range(table.nColumns)]
            for cell in cells:
                if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
                    fail("a cell's role is " + cell.getRoleName())
            rows.append(", ".join(cell.name for cell in cells))
        return headers, rows
    except GLib.GError:
        return None


def window_application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        application = desktop.getChildAtIndex(index)
        if application is not None and application.name == "quarrow":
            return application
    return None


def start_x_server():
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x900x24",
                               "-nolisten", "tcp"], pass_fds=[write])
    os.close(write)
    with os.fdopen(read) as display:
        number = display.readline().strip()
    if not number:
        fail("the virtual X server did not start")
    return server, ":" + number


def main():
    with tempfile.TemporaryDirectory(prefix="quarrow-a11y-") as root, \
            tempfile.TemporaryDirectory(prefix="quarrow-a11y-home-") as home:
        for name, size in FILES.items():
            path = os.path.join(root, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "wb") as file:
                file.truncate(size)
            os.utime(path, (MTIME, MTIME))
        server, display = start_x_server()
        try:
            # Settings of its own, fresh: none of the user's configuration reaches the window.
            environment = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                               QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8", TZ="UTC",
                               XDG_CONFIG_HOME=home, XDG_DATA_HOME=home, XDG_STATE_HOME=home)
            if "ASAN_OPTIONS" in environment:
                # The X keyboard library hands strndup a counted buffer with no terminating NUL,
                # which the strict string check reads as an overflow; the window's own strings
                # stay checked by every other test.
                environment["ASAN_OPTIONS"] += ":strict_string_checks=0"
            window = subprocess.Popen([PROGRAM, root], env=environment)
            try:
                check(root, window)
            finally:
                window.terminate()
                window.wait(10)
        finally:
            server.terminate()
            server.wait(10)


def check(root, window):
    def window_on_the_bus():
        if window.poll() is not None:
            fail("the window ended with status %d before it was on the accessibility bus"
                 % window.returncode)
        return window_application()
    application = wait_for("the window on the accessibility bus", window_on_the_bus)
    frame = wait_for("the main window", lambda: application.childCount > 0 and
                     application.getChildAtIndex(0))
    if os.environ.get("A11Y_DUMP"):
        for child in descendants(frame):
            print(child.getRoleName(), repr(child.name))
    if not frame.name.startswith("Quarrow"):
        fail("window named " + repr(frame.name))
    for role, name in [(pyatspi.ROLE_PUSH_BUTTON, "Save CSV file list  for Excel"),
                       (pyatspi.ROLE_SPIN_BUTTON, "Number to list"),
                       (pyatspi.ROLE_CHECK_BOX, "Space on disk"),
                       (pyatspi.ROLE_CHECK_BOX, "Exact bytes"),
                       (pyatspi.ROLE_TABLE, "Largest files")]:
        wait_for("a %s named %r" % (role, name), lambda: find(frame, role, name))

    # A drop-down list is named by the item it shows; its label is told as a relation.
    drives = wait_for("the drive selector", lambda: find(frame, pyatspi.ROLE_COMBO_BOX))
    labels = [target.name for relation in drives.getRelationSet()
              if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
              for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
    if labels != ["Select Drive"]:
        fail("the drive selector is labelled by %r" % labels)

    button = wait_for("the list button", lambda: find(frame, pyatspi.ROLE_PUSH_BUTTON,
                                                      "List largest files on selected drive"))
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if not names:
        fail("the list button offers no action")
    action.doAction(0)

    # Read once the run has ended and the list holds still.
    wait_for("the files examined", lambda: find(frame, pyatspi.ROLE_LABEL, "3 file sizes checked"))
    table = wait_for("the list", lambda: find(frame, pyatspi.ROLE_TABLE, "Largest files"))
    headers, rows = wait_for("the list's rows", lambda: read_table(table.queryTable()))
    if headers != ["Size", "Space on disk", "Modified", "Name", "Folder"]:
        fail("column headers " + repr(headers))
    if len(rows) != 3:
        fail("%d rows" % len(rows))
    # The short date is the locale's; the time is the file's, in UTC.
    date = rows[0].split(", ")[2]
    if not date.endswith(" 22:13"):
        fail("date read " + repr(date))
    # Truncated to their sizes, the files take no space on disk.
    expected = ["9.8 GB, 0 bytes, %s, big.iso, %s" % (date, root),
                "2.0 MB, 0 bytes, %s, report.pdf, %s" % (date, os.path.join(root, "docs")),
                "1.5 kB, 0 bytes, %s, new?line.txt, %s" % (date, root)]
    if rows != expected:
        fail("rows read %r, expected %r" % (rows, expected))
    print("accessible: %d rows, %s" % (len(rows), rows[0]))


if __name__ == "__main__":
    main()
