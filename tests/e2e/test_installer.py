#!/usr/bin/env python3
"""The Windows setup program under Wine, as a user meets it: a silent install
(/S) into Program Files, the Start-menu shortcuts, the entry in "Apps and
features" with the version, the publisher and the size, the program started
from the shortcut, and a silent uninstall that leaves nothing of its own behind
and the user's settings and send history unless asked; an upgrade into another
folder, which removes the old one; and an installation of the user's own
(/CURRENTUSER), found and upgraded in place. Runs in the session that
tools/windows set up.

    test_installer.py SETUP_EXE VERSION
"""

import glob
import os
import shutil
import subprocess
import sys
import time
import unittest

from waiting import wait_for

SETUP, VERSION = sys.argv[1:3]
WINE = "/usr/lib/wine/wine64"
PREFIX = os.environ["WINEPREFIX"]
INSTALLED = os.path.join(PREFIX, "drive_c", "Program Files", "Kelvaro")
UNINSTALL_KEY = r"Software\Microsoft\Windows\CurrentVersion\Uninstall\Kelvaro"


def run(*command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **kwargs)


def windows_folder(variable):
    """A folder Windows names by an environment variable, as a Unix path."""
    windows = run(WINE, "cmd", "/c", "echo", f"%{variable}%").stdout.strip()
    return run("winepath", "-u", windows).stdout.strip()


def shortcuts(name="Kelvaro 控制台.lnk"):
    return glob.glob(os.path.join(PREFIX, "drive_c", "**", "Start Menu", "**", name), recursive=True)


def exported(key):
    """The lines of a registry key as reg export writes them (reg query writes GBK); None when it is not there."""
    path = os.path.join(PREFIX, "drive_c", "kelvaro-exported.reg")
    if os.path.exists(path):
        os.remove(path)
    if run(WINE, "reg", "export", key, "C:\\kelvaro-exported.reg", "/y").returncode != 0:
        return None
    with open(path, encoding="utf-16") as text:
        lines = text.read().splitlines()
    os.remove(path)
    return lines


def uninstall_entry(root="HKLM"):
    """The values of the program's entry in "Apps and features": strings, and numbers for DWORDs."""
    entry = {}
    for line in exported(root + "\\" + UNINSTALL_KEY) or []:
        if line.startswith('"') and '"="' in line:
            name, value = line.split('"="', 1)
            entry[name.strip('"')] = value.rstrip('"').replace("\\\\", "\\")
        elif line.startswith('"') and '"=dword:' in line:
            name, value = line.split('"=dword:', 1)
            entry[name.strip('"')] = int(value, 16)
    return entry


def install(*arguments, env=None):
    return run(WINE, SETUP, "/S", *arguments, timeout=180, env=env).returncode


def uninstall(folder, *arguments):
    """The uninstaller runs from a copy of itself and returns at once: until its folder is gone."""
    status = run(WINE, os.path.join(folder, "Uninstall.exe"), "/S", *arguments, timeout=120).returncode
    wait_for(lambda: not os.path.exists(folder), "the folder to go", 60)
    return status


def plant_user_data():
    """What a run of the console leaves: its remembered settings and its send history."""
    run(WINE, "reg", "add", r"HKCU\Software\Kelvaro\Kelvaro", "/v", "planted", "/d", "1", "/f")
    history = os.path.join(windows_folder("APPDATA"), "Kelvaro")
    os.makedirs(history, exist_ok=True)
    with open(os.path.join(history, "send-history.json"), "w") as file:
        file.write('["AT+GETCFG"]')  # as the console writes it
    return history


class SetupProgram(unittest.TestCase):
    def setUp(self):
        # Each test starts with nothing installed, whatever an earlier run left in the prefix.
        for key in ("HKLM\\" + UNINSTALL_KEY, "HKCU\\" + UNINSTALL_KEY, r"HKCU\Software\Kelvaro"):
            run(WINE, "reg", "delete", key, "/f")
        for folder in (INSTALLED, os.path.join(windows_folder("LOCALAPPDATA"), "Programs", "Kelvaro"),
                       os.path.join(PREFIX, "drive_c", "KelvaroOld"), os.path.join(PREFIX, "drive_c", "KelvaroNew")):
            shutil.rmtree(folder, ignore_errors=True)
        for shortcut in shortcuts() + shortcuts("卸载 Kelvaro.lnk") + shortcuts("Kelvaro console.lnk"):
            os.remove(shortcut)
        # Nor does it leave the user's data it planted for the tests that follow.
        self.addCleanup(run, WINE, "reg", "delete", r"HKCU\Software\Kelvaro", "/f")
        self.addCleanup(shutil.rmtree, os.path.join(windows_folder("APPDATA"), "Kelvaro"), True)

    def test_install_start_uninstall(self):
        self.assertEqual(install(), 0)
        for name in ("Kelvaro.exe", "Qt6Core.dll", "Qt6SerialPort.dll", "platforms/qwindows.dll",
                     "translations/qtbase_zh_CN.qm", "Uninstall.exe", "LICENSE.txt", "licenses/Qt.txt",
                     "licenses/LGPL-3.txt", "licenses/GCC-runtime.txt", "SDL2.dll", "licenses/SDL2.txt", "Qt6Charts.dll", "licenses/Qt-Charts.txt"):
            self.assertTrue(os.path.isfile(os.path.join(INSTALLED, name)), name)
        self.assertEqual(len(shortcuts()), 1, shortcuts())
        self.assertEqual(len(shortcuts("卸载 Kelvaro.lnk")), 1, "the uninstaller's shortcut, named in Chinese")
        entry = uninstall_entry()
        self.assertEqual(entry.get("DisplayName"), "Kelvaro 控制台")
        self.assertEqual(entry.get("DisplayVersion"), VERSION)
        self.assertEqual(entry.get("Publisher"), "Kelvaro 开发组")
        self.assertIn("Kelvaro.exe", entry.get("DisplayIcon", ""))
        self.assertEqual((entry.get("NoModify"), entry.get("NoRepair")), (1, 1))
        self.assertGreater(entry.get("EstimatedSize", 0), 10000)  # KB: the folder is about 30 MB
        self.assertEqual(uninstall_entry("HKCU"), {})

        # The program as the Start menu starts it, with nothing but its folder.
        env = {k: v for k, v in os.environ.items() if k not in ("WINEPATH", "WINEQT_PLUGIN_PATH", "WINEQT_QPA_PLATFORM")}
        started = subprocess.Popen([WINE, "start", "/unix", shortcuts()[0]], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = wait_for(lambda: run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").stdout.split(),
                          "the console's window", 60)[0]
        # A window that has just come up may not take keys yet: Alt+F4 again,
        # every two seconds, until it has closed.
        last_press = [0.0]
        def closed():
            if not run("xdotool", "search", "--onlyvisible", "--name", "^Kelvaro ").stdout.split():
                return True
            if time.monotonic() - last_press[0] >= 2:
                last_press[0] = time.monotonic()
                run("xdotool", "windowfocus", "--sync", window)
                run("xdotool", "key", "--clearmodifiers", "alt+F4")
            return False
        wait_for(closed, "the console to close", 30)
        started.wait(30)

        # A silent uninstall keeps what is the user's, and nothing of its own.
        history = plant_user_data()
        self.assertEqual(uninstall(INSTALLED), 0)
        self.assertEqual(shortcuts(), [])
        self.assertEqual(shortcuts("卸载 Kelvaro.lnk"), [])
        self.assertEqual(uninstall_entry(), {})
        self.assertIsNone(exported(r"HKLM\Software\Kelvaro 开发组"))
        self.assertIsNotNone(exported(r"HKCU\Software\Kelvaro"))
        self.assertTrue(os.path.isfile(os.path.join(history, "send-history.json")))

    def test_an_upgrade_into_another_folder_removes_the_old_one(self):
        # (NSIS takes /D= only unquoted, and Wine quotes an argument with a space.)
        old, new = (os.path.join(PREFIX, "drive_c", name) for name in ("KelvaroOld", "KelvaroNew"))
        self.assertEqual(install("/D=C:\\KelvaroOld"), 0)
        self.assertTrue(os.path.isfile(os.path.join(old, "Kelvaro.exe")))
        self.assertEqual(install("/D=C:\\KelvaroNew"), 0)
        self.assertFalse(os.path.exists(old), os.listdir(old) if os.path.exists(old) else None)
        self.assertTrue(os.path.isfile(os.path.join(new, "Uninstall.exe")))
        self.assertEqual(uninstall_entry().get("InstallLocation"), "C:\\KelvaroNew")
        self.assertEqual(len(shortcuts()), 1, shortcuts())

        # Asked to, the uninstall takes the user's settings and history too.
        history = plant_user_data()
        self.assertEqual(uninstall(new, "/REMOVEUSERDATA"), 0)
        self.assertEqual(uninstall_entry(), {})
        self.assertIsNone(exported(r"HKCU\Software\Kelvaro"))
        self.assertFalse(os.path.exists(history))

    def test_an_english_windows_gets_english_names(self):
        # The setup's captions, its shortcut and its entry in "Apps and
        # features" in English, not Chinese an English font shows as boxes.
        english = dict(os.environ, LANG="en_US.UTF-8", LC_ALL="en_US.UTF-8")
        self.assertEqual(install(env=english), 0)
        self.assertEqual(uninstall_entry().get("DisplayName"), "Kelvaro console")
        self.assertEqual(len(shortcuts("Kelvaro console.lnk")), 1, shortcuts("Kelvaro console.lnk"))
        self.assertEqual(shortcuts(), [])
        # Uninstalled under the other language, it leaves neither name behind.
        self.assertEqual(uninstall(INSTALLED), 0)
        self.assertEqual(shortcuts("Kelvaro console.lnk") + shortcuts("Uninstall Kelvaro.lnk"), [])

    def test_a_per_user_installation_is_found_and_upgraded_in_place(self):
        own = os.path.join(windows_folder("LOCALAPPDATA"), "Programs", "Kelvaro")
        self.assertEqual(install("/CURRENTUSER"), 0)
        self.assertTrue(os.path.isfile(os.path.join(own, "Kelvaro.exe")))
        self.assertEqual(uninstall_entry("HKCU").get("DisplayVersion"), VERSION)
        self.assertEqual(uninstall_entry(), {})
        # An administrator's setup run by the same user upgrades that one, where it is.
        self.assertEqual(install(), 0)
        self.assertFalse(os.path.exists(INSTALLED))
        self.assertEqual(uninstall_entry(), {})
        self.assertEqual(uninstall_entry("HKCU").get("InstallLocation"), run("winepath", "-w", own).stdout.strip())
        self.assertEqual(uninstall(own), 0)
        self.assertEqual(uninstall_entry("HKCU"), {})
        self.assertEqual(shortcuts(), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
