"""Run a program where the shell cannot put it, and say how it ended.

    python3 tests/spawn.py [--ignore] [--fsize BYTES] [--nonblock] [--out KIND] [--until FILE] REPORT CMD [ARG...]

CMD gets this helper's standard input, output and error, with SIGPIPE and
SIGXFSZ at their default action, or ignored with --ignore, and with a limit
of BYTES on the size of the files it writes, for it alone, with --fsize.
--nonblock sets O_NONBLOCK on standard output first. --out gives CMD another
standard output:

    closed-pipe    a pipe whose reader has gone
    closed-socket  a Unix-domain stream socket whose peer has gone
    closed-seqpacket, closed-datagram
                   a Unix-domain socket of that kind whose peer has gone
    closed-tcp     a TCP connection on loopback whose peer has closed it
    reset-tcp      a TCP connection on loopback whose peer has reset it
    full-pipe      a pipe filled to its capacity, whose reader waits a second
                   before it reads, or with --until until FILE is no longer
                   empty, if that is sooner (a trace of CMD, once CMD has
                   begun a call traced), and non-blocking with --nonblock;
                   what CMD added is copied to ours
    pty            a new terminal of 80 columns and 24 rows, which is CMD's
                   standard input, output and error and its controlling
                   terminal, with nothing typed; what it shows is copied to
                   ours

REPORT receives one line "ended exit N", "ended signal NAME" or "ended
timeout" (CMD still running after 10 s, and killed), then "flags BEFORE AFTER",
the status flags of our standard output's open file before and after, in
hex; with --out pty, "modes same" or "modes changed", the terminal's modes
after against before; with --out full-pipe, "fill N", the bytes that filled
the pipe, and "fill intact" or "fill changed".
"""

import argparse
import fcntl
import os
import resource
import select
import signal
import socket
import struct
import subprocess
import sys
import termios
import time

parser = argparse.ArgumentParser()
parser.add_argument("--ignore", action="store_true")
parser.add_argument("--fsize", type=int)
parser.add_argument("--nonblock", action="store_true")
parser.add_argument(
    "--out",
    choices=["closed-pipe", "closed-socket", "closed-seqpacket", "closed-datagram", "closed-tcp", "reset-tcp", "full-pipe", "pty"],
)
parser.add_argument("--until")
parser.add_argument("report")
parser.add_argument("cmd", nargs=argparse.REMAINDER)
args = parser.parse_args()
report = []
disposition = signal.SIG_IGN if args.ignore else signal.SIG_DFL


def child():
    for s in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, disposition)
    if args.fsize is not None:
        resource.setrlimit(resource.RLIMIT_FSIZE, (args.fsize, args.fsize))
    if args.out == "pty":
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)


if args.nonblock:
    fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK)
before = fcntl.fcntl(1, fcntl.F_GETFL)
streams = {}
master = reader = None
if args.out == "closed-pipe":
    reader, out = os.pipe()
    os.close(reader)
    streams = {"stdout": out}
elif args.out in ("closed-socket", "closed-seqpacket", "closed-datagram"):
    kind = {"closed-socket": socket.SOCK_STREAM, "closed-seqpacket": socket.SOCK_SEQPACKET}.get(args.out, socket.SOCK_DGRAM)
    ours, theirs = socket.socketpair(socket.AF_UNIX, kind)
    theirs.close()
    streams = {"stdout": ours.fileno()}
elif args.out in ("closed-tcp", "reset-tcp"):
    listener = socket.create_server(("127.0.0.1", 0))
    ours = socket.create_connection(listener.getsockname())
    theirs, _ = listener.accept()
    if args.out == "reset-tcp":
        # Closed with a zero linger time, the peer sends a reset at once.
        theirs.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    theirs.close()
    listener.close()
    # The peer's FIN or reset makes our end readable once it has arrived.
    select.select([ours], [], [], 10)
    streams = {"stdout": ours.fileno()}
elif args.out == "full-pipe":
    reader, out = os.pipe()
    # Filled without blocking, then made blocking again, as a writer finds
    # a pipe that its reader has not emptied yet.
    fcntl.fcntl(out, fcntl.F_SETFL, os.O_NONBLOCK)
    fill = 0
    try:
        while True:
            fill += os.write(out, b"f" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(out, fcntl.F_SETFL, os.O_NONBLOCK if args.nonblock else 0)
    streams = {"stdout": out}
elif args.out == "pty":
    master, tty = os.openpty()
    fcntl.ioctl(tty, termios.TIOCSWINSZ, b"\x18\x00\x50\x00\x00\x00\x00\x00")
    modes = termios.tcgetattr(tty)
    streams = {"stdin": tty, "stdout": tty, "stderr": tty}

proc = subprocess.Popen(args.cmd, preexec_fn=child, start_new_session=args.out == "pty", **streams)
deadline = time.monotonic() + 10


def ending():
    """How CMD ends, by the deadline: its return code, or "timeout", once
    it has been killed."""
    try:
        return proc.wait(max(deadline - time.monotonic(), 0))
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "timeout"


# What CMD writes is read as it comes, from the terminal at once, and from
# the full pipe a second later, or once the file --until names holds
# something; the pipe is read to its end, which comes when CMD has closed
# it, the terminal until nothing more comes.
source = master
if args.out == "full-pipe":
    os.close(out)
    wait = time.monotonic() + 1
    while time.monotonic() < wait and not (args.until and os.path.isfile(args.until) and os.path.getsize(args.until)):
        time.sleep(0.005)
    source = reader
got = b""
ended = None
while source is not None:
    if ended is None and (proc.poll() is not None or time.monotonic() > deadline):
        ended = ending()
    if select.select([source], [], [], 0.2 if ended is not None else 0.05)[0]:
        try:
            b = os.read(source, 65536)
        except OSError:
            b = b""
        if b:
            got += b
            continue
        if source == reader:
            break
    if ended is not None and (source == master or ended == "timeout"):
        break
if ended is None:
    # Standard output is CMD's own, or the pipe's end came first.
    ended = ending()
if args.out == "full-pipe":
    report += [f"fill {fill}", "fill " + ("intact" if got[:fill] == b"f" * fill else "changed")]
    got = got[fill:]
if args.out == "pty":
    report.append("modes " + ("same" if termios.tcgetattr(tty) == modes else "changed"))
if source is not None:
    sys.stdout.buffer.write(got)
    sys.stdout.flush()

if ended == "timeout":
    how = "timeout"
elif ended < 0:
    how = "signal " + signal.Signals(-ended).name[3:]
else:
    how = f"exit {ended}"
after = fcntl.fcntl(1, fcntl.F_GETFL)
with open(args.report, "w") as f:
    print(f"ended {how}", f"flags {before:#x} {after:#x}", *report, sep="\n", file=f)
