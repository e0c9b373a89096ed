"""The station through the accessibility bus alone, as a screen reader and its user
reach it: log in, start a record, read every combo and read-out, press the buttons
(each press answers before its work is done and does it), open the parameter and load
unit windows, save and search, press the test panel again, open the four report
windows, a custom report of the continuous kind, the designer through its kind dialog and
a curve window during its countdown. Nothing covered may be a Tab stop or pressable, no
item of a closed list reads as on screen, no design name may reach the bus, a bus toggle
runs the box's handler. Every finding is listed; the test fails if there is one.

Argument: the staged program folder. Runs inside xvfb-run and dbus-run-session."""

import json
import os
import re
import sqlite3
import sys
import time

from bus_session import (SKIPPED_ROLES, CALL_PATIENCE_MS, PRESS_ACTIONS, gone, Atspi, Events, GLib, pump, Presses, Station, action_names, covered, find, find_wait, has, press, role,
                         showing, switch_bus_on, text_of, wait_until, walk)

findings = []
presses = None  # set once the bus is on


STARTED = time.monotonic()


def phase(text):
    print("%5.1f s  %s" % (time.monotonic() - STARTED, text), flush=True)


def finding(item, text):
    findings.append((item, text))
    print("FAIL [%s] %s" % (item, text), flush=True)


def sensitive(a):
    return has(a, Atspi.StateType.SENSITIVE)


def check_hidden(window, where):
    """Nothing under another control is a Tab stop or pressable."""
    seen = {}
    # A combo's list is part of the combo, reached through it, shown only as its popup.
    for a, path in walk(window, skip=SKIPPED_ROLES | {"combo box"}):
        if not path:
            continue
        st = a.get_state_set()
        if not st.contains(Atspi.StateType.SHOWING) or not st.contains(Atspi.StateType.SENSITIVE):
            continue
        tab_stop = st.contains(Atspi.StateType.FOCUSABLE)
        pressable = tab_stop and any(n in PRESS_ACTIONS for n in action_names(a))
        if not tab_stop:
            continue
        over = covered(window, path, seen)
        if over:
            what = " and ".join(k for k, on in (("a Tab stop", tab_stop), ("pressable", pressable)) if on)
            finding("hidden", "%s: %s %r lies under %s and is %s" % (where, role(a), a.get_name(), over, what))


def check_buttons(window, where):
    for a, _ in walk(window):
        if role(a) == "push button" and showing(a) and sensitive(a):
            if not any(n in PRESS_ACTIONS for n in action_names(a)):
                finding("press", "%s: push button %r has no press action" % (where, a.get_name()))


def combo_parts(combo):
    lists = [c for c in children(combo) if role(c) in ("list", "list box", "menu")]
    edits = [c for c in children(combo) if role(c) == "text"]
    return (lists[0] if lists else None), (edits[0] if edits else None)


def children(a):
    return [c for c in (a.get_child_at_index(i) for i in range(a.get_child_count())) if c is not None]


def combo_value(combo):
    """What a screen reader reads as the combo's value: the edit field's text, or the
    selected entry of its list."""
    items, edit = combo_parts(combo)
    if edit is not None:
        return text_of(edit)
    if items is None:
        return None
    chosen = [c.get_name() for c in children(items) if has(c, Atspi.StateType.SELECTED)]
    return chosen[0] if len(chosen) == 1 else None


def check_combos(window, where, required=True):
    count = 0
    for a, _ in walk(window):
        if role(a) != "combo box" or not showing(a):
            continue
        count += 1
        items, _ = combo_parts(a)
        entries = [c.get_name() for c in children(items)] if items is not None else []
        value = combo_value(a)
        if not entries:
            finding("combo", "%s: combo %r lists no items" % (where, a.get_name()))
        if value is None:
            finding("combo", "%s: combo %r gives no value" % (where, a.get_name()))
        elif entries and not a.get_name():
            finding("combo", "%s: combo with value %r has no name" % (where, value))
    if count == 0 and required:
        finding("combo", "%s: no combo box found" % where)


def check_closed_lists(window, where):
    """Only what is on screen says it is: the items of a closed list (a combo's, shown or
    on a hidden panel) are neither showing nor focusable."""
    for combo, _ in walk(window):
        if role(combo) != "combo box":
            continue
        items, _ = combo_parts(combo)
        if items is None or showing(items):
            continue
        claims = []
        for item in children(items)[:100]:
            said = [n for n, state in (("showing", Atspi.StateType.SHOWING), ("focusable", Atspi.StateType.FOCUSABLE))
                    if has(item, state)]
            if said:
                claims.append("%r %s" % (item.get_name(), " and ".join(said)))
        if claims:
            place = "shown" if showing(combo) else "hidden"
            finding("closed list", "%s: the closed list of the %s combo %r has items that read as %s" %
                    (where, place, combo.get_name(), ", ".join(claims)))


def read_out(window, name):
    a = find(window, "label", name)
    if a is None:
        finding("read-out", "read-out %r is not on the bus" % name)
        return None
    if text_of(a) is None:
        finding("read-out", "read-out %r gives no text, only its name" % name)
        return None
    return a


def wait_text(a, test, what, events, patience=30):
    """Waits until the read-out's text passes test; the change must be heard as an event."""
    try:
        wait_until(lambda: test(text_of(a) or ""), what, patience)
    except TimeoutError:
        finding("read-out", "%s: the text stayed %r" % (what, text_of(a)))
        return
    # The event travels on the bus apart from the reply that read the text, so it may come later.
    try:
        wait_until(lambda: any(t.startswith("object:text-changed") and source.path == a.path
                               for t, source, _ in events.heard), what + " to be announced", patience)
    except TimeoutError:
        finding("read-out", "%s: no text change was announced" % what)


def timed_press(a, what, done=None, done_what="its work to be done"):
    """Presses a; the press must answer before done() holds (the dialog it opens is
    showing, the instrument has sent the last byte of its reply), judged by order."""
    started = presses.start(a)
    if done is not None and not presses.answered_before(a, started, done, what + ": the answer or " + done_what):
        finding("prompt", "%s: the press held the caller until %s" % (what, done_what))
        return started
    error = presses.finish(started, what)
    if error:
        finding("prompt", "%s: the press did not answer (%s)" % (what, error))
    return started


def sim_sent(sim):
    return int(sim.control("sent").split()[1])


def reply_sent(sim):
    """A moment: the instrument has sent the last byte of a reply after this was asked."""
    before = sim_sent(sim)
    return lambda: sim_sent(sim) > before


def window_showing(station, name_part, exclude=()):
    def moment():
        for w in children(station.app):
            if w not in exclude and name_part in (w.get_name() or "") and not gone(w):
                return w
        return None

    return moment


def modal_press(station, a, what, opens):
    """A press that opens a window (opens: a part of its name): the press answers while it
    is open. Gives the window."""
    started = timed_press(a, what, window_showing(station, opens), "its window %r was open" % opens)
    window = station.window(opens)
    return window, started


def settle_press(started, what):
    """The end of a press that may have held its caller until its window closed."""
    try:
        wait_until(lambda: started.answered, "the press of " + what + " to answer at last")
    except TimeoutError:
        finding("prompt", "%s: the press never answered" % what)


# A design name: letters and digits ending in a number, an array index after it ("F1Book1",
# "Frame1(0)", "bkCProg1"); a caption such as "A4" or "status panel 5" is none.
DESIGN_NAME = re.compile(r"^(?=(.*[A-Za-z]){3})[A-Za-z_][A-Za-z0-9_]*\d(\(\d+\))?$")


def check_design_names(window, where):
    for a, _ in walk(window):
        name = a.get_name() or ""
        if DESIGN_NAME.match(name.strip()) and role(a) not in ("menu item",):
            finding("design name", "%s: %s named %r by its design name" % (where, role(a), name))
    if DESIGN_NAME.match((window.get_name() or "").strip()) or not (window.get_name() or "").strip():
        finding("design name", "%s: the window reads as %r" % (where, window.get_name()))


def log_in(station):
    login = station.window("Login")
    user = find_wait(login, "combo box", "Username:")
    Atspi.EditableText.set_text_contents(combo_parts(user)[1], "mervash")
    Atspi.EditableText.set_text_contents(find(login, "password text", "Password:"), "mervash")
    press(find(login, "push button", "OK"))
    wait_until(lambda: gone(login), "the login to close")


def static_reading(station, main, button, events, where):
    sim = station.sim
    sim.control("clear")
    events.clear()
    # A slow reply: a press that waits for the exchange is caught holding the caller.
    sim.control("slow 3000")
    sim.control("fault slow 1")
    timed_press(button, where + ": static parameters", reply_sent(sim), "the instrument had sent its whole reply")
    try:
        wait_until(lambda: sim.history(), "a reading request at the simulator", 20)
    except TimeoutError:
        finding("press", "%s: pressing static parameters sent nothing to the instrument" % where)
        return
    panel = read_out(main, "status panel 5")
    if panel is not None:
        wait_text(panel, lambda t: "Success" in t, where + ": status panel 5 tells the reading's success", events)
    wait_until(lambda: sensitive(button) and action_names(button), "the panel to be free again")


def parameter_window(station, main, events):
    timed_press(find(main, "push button", "Other parameter..."), "Other parameter...",
                window_showing(station, "test["), "its window was open")
    window = station.window("test[")
    check_buttons(window, "parameter window")
    check_combos(window, "parameter window")
    check_hidden(window, "parameter window")
    station.sim.control("unbalance 230 220 225")
    degree = read_out(window, "voltage unbalance degree")
    if degree is not None:
        events.clear()
        timed_press(find(window, "push button", "CALL unbalance"), "CALL unbalance", reply_sent(station.sim),
                    "the instrument had sent its whole reply")
        wait_text(degree, lambda t: t.strip() not in ("", "0"), "parameter window: unbalance degree", events)
        answer_message(station, "CALL unbalance")
    close(window, "parameter")


def load_unit(station, main, events):
    entry = find(main.get_child_at_index(0), "menu item", "5172A control", skip={"table"})
    window, started = modal_press(station, entry, "menu entry 5172A control", "5172A control")
    check_buttons(window, "load unit")
    check_combos(window, "load unit")
    check_closed_lists(window, "load unit")
    check_hidden(window, "load unit")
    station.sim.control("unit environment 27.18 55 101.3")
    # The unit hangs on the second port: typed into the port box, as its user does.
    Atspi.EditableText.set_text_contents(combo_parts(find(window, "combo box", "Port:"))[1], "2")
    temperature = read_out(window, "Environmental temperature")
    state = read_out(window, "communication condition")
    events.clear()
    timed_press(find(window, "push button", "Call environmental parameter"), "Call environmental parameter",
                alert_showing(station), "its message was shown")
    if temperature is not None:
        wait_text(temperature, lambda t: "27.18" in t, "load unit: temperature", events)
    print("load unit says:", answer_message(station, "Call environmental parameter"), flush=True)
    if state is not None:
        wait_until(lambda: "wait" not in (text_of(state) or ""), "the environment call to end")
    close(window, "load unit")
    settle_press(started, "menu entry 5172A control")


def alert_showing(station):
    return lambda: next((w for w in children(station.app) if role(w) == "alert" and not gone(w)), None)


def close(window, where):
    """Exit; a window refuses to close while its exchange runs, so it is pressed again."""
    exit_button = find(window, "push button", "Exit")
    timed_press(exit_button, where + " Exit")
    deadline = time.monotonic() + 30
    while not gone(window) and time.monotonic() < deadline:
        try:
            wait_until(lambda: gone(window), "the %s window to close" % where, 2)
        except TimeoutError:
            press(exit_button)
    if not gone(window):
        finding("flow", "the %s window does not close; showing: %s" % (where, showing_windows(window.get_parent())))


def answer_message(station, what):
    """The message box a call ends with, answered through the bus by its first button."""
    try:
        box = wait_until(lambda: next((w for w in children(station.app) if role(w) == "alert" and not gone(w)), None),
                         "a message after " + what, 30)
    except TimeoutError:
        finding("flow", "%s: no message came" % what)
        return None
    said = [a.get_name() for a, _ in walk(box) if role(a) in ("label", "text") and a.get_name()]
    button = next(a for a, _ in walk(box) if role(a) == "push button" and showing(a))
    timed_press(button, "the message's " + button.get_name())
    wait_until(lambda: gone(box), "the message to close")
    return said


def showing_windows(app):
    out = []
    for w in children(app):
        if not gone(w):
            texts = [a.get_name() for a, _ in walk(w) if role(a) in ("label", "text") and a.get_name()]
            out.append("%s %r %s" % (role(w), w.get_name(), texts[:6]))
    return "; ".join(out)


def save_and_search(station, main):
    save = find(main, "push button", "Save")
    timed_press(save, "Save")
    search = find(main, "push button", "Search")
    wait_until(lambda: sensitive(search), "Search after saving")
    dialog, started = modal_press(station, search, "tool bar Search", "Search")
    timed_press(find(dialog, "push button", "OK"), "Search OK")
    wait_until(lambda: gone(dialog), "the search to close")
    settle_press(started, "tool bar Search")
    # The chooser shows the number found: its value is on the bus.
    check_combos(main, "main window after Search")
    # The record found is shown; Edit frees the test panel again.
    edit = find(main, "push button", "Edit")
    wait_until(lambda: sensitive(edit), "Edit after the search")
    timed_press(edit, "Edit")


def help_box(station, main):
    started = timed_press(find(main, "push button", "Help"), "tool bar Help", alert_showing(station),
                          "its message was shown")
    answer_message(station, "Help")
    settle_press(started, "tool bar Help")


def menu_entry(main, *path):
    """The entry at the end of a menu path, its menus unopened: a screen reader finds it so."""
    at = main.get_child_at_index(0)
    for name in path:
        at = next((c for c, _ in walk(at, skip={"table"}) if role(c) in ("menu", "menu item") and
                   (c.get_name() or "").strip() == name), None)
        if at is None:
            raise LookupError("no menu entry %r" % " > ".join(path))
    return at


def open_by_menu(station, main, path, opens):
    what = "menu entry " + " > ".join(path)
    window, started = modal_press(station, menu_entry(main, *path), what, opens)
    return window, lambda: settle_press(started, what)


REPORTS = (
    ("rounds test", "rounds test report"),
    ("Tesing record before leave the factory", "factory test record"),
    ("performance report of generator set97", "performance report 97"),
    ("performance report of generator set90", "performance report 90"),
)


def report_windows(station, main):
    for entry, where in REPORTS:
        phase(where)
        window, settle = open_by_menu(station, main, ("Test report", entry), "Report[")
        check_design_names(window, where)
        check_buttons(window, where)
        check_combos(window, where, required=False)  # only the rounds and factory panels have one
        check_closed_lists(window, where)
        close(window, where)
        settle()


def designer(station, main):
    phase("kind dialog")
    chooser, settle = open_by_menu(station, main, ("Test report", "design report", "New"), "选择类型")
    check_design_names(chooser, "kind dialog")
    rounds = find(chooser, "radio button", "rounds test报表")
    Atspi.Action.do_action(rounds, action_names(rounds).index(next(n for n in action_names(rounds)
                                                                    if n in ("Toggle", "toggle") + PRESS_ACTIONS)))
    wait_until(lambda: has(rounds, Atspi.StateType.CHECKED), "the rounds kind to be ticked")
    press(find(chooser, "push button", "确定"))
    window = station.window("报表设计")
    phase("designer")
    # The rounds kind has a start row and no end row.
    if find(window, "text", "巡检启始行") is None:
        finding("toggle", "designer: the kind chosen through the bus was not taken (no start row box)")
    check_design_names(window, "designer")
    check_buttons(window, "designer")
    for tool in ("字体颜色", "打印设置", "导入模板"):
        button = find(window, "push button", tool)
        if button is None:
            finding("flow", "designer: no tool-bar button %r" % tool)
            continue
        before = [w for w in children(station.app) if not gone(w)]
        opened = lambda: next((w for w in children(station.app) if w not in before and not gone(w)), None)
        started = timed_press(button, "designer " + tool, opened, "its dialog was open")
        dialog = wait_until(opened, "the dialog of " + tool)
        cancel = next((a for a, _ in walk(dialog) if role(a) == "push button" and showing(a) and
                       (a.get_name() or "").strip().replace("&", "") in ("Cancel", "取消", "Close")), None)
        if cancel is None:
            finding("flow", "designer %s: its dialog %r has no Cancel" % (tool, dialog.get_name()))
            break
        press(cancel)
        wait_until(lambda: gone(dialog), "the dialog of " + tool + " to close")
        settle_press(started, "designer " + tool)
    close_designer(station, window)
    settle()  # the menu entry: its dialog opened the designer


def close_designer(station, window):
    exit_tool = find(window, "push button", "Exit")
    press(exit_tool)
    try:
        wait_until(lambda: gone(window) or alert_showing(station)(), "the designer to close", 20)
    except TimeoutError:
        pass
    if not gone(window) and alert_showing(station)():
        answer_message(station, "designer Exit")
    wait_until(lambda: gone(window), "the designer to close")


CUSTOM_REPORT = "continuous positions"


def add_custom_report(program_dir):
    """A designed template of the continuous kind, rows 10 to 20, listed in the define menu
    as the designer leaves it: the blank template with its settings filled in."""
    with open(os.path.join(program_dir, "mode", "空模扳.vts"), encoding="utf-8") as f:
        book = json.load(f)
    settings = {1: "2", 100: "12", 101: "40", 102: "1", 103: "1", 104: "10", 105: "20", 106: "1"}
    book["sheets"][1]["cells"] = [[1, column, text] for column, text in sorted(settings.items())]
    book["sheets"][1]["lastRow"], book["sheets"][1]["lastColumn"] = 1, max(settings)
    with open(os.path.join(program_dir, "continuous.vts"), "w", encoding="utf-8") as f:
        json.dump(book, f, ensure_ascii=False)
    with sqlite3.connect(os.path.join(program_dir, "fdj97.mdb")) as db:
        db.execute("insert into menu (id, name, vts) values (1, ?, 'continuous.vts')", (CUSTOM_REPORT,))


def custom_report(station, main):
    """The position list of the continuous kind gives the position it shows on opening and
    after a call."""
    phase("custom report")
    window, settle = open_by_menu(station, main, ("Test report", "define", CUSTOM_REPORT), CUSTOM_REPORT)
    settle()
    check_design_names(window, "custom report")
    check_closed_lists(window, "custom report")
    position = find(window, "combo box", "position")
    if position is None:
        finding("flow", "custom report: no position list")
        close(window, "custom report")
        return
    for shown, after in (("1", "opening"), ("2", "a call")):
        if after == "a call":
            timed_press(find(window, "push button", "Call 数据"), "custom report Call")
        try:
            wait_until(lambda: combo_value(position) == shown, "the position %s after %s" % (shown, after), 30)
        except TimeoutError:
            finding("combo", "custom report: after %s the position list shows %s, on the bus its value is %r" %
                    (after, shown, combo_value(position)))
        answer_when_asked(station, "custom report Call")
    close(window, "custom report")


def countdown_popup(station):
    """The wait pop-up while its gauge shows."""
    for w in children(station.app):
        if gone(w):
            continue
        if any(role(a) == "progress bar" and showing(a) for a, _ in walk(w)):
            return w
    return None


def curve_window(station, main):
    phase("wave record window")
    window, settle = open_by_menu(station, main, ("Adjust、wave record", "Wave"), "Curve of record wave")
    settle()
    check_design_names(window, "wave record window")
    check_combos(window, "wave record window")
    start = find(window, "push button", "Wave record during starting")
    timed_press(start, "Wave record during starting")
    try:
        popup = wait_until(lambda: countdown_popup(station), "the countdown to start")
    except TimeoutError:
        finding("flow", "wave record window: no countdown; showing: %s" % showing_windows(station.app))
        close(window, "wave record")
        return
    check_design_names(popup, "countdown pop-up")
    gauge = next(a for a, _ in walk(popup) if role(a) == "progress bar")
    if action_names(gauge):
        finding("gauge", "countdown pop-up: the gauge %r offers %s to the user" % (gauge.get_name(), action_names(gauge)))
    if not has(gauge, Atspi.StateType.READ_ONLY):
        finding("gauge", "countdown pop-up: the gauge %r is not read-only" % gauge.get_name())
    # The button shows "Stop" during the countdown: it must say so.
    stop = find(window, "push button", "Stop")
    if stop is None:
        finding("name", "wave record window: during the countdown the Start button reads %r, not 'Stop'" %
                start.get_name())
        stop = start
    timed_press(stop, "Stop")
    wait_until(lambda: countdown_popup(station) is None, "the countdown to stop")
    answer_when_asked(station, "Stop")
    close(window, "wave record")


def answer_when_asked(station, what):
    if alert_showing(station)():
        answer_message(station, what)


def bus_toggle(station, main):
    """A toggle through the bus does what a click does: "curve" with "cycle" ticked shows
    the strip chart."""
    phase("bus toggle")
    chart = "static timed curve"
    boxes = [find(main, "check box", name) for name in ("cycle", "curve")]
    if None in boxes:
        finding("flow", "main window: no check boxes cycle and curve")
        return
    for box in boxes:
        toggle(box)
        wait_until(lambda: has(box, Atspi.StateType.CHECKED), "the box to be ticked")
    try:
        wait_until(lambda: any(showing(a) for a, _ in walk(main) if (a.get_name() or "").strip() == chart),
                   "the strip chart", 10)
    except TimeoutError:
        finding("toggle", "main window: 'curve' toggled through the bus is ticked, but the strip chart does not show")
    for box in reversed(boxes):
        toggle(box)
        wait_until(lambda: not has(box, Atspi.StateType.CHECKED), "the box to be cleared")
    answer_when_asked(station, "the cycle")


def toggle(box):
    names = action_names(box)
    Atspi.Action.do_action(box, next(i for i, n in enumerate(names) if n in ("Toggle", "toggle") + PRESS_ACTIONS))


def main_flow(station):
    events = Events("object:text-changed", "object:property-change:accessible-value")
    arrivals = Events("object:children-changed")
    main = station.window("test system of alternator")
    # The start picture lies over the working panel until a record is made or found.
    phase("start screen")
    check_hidden(main, "start screen")
    check_closed_lists(main, "start screen")
    log_in(station)
    phase("start screen after the login")
    check_hidden(main, "start screen after the login")
    new = find(main, "push button", "New")
    wait_until(lambda: sensitive(new), "New after the login")
    timed_press(new, "New")
    wait_until(lambda: sensitive(find(main, "push button", "Save")), "Save after New")
    phase("main window")
    check_hidden(main, "main window")
    check_buttons(main, "main window")
    check_combos(main, "main window")
    check_closed_lists(main, "main window")
    for i in range(1, 7):
        read_out(main, "status panel %d" % i)

    # A client keeps what it walked: the same object must still press after a reload.
    button = find(main, "push button", "static parameters")
    phase("static reading")
    static_reading(station, main, button, events, "main window")
    phase("parameter window")
    parameter_window(station, main, events)
    phase("load unit")
    load_unit(station, main, events)
    phase("save and search")
    save_and_search(station, main)
    try:
        static_reading(station, main, button, events, "after Save and Search")
    except Exception as e:
        finding("dead", "after Save and Search the test panel's static parameters answers %s" % e)
    phase("help")
    help_box(station, main)
    report_windows(station, main)
    custom_report(station, main)
    designer(station, main)
    curve_window(station, main)
    bus_toggle(station, main)
    phase("announced objects")
    check_announced(arrivals)


def check_announced(arrivals):
    """Every object announced on the bus and not withdrawn still answers: a client that
    keeps what it heard can still read and press it."""
    pump()
    alive = {}
    for kind, _, child in arrivals.heard:
        if isinstance(child, Atspi.Accessible):
            alive[child.path] = child if kind.endswith(":add") else None
    for path, child in alive.items():
        if child is None:
            continue
        try:
            child.get_index_in_parent()
        except GLib.Error as e:
            finding("dead", "an object announced on the bus answers nothing: %s (%s)" % (path, e.message))


def run(stage):
    global presses
    switch_bus_on()
    Atspi.set_timeout(CALL_PATIENCE_MS, 0)
    presses = Presses()
    station = Station(stage, add_custom_report)
    started = time.monotonic()
    try:
        main_flow(station)
    except Exception as e:
        finding("flow", "%s: %s" % (type(e).__name__, e))
    finally:
        log = station.log_text()
        station.stop()
    dropped = [line for line in log.splitlines() if "dropping" in line.lower() or "no such object" in line.lower()]
    for line in sorted(set(dropped)):
        finding("read-out" if "value" in line.lower() else "dead", "the program logged: " + line)
    print("%d finding(s) in %.0f s" % (len(findings), time.monotonic() - started))
    return 1 if findings else 0


if __name__ == "__main__":
    sys.exit(run(sys.argv[1]))
