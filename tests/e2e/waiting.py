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
