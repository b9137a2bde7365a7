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

import json
import os
import subprocess
import sys
import time
import unittest

from waiting import wait_for

KELVARO_EXE, PRINT_LAYOUT = sys.argv[1:3]
SCREENSHOTS = sys.argv[3] if len(sys.argv) > 3 else None
WINE = "/usr/lib/wine/wine64"
LOG = os.environ["KELVARO_WINE_SIM_LOG"]

IDC = dict(RECEIVE=1001, SENDTEXT=1002, SEND=1003, READCFG=1004, CLEAR=1005, OPEN=1006, CLOSE=1007,
           FORWARD=1029)


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, **kwargs).stdout.strip()


class WindowsProgramUnderWine(unittest.TestCase):
    def setUp(self):
        # The layout as the same builder and fonts place it on Linux: the
        # Windows build draws the same template with the same font.
        self.layout = json.loads(run(PRINT_LAYOUT, env=dict(os.environ, LC_ALL="C.UTF-8")))
        env = dict(os.environ)
        for name in ("WINEPATH", "WINEQT_PLUGIN_PATH", "WINEQT_QPA_PLATFORM"):
            env.pop(name, None)  # the deployed folder must be enough
        self.console = subprocess.Popen([WINE, KELVARO_EXE], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop_console)
        self.window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").split(),
                               "the console's window", 60)[0]
        run("xdotool", "windowfocus", "--sync", self.window)
        time.sleep(1)

    def stop_console(self):
        if self.console.poll() is None:
            self.console.kill()
            self.console.wait()

    def heard(self):
        if not os.path.exists(LOG):
            return []
        with open(LOG) as log:
            return [bytes.fromhex(json.loads(line)["command_hex"]) for line in log if line.strip()]

    def click(self, name):
        info = run("xwininfo", "-id", self.window)
        values = dict(line.strip().split(":", 1) for line in info.splitlines() if ":" in line)
        x, y = int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])
        cx, cy = self.layout[str(IDC[name])]
        run("xdotool", "mousemove", "--sync", str(x + cx), str(y + cy), "click", "1")
        time.sleep(0.3)

    def key(self, *keys):
        run("xdotool", "key", "--clearmodifiers", *keys)
        time.sleep(0.3)

    def read_box(self, name):
        marker = b"<nothing was copied>"
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=marker, check=True)
        self.click(name)
        self.key("ctrl+a", "ctrl+c")
        time.sleep(0.3)
        text = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, timeout=10).stdout
        return b"" if text == marker else text

    def screenshot(self, name):
        if SCREENSHOTS:
            os.makedirs(SCREENSHOTS, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(SCREENSHOTS, name)], check=True)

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

        # The system menu's own item, its last: Alt+Space opens the menu, Up
        # wraps to the last item (Wine adds "关于 Wine(A)" with the same
        # mnemonic), Enter picks it.
        run("xdotool", "windowfocus", "--sync", self.window)
        self.key("alt+space")
        time.sleep(0.5)
        self.screenshot("wine-system-menu.png")
        self.key("Up", "Return")
        about = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^关于 Kelvaro$").split(),
                         "the About box")[0]
        time.sleep(0.5)
        self.screenshot("wine-about.png")
        run("xdotool", "windowfocus", "--sync", about)
        self.key("Return")
        wait_for(lambda: not run("xdotool", "search", "--onlyvisible", "--name", "^关于 Kelvaro$"),
                 "the About box to close")

        self.click("CLOSE")
        run("xdotool", "windowfocus", "--sync", self.window)
        self.key("alt+F4")
        self.assertEqual(self.console.wait(20), 0)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
