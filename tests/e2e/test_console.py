#!/usr/bin/env python3
"""End to end: the real Kelvaro program in a real window on a virtual display,
worked with real X input events (xdotool) the way a person works it, against
kelvaro-sim on a real pseudo-terminal. What the boxes show is read back as a
person would: select all, copy, and read the clipboard (xclip). What went over
the line is read from the simulator's log.

    test_console.py KELVARO KELVARO_SIM PRINT_LAYOUT
"""

import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from waiting import copied_or_nothing, wait_for

KELVARO, SIMULATOR, PRINT_LAYOUT = sys.argv[1:4]
READ_ATSPI = os.path.join(os.path.dirname(os.path.abspath(__file__)), "read_atspi.py")
FREE_DISPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "free-display")

# Control numbers, as in resources/resource.h.

COMMANDS = [
    ("READCFG", b"AT+GETCFG"),
    ("READCHN", b"AT+GETCHN"),
    ("READUART", b"AT+GETUART"),
    ("READPANID", b"AT+GETPANID"),
    ("FACTORYRESET", b"AT+RESET"),
    ("SETUART", b"AT+SETUART 0 115200 0 "),
    ("SETCHN", b"AT+SETCHN 11"),
    ("SETPANID", b"AT+SETPANID 0x1000"),
    ("FORWARD", b'{"Car":"Forward","Time":"1000"}'),
    ("BACKWARD", b'{"Car":"Backward","Time":"1000"}'),
    ("BRAKE", b'{"Car":"Brake","Time":"1000"}'),
    ("LEFT", b'{"Car":"Left","Time":"1000"}'),
    ("RIGHT", b'{"Car":"Right","Time":"1000"}'),
    ("SETSPEED", b'{"Car":"SetSpeed","Value":[250,250]}'),
    ("RESTART", b"AT+RESTART"),  # last: the module is silent for a moment afterwards
]


class Desktop:
    """Xvfb with a window manager, the simulator and the console."""

    def __init__(self, screen="1024x800", screen_reader=False):
        self.processes = []
        self.runtime = tempfile.mkdtemp(prefix="kelvaro-e2e-")
        os.chmod(self.runtime, 0o700)
        self.log = os.path.join(self.runtime, "sim.log")
        free = subprocess.run([FREE_DISPLAY, "200"], capture_output=True, text=True, check=True)
        display = ":" + free.stdout.strip()
        # What the console remembers stays with this desktop.
        self.env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=self.runtime, LC_ALL="C.UTF-8",
                        XDG_CONFIG_HOME=os.path.join(self.runtime, "config"))
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        if screen_reader:
            self.start_session_bus()
        self.start(["Xvfb", display, "-screen", "0", screen + "x24", "-nolisten", "tcp"])
        wait_for(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True).returncode == 0, "Xvfb")
        self.start(["openbox"])
        self.layout = json.loads(subprocess.run([PRINT_LAYOUT], env=self.env, capture_output=True,
                                                check=True, text=True).stdout)
        self.simulator = None
        self.console = None

    def start_session_bus(self):
        """A private session bus with accessibility switched on, as a desktop with a screen reader has."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=self.env,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
                        "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status", "string:IsEnabled",
                        "variant:boolean:true"], env=self.env, capture_output=True, check=True, timeout=20)

    def shown_names(self):
        """[role, name] of everything the console shows, as a screen reader hears it."""
        reader = subprocess.run(["/usr/bin/python3", READ_ATSPI, "Kelvaro", "--names"], env=self.env,
                                capture_output=True, text=True, timeout=30)
        return json.loads(reader.stdout) if reader.returncode == 0 and reader.stdout else []

    def screen_reader(self):
        """The console's named text boxes as AT-SPI gives them to a screen reader."""
        reader = subprocess.run(["/usr/bin/python3", READ_ATSPI, "Kelvaro"], env=self.env, capture_output=True,
                                text=True, timeout=30)
        return json.loads(reader.stdout) if reader.returncode == 0 and reader.stdout else {}

    def start(self, command, **kwargs):
        kwargs.setdefault("env", self.env)
        process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   **kwargs)
        self.processes.append(process)
        return process

    def start_simulator(self):
        self.simulator = self.start([SIMULATOR, "--port", "1", "--log", self.log])
        link = os.path.join(self.runtime, "kelvaro", "ports", "COM1")
        wait_for(lambda: os.path.islink(link), "the simulator's COM1")

    def start_console(self, **env):
        self.console = self.start([KELVARO], env=dict(self.env, **env))
        self.window = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^Kelvaro ").split(),
                               "the console's window")[0]
        self.xdotool("windowactivate", "--sync", self.window)
        wait_for(lambda: self.xdotool("getactivewindow") == self.window, "the console's window to take the keys")

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
        shutil.rmtree(self.runtime, ignore_errors=True)

    # What a person does.

    def xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], env=self.env, capture_output=True, text=True).stdout.strip()

    def client_origin(self):
        info = subprocess.run(["xwininfo", "-id", self.window], env=self.env, capture_output=True, text=True).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])

    def click(self, name, button=1):
        x, y = self.client_origin()
        cx, cy = self.layout[name]
        # The window takes X's events in the order given: what follows a
        # click reaches it after the click. What the click changes is waited
        # for where it is read.
        self.xdotool("mousemove", "--sync", str(x + cx), str(y + cy), "click", str(button))

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_into(self, name, text):
        self.click(name)
        self.key("ctrl+a", "Delete")
        self.xdotool("type", "--delay", "20", text)

    def outer_geometry(self, window):
        """Where the window stands with its frame: x, y, width, height."""
        info = subprocess.run(["xwininfo", "-id", window], env=self.env, capture_output=True, text=True).stdout
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        width, height = int(values["Width"]), int(values["Height"])
        extents = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], env=self.env, capture_output=True,
                                 text=True).stdout
        left, right, top, bottom = (int(v) for v in extents.split("=")[1].split(",")) if "=" in extents else (0,) * 4
        return x - left, y - top, width + left + right, height + top + bottom

    def clipboard(self):
        return subprocess.run(["xclip", "-o", "-selection", "clipboard"], env=self.env, capture_output=True,
                              timeout=10).stdout

    def read_box(self, name):
        """The box's whole text, selected and copied by hand."""
        marker = b"<nothing was copied>"
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=marker, env=self.env, check=True)
        self.click(name)
        self.key("ctrl+a", "ctrl+c")
        # An empty box copies nothing: the marker stays.
        return copied_or_nothing(self.clipboard, marker)

    def message_box(self):
        """The text of the message box that is up, copied with Ctrl+C, and the box closed with Enter."""
        box = wait_for(lambda: self.xdotool("search", "--onlyvisible", "--name", "^Kelvaro$").split(),
                       "a message box")[0]
        self.xdotool("windowactivate", "--sync", box)
        self.key("ctrl+c")
        text = self.clipboard().decode("utf-8", "replace")
        self.key("Return")
        wait_for(lambda: not self.xdotool("search", "--onlyvisible", "--name", "^Kelvaro$"), "the box to close")
        return text

    # What the simulator heard.

    def heard(self):
        if not os.path.exists(self.log):
            return []
        # The commands it heard; the log's lines of the car's motion are not.
        with open(self.log) as log:
            entries = [json.loads(line) for line in log if line.strip()]
        return [entry for entry in entries if "command_hex" in entry]

    def heard_commands(self):
        return [bytes.fromhex(entry["command_hex"]) for entry in self.heard()]


class ConsoleAgainstSimulator(unittest.TestCase):
    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.start_simulator()
        self.desktop.start_console()

    def test_a_session(self):
        d = self.desktop
        d.click("OPEN")

        for count, (button, expected) in enumerate(COMMANDS, start=1):
            d.click(button)
            wait_for(lambda: len(d.heard()) >= count, "the simulator to hear " + button)
            self.assertEqual(d.heard_commands()[-1], expected, button)
        self.assertEqual(d.read_box("SENDTEXT"), b"AT+RESTART")  # the last command shows in the send box
        wait_for(lambda: b"ZigBee module ready" in d.read_box("RECEIVE"), "the module to restart")

        d.type_into("PANID", "0x2A2A")
        d.click("SETPANID")
        wait_for(lambda: d.heard_commands()[-1] == b"AT+SETPANID 0x2A2A", "the typed PAN ID")
        self.assertEqual(d.heard()[-1]["panid"], "0x2A2A")

        d.type_into("DURATION", "250")
        d.click("FORWARD")
        wait_for(lambda: d.heard_commands()[-1] == b'{"Car":"Forward","Time":"250"}', "the typed duration")
        self.assertEqual(d.heard()[-1]["motion"], "Forward")

        d.type_into("SENDTEXT", "hello sim")
        d.click("SEND")
        wait_for(lambda: d.heard_commands()[-1] == b"hello sim", "the send box's text")

        answer = b"ERROR: not understood: neither an AT command nor a JSON car command\n"
        wait_for(lambda: d.read_box("RECEIVE").replace(b"\r\n", b"\n").endswith(answer),
                 "the simulator's answer to the send box's text, last")
        received = d.read_box("RECEIVE").replace(b"\r\n", b"\n")
        self.assertIn(b"+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\nOK\n", received)
        self.assertIn(b'"Motion":"Forward"', received)

        d.click("CLEAR")
        self.assertEqual(d.read_box("RECEIVE"), b"")

        d.click("CLOSE")
        d.click("READCFG")
        self.assertIn("串口没有打开", d.message_box())
        self.assertEqual(d.heard_commands()[-1], b"hello sim")  # nothing went out

        d.click("CLEAR")  # works with the port closed; the window keeps the focus
        d.key("alt+F4")
        self.assertEqual(d.console.wait(10), 0)

    def test_the_hex_view_and_a_saved_file(self):
        d = self.desktop
        d.click("OPEN")
        d.click("READCHN")
        wait_for(lambda: b"+CHN:11" in d.read_box("RECEIVE"), "the answer")
        # The view's own menu, from the keyboard: Shift+F10, then 十六进制显示(&H).
        d.key("shift+F10")
        wait_for(lambda: d.xdotool("search", "--onlyvisible", "--class", "Kelvaro").split() != [d.window],
                 "the receive view's menu")
        d.key("h")
        hex_text = wait_for(lambda: (lambda t: t if t.startswith(b"00000000  2B") else None)(d.read_box("RECEIVE")),
                            "the hex view's text")
        self.assertTrue(hex_text.startswith(b"00000000  2B 43 48 4E 3A 31 31 0D  0A 4F 4B 0D 0A"), hex_text)
        self.assertIn(b"+CHN:11..OK..", hex_text)

        # Ctrl+S, a name typed into the file dialog, Enter: the bytes as received.
        saved = os.path.join(d.runtime, "received.txt")
        d.key("ctrl+s")
        dialog = wait_for(lambda: d.xdotool("search", "--onlyvisible", "--name", "^保存接收内容$").split(),
                          "the save dialog")[0]
        d.xdotool("windowactivate", "--sync", dialog)
        d.key("ctrl+a")
        d.xdotool("type", "--delay", "10", saved)
        d.key("Return")
        wait_for(lambda: os.path.exists(saved), "the saved file")
        with open(saved, "rb") as file:
            self.assertEqual(file.read(), b"+CHN:11\r\nOK\r\n")

    def test_the_simulator_goes_away(self):
        d = self.desktop
        d.click("OPEN")
        d.click("READCHN")
        wait_for(lambda: b"+CHN:11" in d.read_box("RECEIVE"), "the answer")
        d.simulator.send_signal(signal.SIGTERM)  # the far end of the line closes
        d.simulator.wait(10)
        self.assertIn("已断开连接", d.message_box())  # said at once, the port shown closed

        d.click("CLEAR")  # the window still answers
        self.assertEqual(d.read_box("RECEIVE"), b"")
        d.click("READCFG")
        self.assertIn("串口没有打开", d.message_box())
        d.start_simulator()  # back again
        d.click("OPEN")
        d.click("READCHN")
        wait_for(lambda: b"+CHN:11" in d.read_box("RECEIVE"), "the answer after reopening")


class DrivingOnARealKeyboard(unittest.TestCase):
    """The drive panel held by a key on X with its auto-repeat on (Xvfb's default,
    as X's: 25 a second after 660 ms), as a user holds it: the moves come from the panel's clock alone, one
    brake ends them, and the key that opened the panel drives nothing."""

    def setUp(self):
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        self.desktop.start_simulator()
        self.desktop.start_console()

    def test_holding_a_key(self):
        d = self.desktop
        d.click("OPEN")
        d.key("ctrl+shift+d")
        panel = wait_for(lambda: d.xdotool("search", "--onlyvisible", "--name", "^遥控$").split(), "the drive panel")[0]
        d.xdotool("windowactivate", "--sync", panel)
        wait_for(lambda: d.xdotool("getactivewindow") == panel, "the panel to take the keys")
        before = len(d.heard())
        d.xdotool("keydown", "Up")
        time.sleep(3)  # a hold, well past the keyboard's repeat delay
        d.xdotool("keyup", "Up")
        moved = b'{"Car":"Forward","Time":"250"}'
        braked = b'{"Car":"Brake","Time":"250"}'
        wait_for(lambda: braked in d.heard_commands()[before:], "the brake")
        time.sleep(0.5)  # anything that would still follow
        heard = d.heard_commands()[before:]
        self.assertEqual(heard.count(braked), 1, heard)
        self.assertEqual(heard[-1], braked)
        self.assertEqual(set(heard[:-1]), {moved})
        # One at the press, then one every 100 ms: about 31, never one a repeat (75 more).
        self.assertGreaterEqual(len(heard) - 1, 25)
        self.assertLessEqual(len(heard) - 1, 34)


def free_tcp_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def listening(port):
    try:
        socket.create_connection(("127.0.0.1", port), timeout=1).close()
        return True
    except OSError:
        return False


class DeviceOnAnotherMachine(unittest.TestCase):
    """The README's recipe on the loopback: ser2net serves the simulator's
    pseudo-terminal over TCP, socat makes a local pseudo-terminal of it linked
    as COM5, and the console talks to the module through both."""

    def setUp(self):
        for tool in ("ser2net", "socat"):
            if not shutil.which(tool):
                self.skipTest(tool + " is not installed (tools/install-deps test)")
        self.desktop = Desktop()
        self.addCleanup(self.desktop.close)
        d = self.desktop
        d.start_simulator()
        device = os.path.realpath(os.path.join(d.runtime, "kelvaro", "ports", "COM1"))
        port = free_tcp_port()
        config = os.path.join(d.runtime, "ser2net.yaml")
        with open(config, "w") as out:
            out.write("%YAML 1.1\n---\n"
                      "connection: &kelvaro\n"
                      f"    accepter: tcp,127.0.0.1,{port}\n"
                      f"    connector: serialdev,{device},115200n81,local\n"
                      "    options:\n"
                      "      kickolduser: true\n"
                      "      mdns: false\n")
        d.start(["ser2net", "-n", "-c", config, "-P", os.path.join(d.runtime, "ser2net.pid")])
        wait_for(lambda: listening(port), "ser2net to listen")
        self.com5 = os.path.join(d.runtime, "kelvaro", "ports", "COM5")
        d.start(["socat", f"pty,link={self.com5},rawer,wait-slave", f"tcp:127.0.0.1:{port}"])
        wait_for(lambda: os.path.islink(self.com5), "socat's COM5")
        d.start_console()

    def test_a_module_command_and_its_answer(self):
        d = self.desktop
        d.type_into("PORT", "COM5")
        d.click("OPEN")
        d.click("READCFG")
        wait_for(lambda: d.heard_commands()[-1:] == [b"AT+GETCFG"], "the module behind ser2net to hear it")
        wait_for(lambda: d.read_box("RECEIVE") == b"+CFG:UART=0,115200,0;CHN=11;PANID=0x1000\r\nOK\r\n",
                 "its answer in the receive view")
        d.type_into("SENDTEXT", "AT+GETCHN")
        d.click("SEND")
        wait_for(lambda: d.read_box("RECEIVE").endswith(b"+CHN:11\r\nOK\r\n"), "the send box's answer")


class WindowsAreCentred(unittest.TestCase):
    """The console on the screen and the About box on the console, frame included,
    within a pixel, on two screen sizes."""

    @staticmethod
    def centred(outer, area):
        x, y, width, height = outer
        ax, ay, aw, ah = area
        return abs((x + width / 2) - (ax + aw / 2)) <= 1 and abs((y + height / 2) - (ay + ah / 2)) <= 1

    def assert_centred(self, window_geometry, area):
        """Centred once the window manager has framed the window (a loaded machine takes its time)."""
        try:
            wait_for(lambda: self.centred(window_geometry(), area), "the window to be centred", 5)
        except AssertionError:
            self.fail("%s is not centred on %s" % (window_geometry(), area))

    def test_two_screen_sizes(self):
        for screen in ("1024x800", "1600x1000"):
            with self.subTest(screen=screen):
                d = Desktop(screen)
                try:
                    d.start_console()
                    width, height = (int(v) for v in screen.split("x"))
                    self.assert_centred(lambda: d.outer_geometry(d.window), (0, 0, width, height))
                    console = d.outer_geometry(d.window)
                    d.click("SEND", button=3)  # the window menu, on a control that is no edit box
                    d.key("a")
                    about = wait_for(lambda: d.xdotool("search", "--onlyvisible", "--name", "^关于 Kelvaro$").split(),
                                     "the About box")[0]
                    self.assert_centred(lambda: d.outer_geometry(about), console)
                    d.key("Escape")
                finally:
                    d.close()


class ConsoleEndsOnSignals(unittest.TestCase):
    """kill, Ctrl+C and a closed session end the console as 关闭 and its close box
    do: the port's settings restored, its lock file gone, exit status 0."""

    def test_each_signal(self):
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal.Signals(number).name):
                d = Desktop()
                try:
                    line = self.open_the_port(d)
                    d.console.send_signal(number)
                    self.assertEqual(d.console.wait(10), 0)
                    self.assert_left_as_it_was(line)
                finally:
                    d.close()

    def test_the_display_goes_away(self):
        """Qt ends the program itself when the X server goes (exit status 1): the port is left as on a signal."""
        d = Desktop()
        try:
            line = self.open_the_port(d)
            xvfb = d.processes[0]
            xvfb.kill()
            xvfb.wait(10)
            d.console.wait(10)
            self.assert_left_as_it_was(line)
        finally:
            d.close()

    def open_the_port(self, d):
        """The console with COM1 open and answered: the device, its settings before, its lock file."""
        d.start_simulator()
        device = os.path.realpath(os.path.join(d.runtime, "kelvaro", "ports", "COM1"))
        settings = subprocess.run(["stty", "-F", device, "-g"], capture_output=True, text=True).stdout
        lock = "/run/lock/LCK.." + device[len("/dev/"):].replace("/", "_")
        d.start_console()
        d.click("OPEN")
        d.click("READCHN")
        wait_for(lambda: b"+CHN:11" in d.read_box("RECEIVE"), "the answer")
        self.assertTrue(os.path.exists(lock) or not os.path.isdir("/run/lock"), lock)
        return device, settings, lock

    def assert_left_as_it_was(self, line):
        device, settings, lock = line
        self.assertFalse(os.path.exists(lock), lock)
        after = subprocess.run(["stty", "-F", device, "-g"], capture_output=True, text=True).stdout
        self.assertEqual(after, settings)


class ScreenReader(unittest.TestCase):
    """The receive view and the send box read from outside through AT-SPI, as Orca reads them."""

    def setUp(self):
        self.desktop = Desktop(screen_reader=True)
        self.addCleanup(self.desktop.close)
        self.desktop.start_simulator()
        self.desktop.start_console()

    def test_the_boxes_are_read(self):
        d = self.desktop
        boxes = wait_for(lambda: (lambda found: found if {"接收窗口", "发送窗口"} <= set(found) else None)(
            d.screen_reader()), "both boxes on the accessibility bus")
        self.assertEqual(boxes["接收窗口"]["text"], "")

        d.click("OPEN")
        d.click("READCFG")
        received = wait_for(lambda: (lambda text: text if "OK" in text else None)(
            d.screen_reader().get("接收窗口", {}).get("text", "")), "the answer, read by the screen reader")
        self.assertIn("+CFG:UART=0,115200,0;CHN=11;PANID=0x1000", received)
        self.assertEqual(d.screen_reader()["发送窗口"]["text"], "AT+GETCFG")

        d.type_into("SENDTEXT", "hello")
        send = wait_for(lambda: (lambda box: box if box.get("text") == "hello" else None)(
            d.screen_reader().get("发送窗口", {})), "the typed text")
        self.assertEqual(send["caret"], 5)

        d.click("RECEIVE")
        d.key("ctrl+a")
        view = wait_for(lambda: (lambda box: box if box.get("selections") else None)(
            d.screen_reader().get("接收窗口", {})), "the selection")
        self.assertEqual(view["selections"], [[0, view["characters"]]])


class QtsOwnTexts(unittest.TestCase):
    """Qt's standard texts in the user's language: the error box's button, read
    as a screen reader hears it. (The selectors' edit menu is a popup, which Qt
    keeps out of the accessible tree: tst_app reads its texts from inside.)"""

    def setUp(self):
        self.desktop = Desktop(screen_reader=True)
        self.addCleanup(self.desktop.close)
        self.desktop.start_simulator()
        self.desktop.start_console(LANGUAGE="zh_CN")

    def test_the_error_box_says_queding(self):
        d = self.desktop
        d.type_into("PORT", "COM9")
        d.click("OPEN")
        buttons = wait_for(lambda: [name for role, name in d.shown_names() if role == "push button"
                                    and name in ("确定", "OK")], "the error box's button")
        self.assertEqual(buttons, ["确定"])
        d.key("Return")
        wait_for(lambda: not d.xdotool("search", "--onlyvisible", "--name", "^Kelvaro$"), "the box to close")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
