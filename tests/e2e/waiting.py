"""What the end-to-end tests share: waiting for what a real window does in its own time."""

import time


def wait_for(condition, what, timeout=20.0):
    """The condition's first true value, or an AssertionError naming what did not come."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError("timed out waiting for " + what)


def copied_or_nothing(clipboard, marker, timeout=3.0):
    """What a copy put on the clipboard in place of the marker; b"" when it is still there after timeout."""
    deadline = time.monotonic() + timeout
    while True:
        text = clipboard()
        if text != marker:
            return text
        if time.monotonic() >= deadline:
            return b""
        time.sleep(0.05)


def wait_for_settled_change(screen, before, what, timeout=20.0):
    """Waits until the screen differs from before and has stopped changing: a window drawn whole."""
    previous = before
    def settled():
        nonlocal previous
        now = screen()
        done = now != before and now == previous
        previous = now
        return done
    wait_for(settled, what, timeout)
