"""The station as assistive technology meets it: a private D-Bus session with the
accessibility bus switched on, the simulator on the program's two ports, the program
started from a copy of its folder, and a client that reaches it through the bus alone.

Run inside a virtual display and a private session bus (xvfb-run, dbus-run-session)."""

import os
import shutil
import subprocess
import tempfile
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

PATIENCE = 60.0  # only catches a wait that never ends; a busy machine needs far less
CALL_PATIENCE_MS = 5000  # one bus call; a press that holds its caller longer is reported


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_until(test, what, patience=PATIENCE):
    """Polls bus state (and delivers events) until test() gives a true value."""
    deadline = time.monotonic() + patience
    while True:
        pump()
        try:
            value = test()
        except GLib.Error:
            value = None
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError("waited in vain for " + what)
        time.sleep(0.02)


def switch_bus_on():
    """What a screen reader does when it starts: the desktop's accessibility status is on."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                  GLib.Variant("(ssv)", ("org.a11y.Status", "IsEnabled", GLib.Variant("b", True))),
                  None, Gio.DBusCallFlags.NONE, 10000, None)


class Simulator:
    def __init__(self, program, folder):
        self.link = os.path.join(folder, "link")
        self.unit = os.path.join(folder, "unit")
        self.process = subprocess.Popen([program, "--link", self.link, "--load-unit", self.unit, "--baud", "9600"],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        wait_until(lambda: os.path.exists(self.link) and os.path.exists(self.unit), "the simulator's ports")

    def control(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        while True:
            answer = self.process.stdout.readline().strip()
            if not answer.startswith("ready"):
                return answer

    def history(self, unit=False):
        return self.control("unit history" if unit else "history")[2:].split()

    def stop(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
                self.process.wait(3)
            except (OSError, subprocess.TimeoutExpired):
                self.process.kill()


class Station:
    """The program started from a copy of the staged folder, found on the bus."""

    def __init__(self, stage, prepare=None):
        """prepare(program folder), when given, runs before the program starts."""
        self.folder = tempfile.mkdtemp(prefix="station-bus.")
        self.program_dir = os.path.join(self.folder, "program")
        shutil.copytree(stage, self.program_dir, symlinks=True,
                        ignore=shutil.ignore_patterns("5172f1.lock", "ports.ini", ".sim-com*", "*_fuzz"))
        if prepare is not None:
            prepare(self.program_dir)
        self.sim = Simulator(os.path.join(self.program_dir, "sim5172"), self.folder)
        env = dict(os.environ, STATION_COM1=self.sim.link, STATION_COM2=self.sim.unit)
        env.pop("STATION_DIR", None)
        env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)  # the bus status alone switches it on
        self.log = open(os.path.join(self.folder, "program.log"), "w+")
        self.process = subprocess.Popen([os.path.join(self.program_dir, "5172f1")], env=env,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self.app = wait_until(self._find_app, "the program on the accessibility bus")

    def _find_app(self):
        if self.process.poll() is not None:
            raise RuntimeError("the program ended with %s" % self.process.returncode)
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == self.process.pid:
                app.set_cache_mask(Atspi.Cache.NONE)
                return app
        return None

    def window(self, name_part):
        """The showing top-level window whose name holds name_part."""

        def find():
            for i in range(self.app.get_child_count()):
                w = self.app.get_child_at_index(i)
                if w is not None and name_part in (w.get_name() or "") and showing(w):
                    return w
            return None

        return wait_until(find, "the window " + name_part)

    def log_text(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read()

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.sim.stop()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


def states(a):
    return a.get_state_set()


def has(a, state):
    return states(a).contains(state)


def showing(a):
    return has(a, Atspi.StateType.SHOWING)


def gone(a):
    """Hidden, or destroyed: a closed window often is."""
    try:
        return not showing(a)
    except GLib.Error:
        return True


def role(a):
    return a.get_role_name()


# Subtrees a walk skips: sheets hold thousands of cells and no button.
SKIPPED_ROLES = {"table", "tree table", "menu bar", "popup menu"}


def walk(a, path=(), skip=SKIPPED_ROLES):
    """Every object under a with its path of child indexes, depth first."""
    yield a, path
    if role(a) in skip:
        return
    for i in range(a.get_child_count()):
        child = a.get_child_at_index(i)
        if child is not None:
            yield from walk(child, path + (i,), skip)


def find(root, role_name, name, only_showing=True, skip=SKIPPED_ROLES):
    for a, _ in walk(root, skip=skip):
        if role(a) == role_name and (a.get_name() or "").strip() == name and (showing(a) or not only_showing):
            return a
    return None


def find_wait(root, role_name, name, patience=PATIENCE):
    return wait_until(lambda: find(root, role_name, name), "%s %r" % (role_name, name), patience)


def action_names(a):
    iface = a.get_action_iface()
    if iface is None:
        return []
    return [Atspi.Action.get_action_name(a, i) for i in range(Atspi.Action.get_n_actions(a))]


PRESS_ACTIONS = ("Press", "press", "click")


def press(a, opens_modal=False):
    """Runs the press action; gives the seconds the call held the caller. A menu entry
    answers only when the modal window it opens has closed (Qt's own menus do so):
    with opens_modal the missing answer is expected."""
    names = action_names(a)
    index = next(i for i, n in enumerate(names) if n in PRESS_ACTIONS)
    if opens_modal:
        Atspi.set_timeout(500, 0)
    start = time.monotonic()
    try:
        Atspi.Action.do_action(a, index)
    except GLib.Error as e:
        if not opens_modal or "reply" not in e.message:
            raise
    finally:
        Atspi.set_timeout(CALL_PATIENCE_MS, 0)
    return time.monotonic() - start


class Presses:
    """Presses sent without waiting, on a connection of their own to the accessibility
    bus, so that the test sees in which order things happen: a press must answer before
    the work it starts is done (a dialog open, an instrument's reply sent)."""

    def __init__(self):
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                    GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.bus = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

    class Press:
        def __init__(self):
            self.answered = False
            self.error = None

    def start(self, a, names=PRESS_ACTIONS):
        """Runs a's press (or the first of names it offers) and returns at once."""
        actions = action_names(a)
        index = next(i for i, n in enumerate(actions) if n in names)
        press = Presses.Press()

        def done(bus, result):
            try:
                bus.call_finish(result)
            except GLib.Error as e:
                press.error = e.message
            press.answered = True

        self.bus.call(a.app.bus_name, a.path, "org.a11y.atspi.Action", "DoAction", GLib.Variant("(i)", (index,)),
                      GLib.VariantType("(b)"), Gio.DBusCallFlags.NONE, -1, None, done)
        return press

    def settle(self, a):
        """Whether a press's answer, if the program sent it before it answered this, has
        arrived: a call on the same connection, answered by the program's own thread, so
        its reply comes after any answer sent before it."""
        try:
            self.bus.call_sync(a.app.bus_name, a.path, "org.a11y.atspi.Accessible", "GetRole", None,
                               GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, 30000, None)
        except GLib.Error:
            pass
        pump()

    def answered_before(self, a, press, moment, what, patience=PATIENCE):
        """Waits until the press answers or moment() holds; then tells whether the press
        had answered first."""
        wait_until(lambda: press.answered or moment(), what, patience)
        if not press.answered:
            self.settle(a)
        return press.answered

    def finish(self, press, what, patience=PATIENCE):
        wait_until(lambda: press.answered, "the press of " + what + " to answer", patience)
        return press.error


def text_of(a):
    if a.get_text_iface() is None:
        return None
    return Atspi.Text.get_text(a, 0, Atspi.Text.get_character_count(a))


def extents(a):
    return Atspi.Component.get_extents(a, Atspi.CoordType.SCREEN)


def covered(window, path, seen=None):
    """Whether something drawn later lies over the middle of the object at path: among
    siblings on the bus, later ones lie on top. seen keeps what was asked before."""
    seen = {} if seen is None else seen

    def at(p):
        if p not in seen:
            parent = at(p[:-1])[0] if p else None
            a = window if not p else parent.get_child_at_index(p[-1])
            showing_now = a is not None and (p == () or showing(a))
            seen[p] = (a, extents(a) if showing_now else None)
        return seen[p]

    e = at(path)[1]
    if e is None or e.width <= 0 or e.height <= 0:
        return None
    x, y = e.x + e.width // 2, e.y + e.height // 2
    for depth, i in enumerate(path):
        parent_path = path[:depth]
        count = at(parent_path)[0].get_child_count()
        for j in range(i + 1, count):
            over, o = at(parent_path + (j,))
            if over is None or o is None:
                continue
            if o.x <= x < o.x + o.width and o.y <= y < o.y + o.height:
                return "%s %r" % (role(over), over.get_name())
    return None


class Events:
    """Collects the bus events of some types, as a screen reader hears them."""

    def __init__(self, *types):
        self.heard = []
        self.listener = Atspi.EventListener.new(self._on)
        for t in types:
            self.listener.register(t)

    def _on(self, event):
        self.heard.append((event.type, event.source, event.any_data))

    def clear(self):
        pump()
        self.heard.clear()
