#!/usr/bin/env python3
"""The Windows setup program under Wine, as a user meets it: a silent install
(/S) into Program Files, the Start-menu shortcut, the entry in "Apps and
features" with the version and the publisher, the program started from the
shortcut, and a silent uninstall that leaves nothing behind. Runs in the session
that tools/windows set up.

    test_installer.py SETUP_EXE VERSION
"""

import glob
import os
import subprocess
import sys
import unittest

from waiting import wait_for

SETUP, VERSION = sys.argv[1:3]
WINE = "/usr/lib/wine/wine64"
PREFIX = os.environ["WINEPREFIX"]
INSTALLED = os.path.join(PREFIX, "drive_c", "Program Files", "Kelvaro")
UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro"


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **kwargs)


def shortcuts():
    return glob.glob(os.path.join(PREFIX, "drive_c", "**", "Start Menu", "**", "Kelvaro 控制台.lnk"), recursive=True)


def uninstall_entry():
    """The values of the program's entry in "Apps and features" (reg export: reg query writes GBK)."""
    exported = os.path.join(PREFIX, "drive_c", "kelvaro-uninstall-entry.reg")
    if os.path.exists(exported):
        os.remove(exported)
    if run(WINE, "reg", "export", UNINSTALL_KEY, "C:\\kelvaro-uninstall-entry.reg", "/y").returncode != 0:
        return {}
    with open(exported, encoding="utf-16") as text:
        lines = text.read().splitlines()
    os.remove(exported)
    entry = {}
    for line in lines:
        if line.startswith('"') and '"="' in line:
            name, value = line.split('"="', 1)
            entry[name.strip('"')] = value.rstrip('"').replace("\\\\", "\\")
    return entry


class SetupProgram(unittest.TestCase):
    def test_install_start_uninstall(self):
        self.assertEqual(run(WINE, SETUP, "/S", timeout=120).returncode, 0)
        for name in ("Kelvaro.exe", "Qt6Core.dll", "Qt6SerialPort.dll", "platforms/qwindows.dll",
                     "translations/qtbase_zh_CN.qm", "Uninstall.exe"):
            self.assertTrue(os.path.isfile(os.path.join(INSTALLED, name)), name)
        self.assertEqual(len(shortcuts()), 1, shortcuts())
        entry = uninstall_entry()
        self.assertEqual(entry.get("DisplayVersion"), VERSION)
        self.assertEqual(entry.get("Publisher"), "Kelvaro 开发组")
        self.assertIn("Kelvaro.exe", entry.get("DisplayIcon", ""))

        # The program as the Start menu starts it, with nothing but its folder.
        env = {k: v for k, v in os.environ.items() if k not in ("WINEPATH", "WINEQT_PLUGIN_PATH", "WINEQT_QPA_PLATFORM")}
        started = subprocess.Popen([WINE, "start", "/unix", shortcuts()[0]], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").stdout.split(),
                          "the console's window", 60)[0]
        run("xdotool", "windowfocus", "--sync", window)
        run("xdotool", "key", "--clearmodifiers", "alt+F4")
        wait_for(lambda: not run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").stdout.split(),
                 "the console to close", 30)
        started.wait(30)

        # The uninstaller runs from a copy of itself and returns at once.
        self.assertEqual(run(WINE, os.path.join(INSTALLED, "Uninstall.exe"), "/S", timeout=120).returncode, 0)
        wait_for(lambda: not os.path.exists(INSTALLED), "the folder to go", 60)
        self.assertEqual(shortcuts(), [])
        self.assertEqual(uninstall_entry(), {})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
