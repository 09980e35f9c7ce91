"""Walks: the reference host driven the way a person drives it.

Each walk starts its own desktop: a virtual X server (Xvfb), a private D-Bus
session bus with the accessibility bus on it (at-spi2-core, activated on
demand), a demo database made with `tavro-host demo-db`, and the real
`tavro-host` program on Qt's xcb platform. Keys and clicks are sent with
xdotool through the X server, so a modal window blocks them and typing lands
where the keyboard focus is; what is on screen is read back through AT-SPI,
as a screen reader reads it. There is no window manager: Qt itself gives the
focus to a window that is clicked or to a modal window that shows.

How to write a walk
-------------------
Add `tests/walk/walks/<name>.py` with a function `walk(w)`; CMake makes a test
`walk.<name>` (label `walk`) of it on the next configure. `w` is a `Walk`:

    from screens import open_query, search            # tests/walk/screens.py

    def walk(w):
        screen = open_query(w)              # host started, screen opened by its menu
        grid = search(w, screen)            # dates typed, Pesquisar clicked, rows up
        w.click(w.table_cell(grid, 0, 0))   # a click on the first row's first cell
        w.key("ctrl+l")                     # keys go where the focus is
        legend = w.window("Legenda")        # waits for the window
        legend.find("Notas Canceladas", role="label")
        w.shot("legend")                    # a picture on purpose: legend.png

Find controls by their accessible name (a label's text, a button's caption)
and role (`w.dump(node)` prints a tree with both); every lookup polls until it
matches or its timeout passes, so never sleep. Assert what a person sees:
window titles, field texts (`w.text(node)`), grid rows (`w.table_cells`),
files written. A walk that raises leaves `failure.png` (the whole screen),
`failure-tree.txt` (the accessible tree) and the host's output in its folder
(build/walk/<name>/, printed on failure); every walk leaves `last.png`, the
screen as the walk ended.
"""

import os
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

SCREEN = "1280x1024x24"
# Generous: CI runs the walks beside the whole suite on a busy machine.
DEFAULT_TIMEOUT = 30.0
POLL = 0.1


class WalkFailure(AssertionError):
    pass


class WalkSkipped(Exception):
    """The walk needs what this run lacks (a PostgreSQL server)."""


SKIPPED = 77  # the exit code CTest reads as skipped


class Node:
    """One accessible object of the host (a window, a control, a cell)."""

    def __init__(self, walk, acc):
        self.walk = walk
        self.acc = acc

    @property
    def name(self):
        return self.acc.name or ""

    @property
    def role(self):
        return self.acc.getRoleName()

    def children(self):
        return [Node(self.walk, self.acc[i]) for i in range(self.acc.childCount) if self.acc[i] is not None]

    def extents(self):
        import pyatspi

        e = self.acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    def states(self):
        import pyatspi

        have = self.acc.getState()
        return {pyatspi.stateToString(s) for s in have.getStates()}

    def showing(self):
        return "showing" in self.states()

    def enabled(self):
        return "enabled" in self.states()

    def find(self, name=None, role=None, timeout=DEFAULT_TIMEOUT, exact=True):
        return self.walk.find(name, role, within=self, timeout=timeout, exact=exact)

    def find_all(self, name=None, role=None, exact=True):
        return self.walk.find_all(name, role, within=self, exact=exact)

    def __repr__(self):
        return "<%s %r>" % (self.role, self.name)


def _matches(value, wanted, exact):
    if wanted is None:
        return True
    if hasattr(wanted, "search"):
        return wanted.search(value) is not None
    return value == wanted if exact else wanted.lower() in value.lower()


class Walk:
    def __init__(self, name, host, work, sources):
        self.name = name
        self.host_binary = host
        self.work = work
        self.sources = sources
        self.processes = []
        self.host = None
        self.env = None
        self._app = None
        self.shots = []

    # ---- the desktop ------------------------------------------------------

    def start_desktop(self):
        if os.path.isdir(self.work):
            shutil.rmtree(self.work)
        os.makedirs(self.work)
        runtime = tempfile.mkdtemp(prefix="walk-runtime-")
        os.chmod(runtime, 0o700)
        self._runtime = runtime
        read_end, write_end = os.pipe()
        self._spawn(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp", "-noreset"],
            "xvfb.log",
            pass_fds=(write_end,),
        )
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + DEFAULT_TIMEOUT
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                raise WalkFailure("Xvfb did not start (see xvfb.log)")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise WalkFailure("Xvfb did not start (see xvfb.log)")
            number += chunk
        os.close(read_end)
        display = ":" + number.decode().strip()
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1"],
            stdout=subprocess.PIPE,
            stderr=open(os.path.join(self.work, "dbus.log"), "w"),
            env=dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime),
        )
        self.processes.append(bus)
        address = bus.stdout.readline().decode().strip()
        if not address:
            raise WalkFailure("the session bus did not start (see dbus.log)")
        self.env = dict(
            os.environ,
            DISPLAY=display,
            DBUS_SESSION_BUS_ADDRESS=address,
            XDG_RUNTIME_DIR=runtime,
            QT_QPA_PLATFORM="xcb",
            QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
            # No desktop's theme or scaling: every run looks the same.
            QT_QPA_PLATFORMTHEME="",
            QT_SCALE_FACTOR="1",
            NO_AT_BRIDGE="0",
        )
        # This process reads the accessible tree over the same bus.
        os.environ["DISPLAY"] = display
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = runtime
        self.display = display

    def _spawn(self, argv, log, **kwargs):
        out = open(os.path.join(self.work, log), "w")
        process = subprocess.Popen(argv, stdout=out, stderr=subprocess.STDOUT, env=kwargs.pop("env", self.env), **kwargs)
        self.processes.append(process)
        return process

    def demo_db(self, *extra):
        """Makes the demo database in the walk's folder; returns its path."""
        path = os.path.join(self.work, "demo.db")
        if os.path.exists(path):
            return path
        # The same data on any day: the demo's year is 2025.
        args = [self.host_binary, "demo-db", "--out", path, "--until", "31/12/2025"] + list(extra)
        done = subprocess.run(args, capture_output=True, text=True, env=self.env)
        if done.returncode != 0:
            raise WalkFailure("demo-db failed: %s%s" % (done.stdout, done.stderr))
        return path

    def postgres_demo_db(self):
        """A demo database of its own on the test command's PostgreSQL server
        (TAVRO_TEST_PG); the walk is skipped without one. Returns its URI."""
        server = os.environ.get("TAVRO_TEST_PG")
        if not server:
            raise WalkSkipped("TAVRO_TEST_PG not set")
        name = "walk_%s_%d" % (re.sub(r"\W", "_", self.name), os.getpid())
        self.psql("DROP DATABASE IF EXISTS %s" % name)
        self.psql("CREATE DATABASE %s" % name)
        uri = server.rsplit("/", 1)[0] + "/" + name
        done = subprocess.run(
            [self.host_binary, "demo-db", "--db", uri, "--until", "31/12/2025"], capture_output=True, text=True, env=self.env
        )
        if done.returncode != 0:
            raise WalkFailure("demo-db failed: %s%s" % (done.stdout, done.stderr))
        return uri

    def psql(self, statement, uri=None):
        """Runs one statement with psql (walk set-up on PostgreSQL)."""
        done = subprocess.run(
            ["psql", "-v", "ON_ERROR_STOP=1", "-Atqc", statement, uri or os.environ["TAVRO_TEST_PG"]],
            capture_output=True, text=True,
        )
        if done.returncode != 0:
            raise WalkFailure("psql failed: %s" % done.stderr)
        return done.stdout

    def sql(self, statement, db=None):
        """Rows of a statement run on the demo database (setting a walk up, never
        checking what the screen shows): a list of dicts of texts."""
        done = subprocess.run(
            [self.host_binary, "sql", "--db", db or self.demo_db(), statement], capture_output=True, text=True, env=self.env
        )
        if done.returncode != 0:
            raise WalkFailure("sql failed: %s" % done.stderr)
        lines = done.stdout.splitlines()
        names = [n.upper() for n in lines[0].split("\t")] if lines else []
        return [dict(zip(names, line.split("\t"))) for line in lines[1:]]

    def start_host(self, *extra, db=None):
        """Starts tavro-host on the demo database and waits for its main window."""
        db = db or self.demo_db()
        self.host = self._spawn([self.host_binary, "--db", db] + list(extra), "host.log", cwd=self.work)
        return self.window("Tavro - host de referência")

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.send_signal(signal.SIGTERM)
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        self.processes = []
        shutil.rmtree(getattr(self, "_runtime", ""), ignore_errors=True)

    def host_output(self):
        path = os.path.join(self.work, "host.log")
        return open(path, errors="replace").read() if os.path.exists(path) else ""

    # ---- waiting ----------------------------------------------------------

    def wait_until(self, predicate, what, timeout=DEFAULT_TIMEOUT):
        """Polls predicate until it returns a true value; returns that value."""
        deadline = time.monotonic() + timeout
        last_error = None
        while True:
            self.check_host_alive()
            try:
                value = predicate()
                if value:
                    return value
            except Exception as error:  # the tree changes under us while we read it
                last_error = error
            if time.monotonic() > deadline:
                detail = " (last error: %r)" % last_error if last_error else ""
                raise WalkFailure("timed out waiting until %s%s" % (what, detail))
            time.sleep(POLL)

    def wait_host_end(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the host to end (after Arquivo > Sair); returns its exit code."""
        host, self.host = self.host, None
        self.wait_until(lambda: host.poll() is not None, "the host ends", timeout)
        return host.returncode

    def check_host_alive(self):
        if self.host is not None and self.host.poll() is not None:
            code = self.host.returncode
            self.host = None
            raise WalkFailure("tavro-host ended (exit %s); its output:\n%s" % (code, self.host_output()))

    # ---- reading the screen -------------------------------------------------

    def app(self):
        """The host's application in the accessible tree."""
        import pyatspi

        if self._app is not None:
            try:
                if self._app.get_process_id() == self.host.pid:
                    return self._app
            except Exception:
                self._app = None
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop[i]
            try:
                if app is not None and app.get_process_id() == self.host.pid:
                    self._app = app
                    return app
            except Exception:
                continue
        return None

    def _fresh_root(self, within):
        if within is not None:
            within.acc.clear_cache()
            return within.acc
        app = self.wait_until(self.app, "the host shows up on the accessibility bus")
        app.clear_cache()
        return app

    def find_all(self, name=None, role=None, within=None, exact=True, showing=True):
        """Every accessible below `within` (default: the host) that matches now."""
        found = []
        root = self._fresh_root(within)

        def visit(acc):
            for i in range(acc.childCount):
                child = acc[i]
                if child is None:
                    continue
                node = Node(self, child)
                child_role = child.getRoleName()
                if _matches(child.name or "", name, exact) and (role is None or child_role == role):
                    if not showing or child_role in ("frame", "dialog", "window") or node.showing():
                        found.append(node)
                # Grids are read through their table interface, not cell by cell.
                if child_role not in ("table", "tree table", "list"):
                    visit(child)

        visit(root)
        return found

    def find(self, name=None, role=None, within=None, timeout=DEFAULT_TIMEOUT, exact=True):
        """The first showing accessible that matches, waiting for it to appear."""
        what = "%s %r shows" % (role or "a control", name)
        return self.wait_until(lambda: (self.find_all(name, role, within, exact) or [None])[0], what, timeout)

    def windows(self):
        """Top-level windows of the host that are on screen, as (title, node)."""
        app = self._fresh_root(None)
        shown = []
        for i in range(app.childCount):
            child = app[i]
            if child is None:
                continue
            node = Node(self, child)
            if "visible" in node.states() or "showing" in node.states():
                shown.append(node)
        return shown

    def window(self, title, timeout=DEFAULT_TIMEOUT, exact=False):
        """Waits for a top-level window whose title holds `title` (or matches a regex)."""

        def look():
            for node in self.windows():
                if _matches(node.name, title, exact):
                    return node
            return None

        return self.wait_until(look, "a window %r is on screen" % (title,), timeout)

    def window_gone(self, title, timeout=DEFAULT_TIMEOUT):
        self.wait_until(
            lambda: not any(_matches(n.name, title, False) for n in self.windows()),
            "the window %r closes" % (title,),
            timeout,
        )

    def x_window_titles(self):
        """Titles of the mapped X windows, as the X server holds them."""
        done = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], capture_output=True, text=True, env=self.env)
        titles = []
        for wid in done.stdout.split():
            name = subprocess.run(["xdotool", "getwindowname", wid], capture_output=True, text=True, env=self.env)
            titles.append(name.stdout.strip())
        return titles

    def text(self, node):
        """What a text field, label or button shows."""
        node.acc.clear_cache()
        try:
            text = node.acc.queryText()
            return text.getText(0, text.characterCount)
        except NotImplementedError:
            return node.name
        except Exception:
            return node.name

    def all_text(self, node):
        """Every name and text shown inside a window or control, one per line."""
        parts = []

        def visit(acc):
            if acc.name:
                parts.append(acc.name)
            try:
                text = acc.queryText()
                parts.append(text.getText(0, text.characterCount))
            except Exception:
                pass
            if acc.getRoleName() not in ("table", "tree table"):
                for i in range(acc.childCount):
                    if acc[i] is not None:
                        visit(acc[i])

        node.acc.clear_cache()
        visit(node.acc)
        return "\n".join(p for p in parts if p)

    def dialog_saying(self, words, timeout=DEFAULT_TIMEOUT):
        """Waits for a window that shows `words` somewhere in it; returns it."""
        return self.wait_until(
            lambda: next((n for n in self.windows() if words in self.all_text(n)), None),
            "a window says %r" % words,
            timeout,
        )

    def table(self, within=None, timeout=DEFAULT_TIMEOUT):
        return self.find(role="table", within=within, timeout=timeout)

    def table_rows(self, table):
        table.acc.clear_cache()
        return table.acc.queryTable().nRows

    def table_headers(self, table):
        table.acc.clear_cache()
        t = table.acc.queryTable()
        headers = []
        for c in range(t.nColumns):
            header = t.getColumnHeader(c)
            headers.append(header.name if header is not None else t.getColumnDescription(c))
        return headers

    def table_cells(self, table, row):
        """The texts of one grid row, as a screen reader reads them."""
        table.acc.clear_cache()
        t = table.acc.queryTable()
        return [(t.getAccessibleAt(row, c).name or "") for c in range(t.nColumns)]

    def table_cell(self, table, row, column):
        table.acc.clear_cache()
        return Node(self, table.acc.queryTable().getAccessibleAt(row, column))

    def dump(self, node=None, out=None):
        """The accessible tree as text: role, name and position of each control."""
        lines = []

        def visit(acc, depth):
            try:
                node = Node(self, acc)
                try:
                    where = " at %d,%d %dx%d" % node.extents()
                except NotImplementedError:
                    where = ""
                mark = "" if "showing" in node.states() else " (hidden)"
                lines.append("%s%s %r%s%s" % ("  " * depth, acc.getRoleName(), acc.name, where, mark))
                if acc.getRoleName() in ("table", "tree table"):
                    t = acc.queryTable()
                    lines.append("%s  [%d rows x %d columns]" % ("  " * depth, t.nRows, t.nColumns))
                    return
                for i in range(acc.childCount):
                    if acc[i] is not None:
                        visit(acc[i], depth + 1)
            except Exception as error:
                lines.append("%s(unreadable: %r)" % ("  " * depth, error))

        root = node.acc if node is not None else self.app()
        if root is not None:
            root.clear_cache()
            visit(root, 0)
        text = "\n".join(lines) + "\n"
        if out:
            with open(out, "w") as f:
                f.write(text)
        return text

    # ---- acting through the window system ----------------------------------

    def _xdotool(self, *args):
        done = subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True, env=self.env)
        if done.returncode != 0:
            raise WalkFailure("xdotool %s failed: %s" % (" ".join(map(str, args)), done.stderr))
        return done.stdout

    def centre(self, node):
        x, y, width, height = self.wait_until(
            lambda: (lambda e: e if e[2] > 0 and e[3] > 0 else None)(node.extents()), "%r has a size" % (node,)
        )
        return x + width // 2, y + height // 2

    def click_at(self, x, y, button=1, repeat=1):
        self._xdotool("mousemove", "--sync", x, y)
        self._xdotool("click", "--repeat", repeat, "--delay", 80, button)

    def click(self, node, button=1, offset=None):
        """Clicks the middle of a control (or offset (dx, dy) from its top-left)."""
        if offset is None:
            x, y = self.centre(node)
        else:
            ex, ey, _, _ = node.extents()
            x, y = ex + offset[0], ey + offset[1]
        self.click_at(x, y, button)

    def double_click(self, node):
        x, y = self.centre(node)
        self.click_at(x, y, repeat=2)

    def key(self, *keys):
        """Presses keys (xdotool names: Tab, shift+Tab, Return, Escape, F3, ctrl+l) at the focus."""
        self._xdotool("key", "--delay", 60, *keys)

    def type(self, text):
        """Types text at the keyboard focus, one key at a time."""
        self._xdotool("type", "--delay", 60, text)

    def menu(self, *path):
        """Opens a menu of the main window by clicks: menu("Telas", "Consulta...")."""
        main = self.window("Tavro - host de referência")
        bar = self.find(role="menu bar", within=main)
        self.click(self.find(path[0], role="menu item", within=bar))
        for caption in path[1:]:
            item = self.wait_until(
                lambda: next((n for n in self.find_all(caption, "menu item") if n.extents()[2] > 0 and n.showing()), None),
                "menu item %r shows" % caption,
            )
            self.click(item)

    def focused(self):
        """The control that has the keyboard focus, or None."""
        for node in self.find_all():
            if "focused" in node.states():
                return node
        return None

    def wait_focus(self, name=None, role=None, timeout=DEFAULT_TIMEOUT):
        def look():
            node = self.focused()
            return node if node is not None and _matches(node.name, name, True) and (role is None or node.role == role) else None

        return self.wait_until(look, "the focus is on %s %r" % (role or "a control", name), timeout)

    # ---- pictures -----------------------------------------------------------

    def shot(self, label):
        """Saves the whole screen as <label>.png in the walk's folder."""
        path = os.path.join(self.work, label + ".png")
        subprocess.run(["import", "-window", "root", path], env=self.env, capture_output=True)
        self.shots.append(path)
        return path

    def path(self, name):
        return os.path.join(self.work, name)


def run(walk_file, host, work, sources):
    """Runs the walk in `walk_file`; 0 when it passed."""
    name = os.path.splitext(os.path.basename(walk_file))[0]
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    namespace = {"__file__": walk_file, "__name__": "walk_" + name}
    with open(walk_file) as f:
        code = compile(f.read(), walk_file, "exec")
    exec(code, namespace)
    w = Walk(name, os.path.abspath(host), os.path.abspath(work), os.path.abspath(sources))
    status = 0
    try:
        w.start_desktop()
        namespace["walk"](w)
        w.shot("last")
        print("walk %s: passed; last screen in %s" % (name, w.path("last.png")))
    except WalkSkipped as why:
        print("walk %s skipped: %s" % (name, why))
        status = SKIPPED
    except Exception:
        status = 1
        traceback.print_exc()
        try:
            w.shot("failure")
            w.shot("last")
            if w.host is not None and w.host.poll() is None:
                w.dump(out=w.path("failure-tree.txt"))
        except Exception:
            traceback.print_exc()
        print("walk %s FAILED; screen in %s, accessible tree in %s" % (name, w.path("failure.png"), w.path("failure-tree.txt")))
        print("---- host output ----\n" + w.host_output())
    finally:
        w.stop()
    return status


if __name__ == "__main__":
    import argparse

    parser = argparse.ArgumentParser(description="Runs one walk.")
    parser.add_argument("--host", required=True, help="the tavro-host program")
    parser.add_argument("--work", required=True, help="the walk's folder (emptied first)")
    parser.add_argument("--sources", required=True, help="the source tree")
    parser.add_argument("walk", help="a walks/<name>.py file")
    options = parser.parse_args()
    sys.exit(run(options.walk, options.host, options.work, options.sources))
