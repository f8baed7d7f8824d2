#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 Quelt developers
"""The game as a screen reader, voice control or test automation reaches it: through AT-SPI.

    tests/window/accessibility_test.py PATH_TO_QUELT PATH_TO_AT_SPI_BUS_LAUNCHER

It starts servers of its own and ends them however it ends: an X server (Xvfb, which picks a
free display), a headless Wayland compositor (weston, which draws no title bars and logs the
protocol its clients speak), a session bus (dbus-daemon) and on it the accessibility bus
(at-spi-bus-launcher, which starts its own bus and the registry), each with a private runtime
and home folder. The game runs there as a real X11 client, or a Wayland one for its own title
bar, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, and the cases walk its accessible tree with
pyatspi:

- the names and roles a screen reader reads, in each phase: the headings and scores as labels
  with their text, the turn indicator saying whose turn it is, the help text whole, the board a
  graphic that says the scores and the free sticks left;
- a change of turn and of score, made by clicks on the board's sticks, announced as Qt announces
  a label's new text;
- every control that is hidden or lies in a greyed menu, in each phase, offering no action, and
  pressed through doAction anyway: the game keeps running and its state, read back through the
  accessible names, stays as it was;
- on Wayland, the window's own title bar read as a title bar with the window's title, its
  buttons "Minimise" and "Close" pressed through their Press action: the window asks the
  compositor to minimise it, and the game ends; on X11, where the window manager draws the
  title bar, the window has none of its own.

Every wait is bounded; a server that does not come up fails the run with a line saying which.
"""

import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

QUELT = None
BUS_LAUNCHER = None
SERVERS = None

# How long a server, the game or an answer may take before the run fails.
START_SECONDS = 20.0
# How long a press is given to have an effect: Qt presses a button 100 ms after it is asked to.
PRESS_SECONDS = 0.5

HELP_TEXT = (
    "  Welcome to Quelt, game programmed by Zemvarik in 2004. Your goal is to get more fields "
    "than your  opponent (computer or human).\n"
    "If you click on green stick it becomes black. If you surround a field by the non green "
    "sticks it becomes yours and you have one more turn.\n"
    "  Good luck. Have a fun."
)

OPTION_ITEMS = ["Human", "Computer", "Blue player", "Yellow player", "Random"]


def pump(seconds):
    """Lets pyatspi take in what the buses sent, for `seconds`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_until(condition, seconds, what):
    end = time.monotonic() + seconds
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= end:
            raise AssertionError("timed out after %.1f s waiting for %s" % (seconds, what))
        pump(0.05)


class Servers:
    """Xvfb, a session bus and the accessibility bus, private to this run."""

    def __init__(self):
        self.processes = []
        self.folder = tempfile.mkdtemp(prefix="quelt-a11y-")
        runtime = os.path.join(self.folder, "runtime")
        os.mkdir(runtime, 0o700)
        self.env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.folder,
            "XDG_RUNTIME_DIR": runtime,
            "XDG_CONFIG_HOME": os.path.join(self.folder, "config"),
            "XDG_CACHE_HOME": os.path.join(self.folder, "cache"),
            "LANG": "C.UTF-8",
        }
        # The sanitizers' settings of a sanitizer build reach the game.
        self.env.update({name: value for name, value in os.environ.items()
                         if name.endswith("SAN_OPTIONS")})
        try:
            self.env["DISPLAY"] = ":" + self._start_reporting(
                "Xvfb", ["Xvfb", "-displayfd", "{fd}", "-screen", "0", "1024x768x24",
                         "-nolisten", "tcp", "-noreset"])
            self.weston_log = os.path.join(self.folder, "weston.log")
            self._start(["weston", "--backend=headless-backend.so", "--socket=quelt-wayland",
                         "--no-config", "--idle-time=0", "--width=1024", "--height=768",
                         "--log=" + self.weston_log, "--logger-scopes=log,proto"])
            socket = os.path.join(runtime, "quelt-wayland")
            end = time.monotonic() + START_SECONDS
            while not os.path.exists(socket):
                if time.monotonic() >= end:
                    raise RuntimeError("weston did not start within %.0f s" % START_SECONDS)
                time.sleep(0.1)
            self.env["DBUS_SESSION_BUS_ADDRESS"] = self._start_reporting(
                "the session bus", ["dbus-daemon", "--session", "--nofork",
                                    "--print-address={fd}"])
            self._start(["%s" % BUS_LAUNCHER, "--launch-immediately"])
            self.env["AT_SPI_BUS_ADDRESS"] = self._accessibility_bus()
        except BaseException:
            self.stop()
            raise

    def _start(self, command, pass_fds=()):
        # Each in a process group of its own, so that it ends with the children it started.
        process = subprocess.Popen(command, env=self.env, pass_fds=pass_fds,
                                   start_new_session=True, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def _start_reporting(self, what, command):
        """Starts a server that writes one line, its display or address, to a pipe."""
        read_end, write_end = os.pipe()
        try:
            self._start([part.replace("{fd}", str(write_end)) for part in command],
                        pass_fds=(write_end,))
            os.close(write_end)
            write_end = None
            line = b""
            end = time.monotonic() + START_SECONDS
            while not line.endswith(b"\n"):
                left = end - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise RuntimeError("%s did not start within %.0f s" % (what, START_SECONDS))
                chunk = os.read(read_end, 4096)
                if not chunk:
                    raise RuntimeError("%s ended before it said where it listens" % what)
                line += chunk
            return line.decode().strip()
        finally:
            os.close(read_end)
            if write_end is not None:
                os.close(write_end)

    def _accessibility_bus(self):
        """The accessibility bus's address, once the launcher has it running."""
        session = Gio.DBusConnection.new_for_address_sync(
            self.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        end = time.monotonic() + START_SECONDS
        while True:
            try:
                # Not started on demand: only the launcher started above may answer.
                reply = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                          "GetAddress", None, GLib.VariantType("(s)"),
                                          Gio.DBusCallFlags.NO_AUTO_START, 1000, None)
                address = reply.unpack()[0]
                if address:
                    return address
            except GLib.Error:
                pass
            if time.monotonic() >= end:
                raise RuntimeError("the accessibility bus did not start within %.0f s"
                                   % START_SECONDS)
            time.sleep(0.1)

    def stop(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
            try:
                process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        self.processes = []
        shutil.rmtree(self.folder, ignore_errors=True)


def atspi_role(role):
    """The role a name such as "push button" stands for. Roles are compared by number: the
    names libatspi gives them change between releases (at-spi2-core 2.56 reads a push button as
    "button"), their numbers do not."""
    if isinstance(role, Atspi.Role):
        return role
    return getattr(Atspi.Role, role.upper().replace(" ", "_"))


def role_text(role):
    return role if isinstance(role, str) else Atspi.role_get_name(role)


def walk(node):
    yield node
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def states(node):
    return set(node.getState().getStates())


def action_names(node):
    try:
        action = node.queryAction()
    except NotImplementedError:
        return None
    return [action.getName(i) for i in range(action.nActions)]


def localized_role_name(node):
    """The role's name as the application gives it, asked of the application itself: libatspi
    2.56 (Debian 13) makes its own from the role instead."""
    bus = Gio.DBusConnection.new_for_address_sync(
        os.environ["AT_SPI_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    reply = bus.call_sync(node.app.bus_name, node.path, "org.a11y.atspi.Accessible",
                          "GetLocalizedRoleName", None, GLib.VariantType("(s)"),
                          Gio.DBusCallFlags.NONE, int(START_SECONDS * 1000), None)
    return reply.unpack()[0]


def label(node):
    return "%s %r" % (node.getRoleName(), node.name)


class Game:
    """The game running on the private servers, and its accessible tree."""

    def __init__(self, platform="xcb"):
        import pyatspi  # reads the buses' addresses from the environment

        self.pyatspi = pyatspi
        self.errors = tempfile.TemporaryFile()
        env = dict(SERVERS.env, QT_QPA_PLATFORM=platform, QT_SCALE_FACTOR="1",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        if platform == "wayland":
            del env["DISPLAY"]
            env["WAYLAND_DISPLAY"] = "quelt-wayland"
        # Qt asks the session bus for the accessibility bus, as on a desktop; Qt 6.4 leaves its
        # bridge off where the address is only given in the environment.
        del env["AT_SPI_BUS_ADDRESS"]
        self.process = subprocess.Popen([QUELT], env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.errors, stderr=subprocess.STDOUT)
        try:
            self.app = wait_until(self._find_app, START_SECONDS,
                                  "the game on the accessibility bus")
            self.frame = wait_until(lambda: self.find("frame", "Quelt v1.00"), START_SECONDS,
                                    "the game's window")
            wait_until(lambda: self.find("push button", "Continue") is not None, START_SECONDS,
                       "the game's controls")
        except BaseException:
            self.stop()
            raise

    def _find_app(self):
        if self.process.poll() is not None:
            raise AssertionError("the game ended before its window showed: " + self.output())
        desktop = self.pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == self.process.pid:
                return app
        return None

    def alive(self):
        return self.process.poll() is None

    def output(self):
        self.errors.seek(0)
        return self.errors.read().decode(errors="replace").strip()

    def ending(self):
        return "the game ended with status %s: %s" % (self.process.poll(), self.output())

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.errors.close()

    def fresh(self):
        """Forgets what libatspi remembers of the tree, so that states are read anew."""
        self.app.clear_cache()

    def find(self, role, name=None, description=None, under=None):
        for node in walk(under if under is not None else self.app):
            if node.getRole() != atspi_role(role):
                continue
            if name is not None and node.name != name:
                continue
            if description is not None and node.description != description:
                continue
            return node
        return None

    def get(self, role, name=None, description=None, under=None):
        node = self.find(role, name, description, under)
        if node is None:
            described = "" if description is None else " described %r" % description
            raise AssertionError("no %s named %r%s" % (role_text(role), name, described))
        return node

    def board(self):
        return self.get("image", "Board")

    def turn_indicator(self):
        """The graphic among the board's children, or None."""
        board = self.find("image", "Board")
        for i in range(board.childCount if board is not None else 0):
            child = board.getChildAtIndex(i)
            if child.getRole() == Atspi.Role.IMAGE:
                return child
        return None

    def menu_item(self, name):
        return self.get("menu item", name, under=self.get("menu bar"))

    def press(self, node):
        """Presses a control through its first action, as a screen reader's user would."""
        names = action_names(node)
        if not names:
            raise AssertionError("%s offers no action" % label(node))
        if not node.queryAction().doAction(0):
            raise AssertionError("%s refused its action %r" % (label(node), names[0]))
        pump(PRESS_SECONDS)
        if not self.alive():
            raise AssertionError("pressing %s: %s" % (label(node), self.ending()))

    def state(self):
        """What the game shows, read through the accessible names and states alone. A control
        that cannot be found reads as None, so that the state can be compared all the same."""
        self.fresh()
        yes = self.pyatspi

        def showing(node):
            return None if node is None else (yes.STATE_VISIBLE in states(node)
                                              and yes.STATE_SHOWING in states(node))

        def sensitive(node):
            return None if node is None else yes.STATE_SENSITIVE in states(node)

        def name(node):
            return None if node is None else node.name

        def description(node):
            return None if node is None else node.description

        board = self.find("image", "Board")
        indicator = self.turn_indicator()
        continue_button = self.find("push button", "Continue")
        menu_bar = self.find("menu bar")
        return {
            "Blue's score": name(self.find("label", description="Blue's score")),
            "Yellow's score": name(self.find("label", description="Yellow's score")),
            "board": (description(board), showing(board), sensitive(board)),
            "turn": (name(indicator), showing(indicator)),
            "Continue": (showing(continue_button), sensitive(continue_button)),
            "help panel": showing(self.find("panel", "Help")),
            "Options": sensitive(self.find("menu item", "Options", under=menu_bar)),
            "Help": sensitive(self.find("menu item", "Help", under=menu_bar)),
            "checked": sorted(name for name in OPTION_ITEMS
                              if yes.STATE_CHECKED in states(self.menu_item(name))),
        }


# The phases a player can bring the game to without the board, each from a fresh start: the
# steps press controls by role and name.
PHASES = {
    "set-up": [],
    "help shown": [("menu item", "Help")],
    "play against a person, Blue to move": [
        ("menu item", "Human"), ("menu item", "Blue player"), ("push button", "Continue")],
    "play against the computer, after its first move": [
        ("menu item", "Computer"), ("menu item", "Yellow player"), ("push button", "Continue")],
}

# The controls that cannot be seen or pressed in each phase, besides any the tree shows hidden
# or greyed: the panel's OK while the panel is hidden, Continue under the panel or hidden, and in
# play the Help entry and the greyed Options menu with everything in it.
IN_PLAY = [("push button", "Continue"), ("push button", "OK"), ("menu item", "Help"),
           ("menu item", "Options"), ("menu item", "Your opponent"),
           ("menu item", "Who goes first")] + [("menu item", name) for name in OPTION_ITEMS]
OUT_OF_REACH = {
    "set-up": [("push button", "OK")],
    "help shown": [("push button", "Continue")],
    "play against a person, Blue to move": IN_PLAY,
    "play against the computer, after its first move": IN_PLAY,
}


def reach(phase):
    game = Game()
    try:
        for role, name in PHASES[phase]:
            game.press(game.get(role, name))
        if phase.startswith("play"):
            wait_until(lambda: not game.state()["Continue"][0], START_SECONDS, "play to start")
    except BaseException:
        game.stop()
        raise
    return game


class AccessibilityTest(unittest.TestCase):
    maxDiff = None  # a state read back differs in full

    def test_names_and_roles_in_each_phase(self):
        fresh_board = "Blue 0, Yellow 0, 132 free sticks left"
        cases = {
            "set-up": {
                "board": (fresh_board, True, False), "turn": ("Blue to move", False),
                "Continue": (True, True), "help panel": False, "Options": True, "Help": True,
                "checked": ["Computer", "Random"]},
            "help shown": {
                "board": (fresh_board, False, False), "turn": ("Blue to move", False),
                "Continue": (True, False), "help panel": True, "Options": True, "Help": True,
                "checked": ["Computer", "Random"]},
            "play against a person, Blue to move": {
                "board": (fresh_board, True, True), "turn": ("Blue to move", True),
                "Continue": (False, False), "help panel": False, "Options": False,
                "Help": False, "checked": ["Blue player", "Human"]},
            # The computer moved first: one stick fewer, and Blue to move.
            "play against the computer, after its first move": {
                "board": ("Blue 0, Yellow 0, 131 free sticks left", True, True),
                "turn": ("Blue to move", True), "Continue": (False, False),
                "help panel": False, "Options": False, "Help": False,
                "checked": ["Computer", "Yellow player"]},
        }
        for phase, wanted in cases.items():
            with self.subTest(phase=phase):
                game = reach(phase)
                try:
                    self.assertEqual(game.state(),
                                     dict(wanted, **{"Blue's score": "0", "Yellow's score": "0"}))
                    for heading in ("Blue", "Yellow"):
                        game.get("label", heading, under=game.board())
                    help_text = game.get("label", HELP_TEXT, under=game.get("panel", "Help"))
                    self.assertEqual(game.pyatspi.STATE_SHOWING in states(help_text),
                                     phase == "help shown")
                    game.get("image", "Quelt", under=game.get("panel", "Help"))
                finally:
                    game.stop()

    def test_a_change_of_turn_and_score_is_announced(self):
        game = reach("play against a person, Blue to move")
        heard = []

        def hear(event):
            heard.append((event.type, event.source.getRole(), event.source.name,
                          event.source.description))

        listener = game.pyatspi.Registry
        kinds = ["object:property-change:accessible-name",
                 "object:property-change:accessible-description"]
        listener.registerEventListener(hear, *kinds)
        try:
            # Stick 13 and stick 150 are the two free sides of the cell in row 0, column 3:
            # Blue's stick passes the turn, and Yellow's closes the cell.
            self.click_stick(game, 13)
            wait_until(lambda: ("object:property-change:accessible-name", Atspi.Role.IMAGE,
                                "Yellow to move", "") in heard,
                       START_SECONDS, "the turn passing to Yellow to be announced")
            self.click_stick(game, 150)
            wait_until(lambda: ("object:property-change:accessible-name", Atspi.Role.LABEL, "1",
                                "Yellow's score") in heard,
                       START_SECONDS, "Yellow's new score to be announced")
            wait_until(lambda: ("object:property-change:accessible-description",
                                Atspi.Role.IMAGE, "Board",
                                "Blue 0, Yellow 1, 130 free sticks left") in heard,
                       START_SECONDS, "the board's new description to be announced")
            state = game.state()
            self.assertEqual((state["Blue's score"], state["Yellow's score"]), ("0", "1"))
            self.assertEqual(state["turn"], ("Yellow to move", True))
            self.assertTrue(game.alive(), game.ending())
        finally:
            listener.deregisterEventListener(hear, *kinds)
            game.stop()

    @staticmethod
    def click_stick(game, k):
        """Clicks the middle of stick k on the screen, as voice control's mouse grid would."""
        extents = game.board().queryComponent().getExtents(game.pyatspi.DESKTOP_COORDS)
        # Board pixels lie inside the box's 2-pixel edge; grid lines are 34 apart, and a
        # stick's rectangle starts a pixel before its grid point.
        if k < 110:
            line, position = divmod(k, 10)
            x, y = 34 * position - 1 + 18, 34 * line - 1 + 4
        else:
            line, position = divmod(k - 110, 10)
            x, y = 34 * line - 1 + 4, 34 * position - 1 + 20
        game.pyatspi.Registry.generateMouseEvent(extents.x + 2 + x, extents.y + 2 + y,
                                                 game.pyatspi.MOUSE_B1C)
        pump(PRESS_SECONDS)

    def test_hidden_and_greyed_controls_press_nothing(self):
        for phase in PHASES:
            game = reach(phase)
            try:
                before = game.state()
                targets = self.out_of_reach(game, phase)
                for key in list(targets):
                    with self.subTest(phase=phase, control=(role_text(key[0]),) + key[1:]):
                        if not game.alive():
                            game.stop()
                            game = reach(phase)
                        node = game.get(*key)
                        offered = action_names(node)
                        # Every action it offers, or the first where it offers none.
                        for index in range(max(1, len(offered or []))):
                            try:
                                node.queryAction().doAction(index)
                            except (GLib.Error, NotImplementedError):
                                pass
                            pump(PRESS_SECONDS)
                            if not game.alive():
                                break
                        self.assertTrue(game.alive(), "pressing %s %r: %s"
                                        % (role_text(key[0]), key[1], game.ending()))
                        after = game.state()
                        if after != before:
                            game.stop()
                            game = reach(phase)
                        self.assertEqual(after, before, "pressing %s %r changed the game"
                                         % (role_text(key[0]), key[1]))
                        self.assertFalse(offered, "%s %r offers %s" % (role_text(key[0]), key[1],
                                                                       offered))
                        print("  pressed %s %r in %s: no action offered, the game runs on, "
                              "unchanged" % (role_text(key[0]), key[1][:40], phase),
                              file=sys.stderr)
                # Input from outside ends nothing and prints nothing.
                self.assertEqual(game.output(), "")
            finally:
                game.stop()

    def out_of_reach(self, game, phase):
        """The controls of the phase's table and every one the tree shows hidden or greyed,
        other than a menu's items, which a player opens the menu to reach."""
        game.fresh()
        found = dict.fromkeys((atspi_role(role), name, None)
                              for role, name in OUT_OF_REACH[phase])
        yes = game.pyatspi
        for node in walk(game.app):
            role = node.getRole()
            if (role in (Atspi.Role.APPLICATION, Atspi.Role.POPUP_MENU)
                    or action_names(node) is None):
                continue
            node_states = states(node)
            greyed = yes.STATE_SENSITIVE not in node_states
            hidden = yes.STATE_VISIBLE not in node_states and role != Atspi.Role.MENU_ITEM
            if greyed or hidden:
                # The description tells the two score labels apart.
                found[(role, node.name, node.description or None)] = None
        for key in OUT_OF_REACH[phase]:
            self.assertIsNotNone(game.find(*key), "%s %r is not in the tree" % key)
        return found


class TitleBarTest(unittest.TestCase):
    """The window's own title bar, where the compositor draws none."""

    def bar_of(self, game):
        """The window's title bar, with its two buttons to press, in order. Qt's bridge sends
        a title bar as the role "text", with "title bar" for its localized role name."""
        bar = game.get("text", "Quelt v1.00", under=game.frame)
        self.assertEqual(localized_role_name(bar), "title bar")
        children = [bar.getChildAtIndex(i) for i in range(bar.childCount)]
        self.assertEqual([(c.getRole(), c.name, action_names(c)) for c in children],
                         [(Atspi.Role.PUSH_BUTTON, "Minimise", ["Press"]),
                          (Atspi.Role.PUSH_BUTTON, "Close", ["Press"])])
        return bar

    def test_minimise_asks_the_compositor(self):
        game = Game("wayland")
        try:
            bar = self.bar_of(game)
            with open(SERVERS.weston_log, errors="replace") as log:
                before = log.read().count(".set_minimized(")
            game.press(bar.getChildAtIndex(0))

            def asked():
                with open(SERVERS.weston_log, errors="replace") as log:
                    return log.read().count(".set_minimized(") > before
            wait_until(asked, START_SECONDS, "the window to ask to be minimised")
            self.assertTrue(game.alive(), game.ending())
        finally:
            game.stop()

    def test_close_ends_the_game(self):
        game = Game("wayland")
        try:
            bar = self.bar_of(game)
            bar.getChildAtIndex(1).queryAction().doAction(0)
            try:
                status = game.process.wait(timeout=START_SECONDS)
            except subprocess.TimeoutExpired:
                self.fail("the game runs on after Close was pressed")
            self.assertEqual((status, game.output()), (0, ""))
        finally:
            game.stop()

    def test_on_x11_the_window_manager_draws_it(self):
        game = Game()
        try:
            self.assertIsNone(game.find("text", "Quelt v1.00"))
        finally:
            game.stop()


def main():
    global QUELT, BUS_LAUNCHER, SERVERS
    if len(sys.argv) != 3:
        print("usage: %s PATH_TO_QUELT PATH_TO_AT_SPI_BUS_LAUNCHER" % sys.argv[0],
              file=sys.stderr)
        return 2
    QUELT = os.path.realpath(sys.argv[1])
    BUS_LAUNCHER = sys.argv[2]
    # A test run that is told to stop still ends its servers.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    SERVERS = Servers()
    try:
        for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "HOME",
                     "XDG_RUNTIME_DIR"):
            os.environ[name] = SERVERS.env[name]
        # pyatspi calls deprecated libatspi functions; their warnings say nothing of the game.
        result = unittest.main(argv=[sys.argv[0], "-v"], exit=False, warnings="ignore").result
        return 0 if result.wasSuccessful() else 1
    finally:
        SERVERS.stop()


if __name__ == "__main__":
    sys.exit(main())
