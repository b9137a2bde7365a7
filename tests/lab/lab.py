#!/usr/bin/env python3
"""The serial lab: a virtual machine whose real drivers run real serial devices.

QEMU boots Debian's own kernel under software emulation with a small initramfs
that mounts this machine's root read-only over virtio-9p and runs COMMAND in a
chroot of it, so that the guest has this machine's build, Qt and tools. The
guest has N USB serial adapters (QEMU's FTDI FT232, run by the guest's
ftdi_sio, named by udev under /dev/serial/by-id) with serial numbers KLV0001,
KLV0002..., and one 16550 UART (the guest's 8250 driver, /dev/ttyS1). The far
end of each is a pseudo-terminal on this side that the lab serves.

    lab.py [--adapters N] [--deadline S] [--keep] -- COMMAND [ARG...]

COMMAND runs as root in the guest, with KELVARO_LAB=/dev/virtio-ports/kelvaro.lab:
a line channel to this side. It writes one command a line and reads one answer
a line ("ok ..." or "error ..."):

    pull N                  the adapter N is pulled out (QMP device_del), once the
                            guest saw it go
    plug N [SERIAL]         plugged back (device_add), with its own serial number
                            or SERIAL: another adapter of the same model
    stream N INTERVAL_MS    numbered lines (see stream_line) written to the adapter
                            (or "uart") every INTERVAL_MS until "stop N"
    stop N                  ends the stream; answers "ok <bytes written>"
    write N HEX             bytes written to the device's far end
    read N                  "ok <hex>": what reached the far end since the last read
    hold N / release N      the far end stops reading (what the guest sends backs
                            up into its driver) / reads again; for the UART only:
                            QEMU's USB adapter blocks the whole machine on a far
                            end that does not read

The lab ends when COMMAND does, at the deadline (QEMU killed by its PID), or
with a clear "lab: skipped: ..." line and status 77 where QEMU cannot run.

By hand: `lab.py --shell` gives a root shell in the guest on this terminal
(the lab's folder is kept, and said); from another terminal on this side,
`lab.py --qmp <folder>/hand.sock pull 1` (or `plug 1`, `plug 1 KLV0099`)
pulls and plugs the adapters while something in the guest uses them.
"""

import argparse
import binascii
import glob
import hashlib
import json
import os
import shlex
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import threading
import time
import tty

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
MODULES = ["virtio_ring", "virtio", "virtio_pci_modern_dev", "virtio_pci_legacy_dev", "virtio_pci",
           "9pnet", "9pnet_virtio", "netfs", "fscache", "9p"]
QEMU = "qemu-system-x86_64"


def skip(why):
    print(f"lab: skipped: {why}", flush=True)
    sys.exit(SKIP)


def stream_line(number):
    """The stream's line number: 64 bytes that say where they stand, so that a
    lost, doubled or changed byte shows (the guest's tests build the same)."""
    text = f"{number:08d} " + "".join(chr(ord("a") + (number + i) % 26) for i in range(54))
    return (text + "\n").encode()


def kernel():
    """Debian's kernel and its modules folder, as linux-image-amd64 installs them."""
    for image in sorted(glob.glob("/boot/vmlinuz-*"), reverse=True):
        version = os.path.basename(image)[len("vmlinuz-"):]
        if os.path.isdir(f"/lib/modules/{version}"):
            return image, f"/lib/modules/{version}"
    return None, None


def cpio_newc(entries):
    """An uncompressed newc archive of (name, mode, data) entries."""
    out = bytearray()
    for inode, (name, mode, data) in enumerate(entries + [("TRAILER!!!", 0, b"")], start=1):
        encoded = name.encode() + b"\0"
        header = "070701" + "".join(f"{value:08X}" for value in (
            inode, mode, 0, 0, 1, 0, len(data), 0, 0, 0, 0, len(encoded), 0))
        out += header.encode() + encoded
        out += b"\0" * (-len(out) % 4)
        out += data
        out += b"\0" * (-len(out) % 4)
    return bytes(out)


def initramfs(modules_dir, cache):
    """The guest's initramfs (busybox, its init, the 9p modules), made once per kernel."""
    with open(os.path.join(HERE, "guest-init"), "rb") as file:
        init = file.read()
    made_of = hashlib.sha256(init + os.path.realpath("/bin/busybox").encode() + modules_dir.encode()).hexdigest()[:12]
    path = os.path.join(cache, f"initramfs-{os.path.basename(modules_dir)}-{made_of}.cpio")
    if os.path.exists(path):
        return path
    entries = [("bin", stat.S_IFDIR | 0o755, b""), ("proc", stat.S_IFDIR | 0o755, b""),
               ("sys", stat.S_IFDIR | 0o755, b""), ("dev", stat.S_IFDIR | 0o755, b""),
               ("modules", stat.S_IFDIR | 0o755, b"")]
    with open("/bin/busybox", "rb") as file:
        entries.append(("bin/busybox", stat.S_IFREG | 0o755, file.read()))
    entries.append(("init", stat.S_IFREG | 0o755, init))
    for module in MODULES:
        found = glob.glob(f"{modules_dir}/kernel/**/{module}.ko", recursive=True)
        if found:
            with open(found[0], "rb") as file:
                entries.append((f"modules/{module}.ko", stat.S_IFREG | 0o644, file.read()))
    os.makedirs(cache, exist_ok=True)
    with open(path + ".part", "wb") as file:
        file.write(cpio_newc(entries))
    os.replace(path + ".part", path)
    return path


class Qmp:
    """QEMU's machine protocol: one command at a time, events kept for waiting."""

    def __init__(self, path, deadline):
        while True:
            try:
                self.sock = socket.socket(socket.AF_UNIX)
                self.sock.connect(path)
                break
            except (FileNotFoundError, ConnectionRefusedError):
                self.sock.close()
                if time.monotonic() > deadline:
                    raise
                time.sleep(0.05)
        self.file = self.sock.makefile("rw")
        self.events = []
        self.lock = threading.Lock()
        json.loads(self.file.readline())  # the greeting
        self.execute("qmp_capabilities")

    def _message(self):
        line = self.file.readline()
        if not line:
            raise ConnectionError("QEMU closed its QMP socket")
        return json.loads(line)

    def execute(self, command, **arguments):
        with self.lock:
            self.file.write(json.dumps({"execute": command, "arguments": arguments}) + "\n")
            self.file.flush()
            while True:
                message = self._message()
                if "event" in message:
                    self.events.append(message)
                elif "error" in message:
                    raise RuntimeError(f"{command}: {message['error'].get('desc')}")
                else:
                    return message.get("return")

    def wait_event(self, name, device, timeout):
        end = time.monotonic() + timeout
        with self.lock:
            while True:
                for index, event in enumerate(self.events):
                    if event["event"] == name and event.get("data", {}).get("device") == device:
                        del self.events[index]
                        return True
                if time.monotonic() > end:
                    return False
                self.sock.settimeout(max(0.01, end - time.monotonic()))
                try:
                    self.events.append(self._message())
                except (TimeoutError, socket.timeout):
                    pass
                finally:
                    self.sock.settimeout(None)


class FarEnd:
    """This side of one guest device: the pseudo-terminal QEMU made for it."""

    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        tty.setraw(self.fd)
        self.received = bytearray()
        self.lock = threading.Lock()
        self.reading = threading.Event()
        self.reading.set()
        self.streaming = None
        self.written = 0
        # A pulled adapter's far end is cut off from it, as a real device's is:
        # it writes nothing until it is plugged back. (QEMU 7.2 also crashed,
        # now and then, when bytes came from the far end during a device_del.)
        self.connected = threading.Event()
        self.connected.set()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        while True:
            self.reading.wait()
            try:
                data = os.read(self.fd, 65536)
            except OSError:
                return  # QEMU has gone, and its end of the pseudo-terminal with it
            with self.lock:
                self.received += data

    def take(self):
        with self.lock:
            data, self.received = bytes(self.received), bytearray()
        return data

    def write(self, data):
        os.write(self.fd, data)

    def stream(self, interval_ms):
        self.stop()
        stop = threading.Event()
        self.written = 0

        def run():
            number, start = 0, time.monotonic()
            while not stop.is_set():
                if not self.connected.wait(0.05):
                    continue
                line = stream_line(number)
                try:
                    os.write(self.fd, line)
                    self.written += len(line)
                    number += 1
                except BlockingIOError:
                    pass
                stop.wait(max(0.0, start + (number + 1) * interval_ms / 1000.0 - time.monotonic()))
        thread = threading.Thread(target=run, daemon=True)
        self.streaming = (stop, thread)
        thread.start()

    def stop(self):
        if self.streaming:
            stop, thread = self.streaming
            stop.set()
            thread.join()
            self.streaming = None
        return self.written


def adapter(number, serial=None):
    """The USB adapter N as QEMU's -device (and device_add) takes it."""
    return f"usb-serial,id=us{number},chardev=c{number},bus=xhci.0,serial={serial or f'KLV{number:04d}'}"


class Controls:
    """What the guest (or a developer, from outside) asks of this side: the
    adapters plugged and pulled through QMP, and their far ends where known."""

    def __init__(self, qmp, ends):
        self.qmp = qmp
        self.ends = ends

    def far_end(self, name):
        return self.ends["uart" if name == "uart" else f"c{int(name)}"]

    def answer(self, line):
        words = line.split()
        if not words:
            return "error empty command"
        verb, rest = words[0], words[1:]
        if verb == "pull":
            number = int(rest[0])
            if self.ends:
                self.far_end(number).connected.clear()
            self.qmp.execute("device_del", id=f"us{number}")
            if not self.qmp.wait_event("DEVICE_DELETED", f"us{number}", 20):
                return "error the guest did not let the adapter go"
            return "ok"
        if verb == "plug":
            number = int(rest[0])
            driver, *properties = adapter(number, rest[1] if len(rest) > 1 else None).split(",")
            arguments = dict(part.split("=", 1) for part in properties)
            self.qmp.execute("device_add", driver=driver, **arguments)
            if self.ends:
                self.far_end(number).connected.set()
            return "ok"
        if verb == "stream":
            self.far_end(rest[0]).stream(int(rest[1]))
            return "ok"
        if verb == "stop":
            return f"ok {self.far_end(rest[0]).stop()}"
        if verb == "hold":
            self.far_end(rest[0]).reading.clear()
            return "ok"
        if verb == "release":
            self.far_end(rest[0]).reading.set()
            return "ok"
        if verb == "write":
            self.far_end(rest[0]).write(binascii.unhexlify(rest[1]))
            return "ok"
        if verb == "read":
            return "ok " + self.far_end(rest[0]).take().hex()
        return f"error unknown command {verb}"


class Lab:
    def __init__(self, args, work):
        self.args = args
        self.work = work
        self.results = os.path.join(work, "results")
        os.makedirs(self.results)
        self.qemu = None
        self.qmp = None
        self.ends = {}

    def qemu_command(self, kernel_image, initrd):
        args = self.args
        command = [QEMU, "-accel", "tcg,thread=multi", "-smp", str(args.cpus), "-m", "1536", "-nodefaults",
                   "-no-user-config", "-display", "none", "-no-reboot",
                   "-kernel", kernel_image, "-initrd", initrd,
                   "-append", "console=ttyS0 panic=-1 quiet loglevel=4 rdinit=/init",
                   "-chardev", f"file,id=log,path={self.work}/guest.log", "-serial", "chardev:log",
                   "-chardev", "pty,id=uart", "-serial", "chardev:uart",
                   "-qmp", f"unix:{self.work}/qmp.sock,server=on,wait=off",
                   # A second monitor for a developer's hand (QEMU serves one client a socket).
                   "-qmp", f"unix:{self.work}/hand.sock,server=on,wait=off",
                   "-fsdev", "local,id=root,path=/,security_model=none,readonly=on,multidevs=remap",
                   "-device", "virtio-9p-pci,fsdev=root,mount_tag=hostroot",
                   "-fsdev", f"local,id=res,path={self.results},security_model=none",
                   "-device", "virtio-9p-pci,fsdev=res,mount_tag=results",
                   "-device", "virtio-serial-pci",
                   "-chardev", f"socket,id=ctl,path={self.work}/ctl.sock,server=on,wait=off",
                   "-device", "virtserialport,chardev=ctl,name=kelvaro.lab",
                   "-device", "qemu-xhci,id=xhci"]
        for number in range(1, args.adapters + 1):
            command += ["-chardev", f"pty,id=c{number}", "-device", adapter(number)]
        if args.shell:
            command += ["-chardev", "stdio,id=shell,signal=off", "-device", "virtconsole,chardev=shell"]
        return command

    def write_run_script(self):
        command = " ".join(shlex.quote(part) for part in self.args.command)
        if self.args.shell:  # on the guest's virtio console, which is this terminal
            command = "setsid -c /bin/bash -i </dev/hvc0 >/dev/hvc0 2>&1"
        script = f"""
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/run/home LANG=C.UTF-8
export KELVARO_LAB=/dev/virtio-ports/kelvaro.lab XDG_RUNTIME_DIR=/run/user/0 TMPDIR=/run/tmp
mkdir -p /run/user/0 && chmod 700 /run/user/0
modprobe -a xhci_pci ftdi_sio virtio_console
export SYSTEMD_IGNORE_CHROOT=1
/lib/systemd/systemd-udevd --daemon >/dev/null 2>&1
udevadm trigger --action=add >/dev/null 2>&1
udevadm settle --timeout=30
cd {shlex.quote(os.getcwd())}
{command} > /run/lab/output 2>&1
echo $? > /run/lab/status
"""
        with open(os.path.join(self.results, "run.sh"), "w") as file:
            file.write(script)

    def boot(self):
        kernel_image, modules_dir = kernel()
        if not shutil.which(QEMU):
            skip(f"{QEMU} is not installed (tools/install-deps test)")
        if not kernel_image:
            skip("no kernel in /boot with its modules (tools/install-deps test: linux-image-amd64)")
        if not os.access(kernel_image, os.R_OK):
            skip(f"{kernel_image} cannot be read by this user")
        if not os.path.exists("/bin/busybox"):
            skip("busybox is not installed (tools/install-deps test: busybox-static)")
        cache = os.path.join(os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "kelvaro", "lab")
        initrd = initramfs(modules_dir, cache)
        self.write_run_script()
        output = None if self.args.shell else open(os.path.join(self.work, "qemu.out"), "w")
        self.qemu = subprocess.Popen(self.qemu_command(kernel_image, initrd),
                                     stdin=None if self.args.shell else subprocess.DEVNULL,
                                     stdout=output, stderr=subprocess.STDOUT, start_new_session=not self.args.shell)
        self.qmp = Qmp(os.path.join(self.work, "qmp.sock"), time.monotonic() + 20)
        for chardev in self.qmp.execute("query-chardev"):
            if chardev["filename"].startswith("pty:"):
                self.ends[chardev["label"]] = FarEnd(chardev["filename"][4:])
        self.controls = Controls(self.qmp, self.ends)
        if self.args.keep:
            print(f"lab: pull and plug with: {sys.argv[0]} --qmp {self.work}/hand.sock pull 1 (plug 1...);"
                  f" the guest's log: {self.work}/guest.log", flush=True)

    def serve(self, deadline):
        """Answers the guest's commands until it powers off or the deadline."""
        channel = None
        while channel is None:
            try:
                channel = socket.socket(socket.AF_UNIX)
                channel.connect(os.path.join(self.work, "ctl.sock"))
            except (FileNotFoundError, ConnectionRefusedError):
                channel.close()
                channel = None
                if self.qemu.poll() is not None or time.monotonic() > deadline:
                    return
                time.sleep(0.05)
        channel.settimeout(0.2)
        pending = b""
        while self.qemu.poll() is None and time.monotonic() < deadline:
            try:
                data = channel.recv(4096)
            except (TimeoutError, socket.timeout):
                continue
            except OSError:
                break
            if not data:
                break
            pending += data
            while b"\n" in pending:
                line, pending = pending.split(b"\n", 1)
                try:
                    reply = self.controls.answer(line.decode(errors="replace"))
                except Exception as error:  # the guest hears what went wrong and says it
                    reply = f"error {error}"
                try:
                    channel.sendall(reply.encode() + b"\n")
                except OSError:  # the guest has gone (powered off): what it said follows
                    break
        try:
            self.qemu.wait(timeout=max(0.0, deadline - time.monotonic()))
        except subprocess.TimeoutExpired:
            pass

    def stop(self):
        for end in self.ends.values():
            end.stop()
        if self.qemu and self.qemu.poll() is None:
            if self.args.shell:
                self.qemu.kill()
            else:
                os.killpg(self.qemu.pid, signal.SIGKILL)
        if self.qemu:
            self.qemu.wait()


def from_outside(socket_path, words):
    """A command of the guest's channel, given from this side (pull, plug)."""
    print(Controls(Qmp(socket_path, time.monotonic() + 5), {}).answer(" ".join(words)))


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--qmp":
        return from_outside(sys.argv[2], sys.argv[3:])
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--adapters", type=int, default=2)
    parser.add_argument("--cpus", type=int, default=2)
    parser.add_argument("--deadline", type=float, default=900, help="seconds before QEMU is killed")
    parser.add_argument("--keep", action="store_true", help="keep the lab's folder, and say where it is")
    parser.add_argument("--shell", action="store_true",
                        help="a root shell in the guest on this terminal, in place of the command")
    parser.add_argument("command", nargs="*")
    args = parser.parse_args()
    if not args.command and not args.shell:
        parser.error("a command to run in the guest, or --shell")
    if args.shell:
        args.keep = True
    started = time.monotonic()
    work = tempfile.mkdtemp(prefix="kelvaro-lab-")
    lab = Lab(args, work)
    try:
        lab.boot()
        lab.serve(started + args.deadline)
        timed_out = lab.qemu.poll() is None
    finally:
        lab.stop()
    output = os.path.join(lab.results, "output")
    if os.path.exists(output):
        with open(output, errors="replace") as file:
            sys.stdout.write(file.read())
    status_file = os.path.join(lab.results, "status")
    elapsed = time.monotonic() - started
    if timed_out:
        print(f"lab: the guest ran past its deadline of {args.deadline:.0f} s and was killed", flush=True)
        status = 1
    elif not os.path.exists(status_file):
        print(f"lab: the guest ended before its command did (QEMU's status {lab.qemu.returncode}); its log:",
              flush=True)
        for log in ("guest.log", "qemu.out"):
            if os.path.exists(os.path.join(work, log)):
                with open(os.path.join(work, log), errors="replace") as file:
                    sys.stdout.write(file.read()[-4000:])
        status = 1
    else:
        with open(status_file) as file:
            status = int(file.read().strip() or 1)
        print(f"lab: {' '.join(args.command) or 'the shell'} ended with {status} after {elapsed:.1f} s", flush=True)
    if args.keep:
        print(f"lab: kept {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)
    sys.exit(status)


if __name__ == "__main__":
    main()
