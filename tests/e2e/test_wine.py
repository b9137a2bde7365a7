#!/usr/bin/env python3
"""End to end under Wine: the Windows program, Kelvaro.exe from the folder a user
copies (no other DLL path), in its real window on the virtual display of the
session that tools/windows set up, with no window manager (Wine draws the
caption and owns the system menu, as Windows does), worked with real X input
events, against
kelvaro-sim on the pseudo-terminal that Wine maps as COM1. What the boxes show
is read back through the clipboard, what went over the line from the
simulator's log.

    test_wine.py KELVARO_EXE PRINT_LAYOUT [SCREENSHOT_FOLDER]
"""

import glob
import json
import os
import pty
import shutil
import subprocess
import sys
import unittest

from waiting import copied_or_nothing, wait_for, wait_for_settled_change

KELVARO_EXE, PRINT_LAYOUT = sys.argv[1:3]
SCREENSHOTS = sys.argv[3] if len(sys.argv) > 3 else None
WINE = "/usr/lib/wine/wine64"
LOG = os.environ["KELVARO_WINE_SIM_LOG"]
# The darkest pixel of an enabled button's label at most (0 black, 255 white);
# a disabled one's is grey, above it.
ENABLED_LABEL_AT_MOST = 60


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs).stdout.strip()


def window_geometry(window, env=None):
    info = run("xwininfo", "-id", window, env=env)
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
    return tuple(int(values[key]) for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"))


def darkest(png, left, top, width, height):
    """The darkest grey level (0-255) in a rectangle of a screenshot."""
    return int(run("convert", png, "-crop", f"{width}x{height}+{left}+{top}", "-colorspace", "Gray",
                   "-format", "%[fx:int(minima*255+0.5)]", "info:"))


def copy_to_clipboard(data):
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=data, check=True)


def contents(path):
    with open(path, "rb") as file:
        return file.read()


def screen():
    """The screen's pixels as they are now."""
    return subprocess.run(["import", "-window", "root", "rgb:-"], capture_output=True, check=True).stdout


def clipboard():
    return subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout


class WineConsole(unittest.TestCase):
    """Kelvaro.exe started from its folder, and what a person does with it."""

    def setUp(self):
        # The layout as the same builder and fonts place it on Linux: the
        # Windows build draws the same template with the same font.
        self.layout = json.loads(run(PRINT_LAYOUT, env=dict(os.environ, LC_ALL="C.UTF-8")))
        # What the console remembers (in the registry) and its send history
        # start afresh for each test, whatever another test left in the prefix.
        subprocess.run([WINE, "reg", "delete", r"HKCU\Software\Kelvaro", "/f"], capture_output=True)
        for history in glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*", "AppData",
                                              "Roaming", "Kelvaro")):
            shutil.rmtree(history, ignore_errors=True)
        self.start_console()

    def start_console(self):
        env = dict(os.environ)
        for name in ("WINEPATH", "WINEQT_PLUGIN_PATH", "WINEQT_QPA_PLATFORM"):
            env.pop(name, None)  # the deployed folder must be enough
        before = screen()
        self.console = subprocess.Popen([WINE, KELVARO_EXE], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_console)
        self.window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").split(),
                               "the console's window", 60)[0]
        run("xdotool", "windowfocus", "--sync", self.window)
        wait_for(lambda: run("xdotool", "getwindowfocus") == self.window, "the console's window to take the keys")
        wait_for_settled_change(screen, before, "the console drawn", 60)

    def stop_console(self):
        if self.console.poll() is None:
            self.console.kill()
            self.console.wait()

    def logged(self):
        if not os.path.exists(LOG):
            return []
        with open(LOG) as log:
            return [json.loads(line) for line in log if line.strip()]

    def heard(self):
        # The commands; the log's lines of the car's motion are not.
        return [bytes.fromhex(entry["command_hex"]) for entry in self.logged() if "command_hex" in entry]

    def click(self, name):
        x, y, _, _ = window_geometry(self.window)
        cx, cy = self.layout[name]
        # The window takes X's events in the order given; what a click
        # changes is waited for where it is read.
        run("xdotool", "mousemove", "--sync", str(x + cx), str(y + cy), "click", "1")

    def key(self, *keys):
        run("xdotool", "key", "--clearmodifiers", *keys)

    def read_box(self, name):
        marker = b"<nothing was copied>"
        copy_to_clipboard(marker)
        self.click(name)
        self.key("ctrl+a", "ctrl+c")
        # An empty box copies nothing: the marker stays.
        return copied_or_nothing(clipboard, marker)

    def screenshot(self, name):
        if SCREENSHOTS:
            os.makedirs(SCREENSHOTS, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(SCREENSHOTS, name)], check=True)

    def label_darkness(self, png, name):
        """The darkest pixel of a button's label: its centre, 32 x 12 pixels."""
        x, y, _, _ = window_geometry(self.window)
        cx, cy = self.layout[name]
        return darkest(png, x + cx - 16, y + cy - 6, 32, 12)


class WindowsProgramUnderWine(WineConsole):
    def test_labels_are_dark_and_a_disabled_one_lighter(self):
        # SimSun at 9 point draws from its bitmap strikes on Windows, black; the
        # outline face standing in for it here is drawn by DirectWrite, dark at
        # 46 (its stems fall between pixels), the disabled 关闭 122. Antialiased
        # by GDI its strokes were grey (打开 125); without antialiasing they were
        # black (0) but its digits broke up ("115200" as "]]5200").
        png = os.path.join(SCREENSHOTS or "/tmp", "wine-labels.png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["import", "-window", "root", png], check=True)
        enabled, disabled = self.label_darkness(png, "OPEN"), self.label_darkness(png, "CLOSE")
        self.assertLessEqual(enabled, ENABLED_LABEL_AT_MOST)
        self.assertGreaterEqual(disabled, enabled + 60)

    def test_an_error_box_names_the_port_once(self):
        self.click("PORT")
        self.key("ctrl+a")
        run("xdotool", "type", "--delay", "30", "COM9")
        self.click("OPEN")
        box = wait_for(lambda: [w for w in run("xdotool", "search", "--onlyvisible", "--name", ".").split()
                                if w != self.window and window_geometry(w)[2] > 100], "the error box")[0]
        copy_to_clipboard(b"<nothing was copied>")
        run("xdotool", "windowfocus", "--sync", box)
        self.key("ctrl+c")  # the message, as a user copies it into a report
        copied = wait_for(lambda: clipboard() if b"COM9" in clipboard() else None, "the box's text").decode()
        self.assertEqual(copied, "COM9 不存在（找不到文件）。\n请插上设备后再按“打开”，或选择另一个串口号。")
        self.key("Return")

    def test_pasted_lines_keep_their_cr_lf(self):
        # What X holds with LF, Wine's clipboard gives Windows programs as
        # CF_UNICODETEXT with CR LF, as Notepad leaves it.
        copy_to_clipboard("第一行\n第二行".encode())
        self.click("OPEN")
        self.click("SENDTEXT")
        self.key("ctrl+a", "ctrl+v")
        heard_before = len(self.heard())
        self.click("SEND")
        wait_for(lambda: len(self.heard()) > heard_before, "the pasted lines on the line")
        self.assertEqual(self.heard()[-1], "第一行\r\n第二行".encode("gbk"))

    def test_a_session(self):
        heard_before = len(self.heard())
        self.click("OPEN")
        self.click("READCFG")
        wait_for(lambda: len(self.heard()) > heard_before, "the simulator to hear 读取设置")
        self.assertEqual(self.heard()[-1], b"AT+GETCFG")
        wait_for(lambda: b"PANID=0x1000" in self.read_box("RECEIVE"), "the module's answer in the receive view")

        self.click("FORWARD")
        wait_for(lambda: self.heard()[-1] == b'{"Car":"Forward","Time":"1000"}', "the car command")
        wait_for(lambda: b'"Motion":"Forward"' in self.read_box("RECEIVE"), "the car's status")
        self.assertEqual(self.read_box("SENDTEXT"), b'{"Car":"Forward","Time":"1000"}')

        self.click("SENDTEXT")
        self.key("ctrl+a", "Delete")
        run("xdotool", "type", "--delay", "30", "hello sim")
        self.click("SEND")
        wait_for(lambda: self.heard()[-1] == b"hello sim", "the send box's text on the line")
        wait_for(lambda: b"ERROR: not understood" in self.read_box("RECEIVE"), "the answer to it")
        self.screenshot("wine-console.png")

        # The system menu's About item, before the console's fifteen (DTR,
        # RTS, the pulse, reopen, three parities, three flow controls, the
        # module panel, the receive window, the command panel, the drive
        # panel, the plot): Alt+Space opens the menu, Up wraps to the last item and goes
        # over the greyed ones as well (Wine adds "关于 Wine(A)" with the About
        # item's mnemonic), Enter picks it.
        run("xdotool", "windowfocus", "--sync", self.window)
        before = screen()
        self.key("alt+space")
        wait_for_settled_change(screen, before, "the system menu on the screen")
        self.screenshot("wine-system-menu.png")
        self.key(*(["Up"] * 16), "Return")
        about = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^关于 Kelvaro$").split(),
                         "the About box")[0]
        wait_for_settled_change(screen, before, "the About box drawn")
        self.screenshot("wine-about.png")
        run("xdotool", "windowfocus", "--sync", about)
        self.key("Return")
        wait_for(lambda: not run("xdotool", "search", "--onlyvisible", "--name", "^关于 Kelvaro$"),
                 "the About box to close")

        self.click("CLOSE")
        run("xdotool", "windowfocus", "--sync", self.window)
        self.key("alt+F4")
        self.assertEqual(self.console.wait(20), 0)


class ReceiveViewTools(WineConsole):
    """The receive view's own menu and keys, through Windows' own dialogs."""

    def test_find_the_hex_view_and_save(self):
        self.click("OPEN")
        self.click("READCHN")
        wait_for(lambda: b"+CHN:11" in self.read_box("RECEIVE"), "the answer")

        # Ctrl+F, the text, Enter: the match is selected in the view.
        self.key("ctrl+Home")
        self.key("ctrl+f")
        find = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^查找$").split(),
                        "the find window")[0]
        run("xdotool", "windowfocus", "--sync", find)
        run("xdotool", "type", "--delay", "30", "ok")
        self.key("Return")
        self.key("Escape")
        wait_for(lambda: not run("xdotool", "search", "--onlyvisible", "--name", "^查找$"), "the find window to close")
        copy_to_clipboard(b"<nothing was copied>")
        self.key("ctrl+c")
        self.assertEqual(copied_or_nothing(clipboard, b"<nothing was copied>"), b"OK")

        # The view's menu from the keyboard, then 十六进制显示(&H).
        before = screen()
        self.key("shift+F10")
        wait_for_settled_change(screen, before, "the receive view's menu")
        self.key("h")
        hex_text = wait_for(lambda: (lambda t: t if t.startswith(b"00000000  2B") else None)(self.read_box("RECEIVE")),
                            "the hex view's text")
        self.assertIn(b"2B 43 48 4E 3A 31 31 0D  0A 4F 4B 0D 0A", hex_text)
        self.screenshot("wine-hex.png")

        # Ctrl+S: Windows' own save dialog, a name typed, Enter; the bytes as received.
        saved = "/tmp/kelvaro-wine-saved.txt"
        if os.path.exists(saved):
            os.remove(saved)
        self.key("ctrl+s")
        dialog = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^保存接收内容$").split(),
                          "the save dialog", 30)[0]
        run("xdotool", "windowfocus", "--sync", dialog)
        self.key("Home", "shift+End", "Delete")  # a Win32 edit box has no Ctrl+A
        run("xdotool", "type", "--delay", "30", "Z:" + saved.replace("/", "\\"))
        self.key("Return")
        wait_for(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, "the saved file")
        with open(saved, "rb") as file:
            self.assertEqual(file.read(), b"+CHN:11\r\nOK\r\n")
        os.remove(saved)


class CommandsAndTheReceiveWindow(WineConsole):
    """A command of the panel's by its F-key, and the receive window showing its answer."""

    def test_an_f_key_command_and_the_receive_window(self):
        roaming = [folder for folder in glob.glob(os.path.join(os.environ["WINEPREFIX"], "drive_c", "users", "*",
                                                               "AppData", "Roaming"))
                   if os.sep + "Public" + os.sep not in folder]
        self.assertTrue(roaming, "the user's AppData folder in the prefix")
        os.makedirs(os.path.join(roaming[0], "Kelvaro"), exist_ok=True)
        with open(os.path.join(roaming[0], "Kelvaro", "commands.json"), "w", encoding="utf-8") as file:
            json.dump({"format": "kelvaro-commands", "version": 1,
                       "commands": [{"name": "读配置", "steps": [{"send": "AT+GETCFG"}]}]}, file, ensure_ascii=False)
        self.stop_console()  # read as the console starts
        self.start_console()

        self.click("OPEN")
        self.click("SENDTEXT")
        self.key("F1")
        wait_for(lambda: self.heard() and self.heard()[-1] == b"AT+GETCFG", "F1's command on the line")
        wait_for(lambda: b"PANID=0x1000" in self.read_box("RECEIVE"), "the module's answer in the receive view")

        self.key("ctrl+shift+r")
        window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^接收窗口$").split(),
                          "the receive window")[0]
        run("xdotool", "windowfocus", "--sync", window)
        x, y, width, height = window_geometry(window)
        run("xdotool", "mousemove", "--sync", str(x + width // 2), str(y + height // 2), "click", "1")
        copy_to_clipboard(b"<nothing was copied>")
        self.key("ctrl+a", "ctrl+c")
        shown = wait_for(lambda: (lambda t: t if b"PANID=0x1000" in t else None)(
            copied_or_nothing(clipboard, b"<nothing was copied>")), "the answer in the receive window")
        self.assertIn(b"+CFG:UART=0,115200,0;CHN=11;PANID=0x1000", shown)
        self.screenshot("wine-receive-window.png")


class DrivingUnderWine(WineConsole):
    """The drive panel held with a real key: Windows' own auto-repeat (WM_KEYDOWN again and
    again, no WM_KEYUP between) writes nothing, the panel's clock writes the moves, the
    release brakes, and the car never stops while the key is down."""

    def test_a_held_key_drives_and_its_release_brakes(self):
        self.click("OPEN")
        self.key("ctrl+shift+d")
        panel = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^遥控$").split(),
                         "the drive panel")[0]
        run("xdotool", "windowfocus", "--sync", panel)
        wait_for(lambda: run("xdotool", "getwindowfocus") == panel, "the drive panel to take the keys")
        first = len(self.logged())
        run("xdotool", "keydown", "Up")
        wait_for(lambda: sum(1 for command in self.heard() if b'"Forward"' in command) >= 10,
                 "moves while the key is held")
        run("xdotool", "keyup", "Up")
        wait_for(lambda: b'"Brake"' in self.heard()[-1], "the brake at the release")
        entries = self.logged()[first:]
        moves = [entry for entry in entries if "command_hex" in entry]
        commands = [bytes.fromhex(entry["command_hex"]) for entry in moves]
        self.assertTrue(all(command == b'{"Car":"Forward","Time":"250"}' for command in commands[:-1]), commands)
        self.assertEqual(commands[-1], b'{"Car":"Brake","Time":"250"}')
        # A move a period, not one a repeat: at most one more than the held time's periods.
        held = moves[-1]["received_ms"] - moves[0]["received_ms"]
        self.assertLessEqual(len(commands) - 1, held // 100 + 2, commands)
        # The car went forward once, and stopped only at the brake.
        motions = [entry["car"] for entry in entries if "car" in entry]
        self.assertEqual(motions[:2], ["Forward", "Brake"], motions)
        self.screenshot("wine-drive.png")


class CaptureAndHexSend(WineConsole):
    """A capture through Windows' own file dialog, and the send box's hex send."""

    def menu(self, name, accelerator):
        """The box's own menu from the keyboard, and one of its items by its accelerator."""
        self.click(name)
        before = screen()
        self.key("shift+F10")
        wait_for_settled_change(screen, before, "the menu of " + name)
        opened = screen()
        # A menu drawn a moment ago may not take keys yet (a CI run once lost
        # the key): pressed again until the menu has gone, which it does at once.
        for _ in range(3):
            self.key(accelerator)
            try:
                wait_for(lambda: screen() != opened, "the menu of " + name + " to take " + accelerator, 3)
                return
            except AssertionError:
                pass
        self.screenshot("wine-menu-" + name + ".png")
        raise AssertionError("the menu of " + name + " did not take " + accelerator)

    def test_a_capture_holds_the_answer_to_a_hex_send(self):
        captured = "/tmp/kelvaro-wine-capture.log"
        if os.path.exists(captured):
            os.remove(captured)
        self.click("OPEN")
        self.menu("RECEIVE", "g")  # 记录到文件(&G)…
        try:
            dialog = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^记录到文件$").split(),
                              "the capture's file dialog", 30)[0]
        except AssertionError:
            self.screenshot("wine-no-capture-dialog.png")  # what came instead
            raise
        run("xdotool", "windowfocus", "--sync", dialog)
        self.key("Home", "shift+End", "Delete")
        run("xdotool", "type", "--delay", "30", "Z:" + captured.replace("/", "\\"))
        self.key("Return")
        wait_for(lambda: "正在记录到" in run("xdotool", "getwindowname", self.window), "the title to say so")
        self.assertTrue(os.path.exists(captured))

        self.menu("SENDTEXT", "h")  # 按十六进制发送(&H)
        self.click("SENDTEXT")
        self.key("ctrl+a", "Delete")
        run("xdotool", "type", "--delay", "30", "41 54 2B 47 45 54 43 48 4E")
        heard_before = len(self.heard())
        self.click("SEND")
        wait_for(lambda: len(self.heard()) > heard_before, "the simulator to hear the hex bytes")
        self.assertEqual(self.heard()[-1], b"AT+GETCHN")
        wait_for(lambda: contents(captured) == b"+CHN:11\r\nOK\r\n", "the answer in the capture")
        os.remove(captured)


class UnpluggedDevice(WineConsole):
    """A device that goes away while COM2 is open: here a pseudo-terminal held by
    the test, mapped as COM2, whose far end the test closes."""

    def setUp(self):
        self.master, slave = pty.openpty()
        device = os.ttyname(slave)
        os.close(slave)
        self.addCleanup(self.close_master)
        subprocess.run([WINE, "reg", "add", r"HKLM\Software\Wine\Ports", "/v", "COM2", "/t", "REG_SZ", "/d", device,
                        "/f"], capture_output=True, check=True)
        self.addCleanup(subprocess.run, [WINE, "reg", "delete", r"HKLM\Software\Wine\Ports", "/v", "COM2", "/f"],
                        capture_output=True)
        subprocess.run(["wineserver", "-k"], capture_output=True)  # the mapping is read when Wine starts
        subprocess.run(["wineserver", "-w"], capture_output=True)
        super().setUp()

    def close_master(self):
        if self.master is not None:
            os.close(self.master)
            self.master = None

    def screenshot_darkness(self):
        png = os.path.join(SCREENSHOTS or "/tmp", "wine-unplugged.png")
        os.makedirs(os.path.dirname(png), exist_ok=True)
        subprocess.run(["import", "-window", "root", png], check=True)
        return self.label_darkness(png, "OPEN"), self.label_darkness(png, "CLOSE")

    def test_an_unplug_is_said_at_once_and_the_port_shows_closed(self):
        self.click("PORT")
        self.key("ctrl+a")
        run("xdotool", "type", "--delay", "30", "COM2")
        self.click("OPEN")
        os.write(self.master, b"last words")
        wait_for(lambda: self.read_box("RECEIVE") == b"last words", "the device's last words")
        opened, closed = self.screenshot_darkness()
        self.assertGreater(opened, ENABLED_LABEL_AT_MOST)  # 打开 greyed while the port is open
        self.assertLessEqual(closed, ENABLED_LABEL_AT_MOST)

        self.close_master()
        box = wait_for(lambda: [w for w in run("xdotool", "search", "--onlyvisible", "--name", ".").split()
                                if w != self.window and window_geometry(w)[2] > 100], "the box that says so", 5)[0]
        copy_to_clipboard(b"<nothing was copied>")
        run("xdotool", "windowfocus", "--sync", box)
        self.key("ctrl+c")
        copied = wait_for(lambda: clipboard() if b"COM2" in clipboard() else None, "the box's text").decode()
        self.assertRegex(copied, r"^串口设备 COM2 已断开连接（[^）]+），串口已关闭。\n请插回设备，再按“打开”。$")
        self.key("Return")
        wait_for(lambda: self.screenshot_darkness()[0] <= ENABLED_LABEL_AT_MOST, "打开 enabled again")
        self.assertEqual(self.read_box("RECEIVE"), b"last words")


class WindowOnSmallAndScaledScreens(unittest.TestCase):
    """The console on screens its template does not fit at 9 point: the window
    font gets smaller, the whole window stays on the screen."""

    def set_dpi(self, dpi):
        subprocess.run([WINE, "reg", "add", r"HKCU\Control Panel\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                        "/d", str(dpi), "/f"], capture_output=True, check=True)
        subprocess.run(["wineserver", "-k"], capture_output=True)  # read when Wine starts
        subprocess.run(["wineserver", "-w"], capture_output=True)

    def test_the_window_fits(self):
        # (screen, DPI, the client area in pixels: the font's base units at that
        # size and DPI times the template's 385 x 333 dialog units). At 125 %
        # the scale factor is a whole one (the fonts follow the DPI), so that no
        # widget ends between device pixels with its last row cut: a
        # fractional 1.25 gave 963 x 885 at 1920 x 1080 and cut the bottom
        # edge of 流控制's box, 723 x 676 at 1366 x 768 that of 数据位's. At
        # 15 px the stand-in face is drawn by DirectWrite, whose advances are
        # not rounded up as GDI's: 866 wide where GDI made it 963.
        for screen, dpi, client in (("1920x1080", 144, (1011, 999)), ("1920x1080", 120, (866, 874)),
                                    ("1366x768", 120, (770, 708))):
            with self.subTest(screen=screen, dpi=dpi):
                width, height = map(int, screen.split("x"))
                display = run("tools/free-display")
                xvfb = subprocess.Popen(["Xvfb", ":" + display, "-screen", "0", screen + "x24", "-nolisten", "tcp"],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.addCleanup(xvfb.kill)
                env = dict(os.environ, DISPLAY=":" + display)
                wait_for(lambda: subprocess.run(["xdpyinfo"], env=env, capture_output=True).returncode == 0, "Xvfb")
                self.set_dpi(dpi)
                self.addCleanup(self.set_dpi, 96)
                console = subprocess.Popen([WINE, KELVARO_EXE], env=env, stdout=subprocess.DEVNULL,
                                           stderr=subprocess.DEVNULL)
                try:
                    window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ",
                                                  env=env).split(), "the console's window", 60)[0]
                    wait_for(lambda: window_geometry(window, env)[2:] == client, "the window at its size")
                    if SCREENSHOTS:
                        subprocess.run(["import", "-window", "root",
                                        os.path.join(SCREENSHOTS, f"wine-{screen}-{dpi}dpi.png")], env=env)
                    x, y, w, h = window_geometry(window, env)
                    self.assertEqual((w, h), client)
                    self.assertTrue(0 <= x and x + w <= width and 0 <= y and y + h <= height, (x, y, w, h))
                finally:
                    console.kill()
                    console.wait()
                xvfb.kill()
                xvfb.wait()


if __name__ == "__main__":
    # KELVARO_WINE_TESTS names tests to run alone ("CommandsAndTheReceiveWindow").
    unittest.main(argv=sys.argv[:1] + os.environ.get("KELVARO_WINE_TESTS", "").split(), verbosity=2)
