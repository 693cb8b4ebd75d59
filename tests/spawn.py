"""Run a program where the shell cannot put it, and say how it ended.

    python3 tests/spawn.py [--ignore] [--fsize BYTES[,BYTES...] [--lift FILE]] [--nonblock] [--out KIND]
                           [--err pty] [--type TEXT] [--signal NAME] [--argv0 NAME] [--seek OFFSET]
                           REPORT CMD [ARG...]

CMD gets this helper's standard input, output and error, with SIGPIPE and
SIGXFSZ at their default action, or ignored with --ignore, and with a soft
limit of BYTES on the size of the files it writes, for it alone, with
--fsize: the soft limit is the one that applies, and the hard one is left as
it was (on most systems unlimited), so that a program that raised its soft
limit to it would write more. With --lift, once FILE has grown to BYTES
while CMD runs, the soft limit of CMD and of the processes it has started is
lifted to the next BYTES of the list, and so on, the last to the hard one:
where CMD is a tracer that holds its child at the end of the write that met
a limit, the next write can succeed, up to the next limit. --argv0 runs CMD
with NAME as its argv[0]; --seek sets the offset of our standard output's
open file to OFFSET first.
--nonblock sets O_NONBLOCK on standard output first. --out gives CMD another
standard output:

    closed-pipe    a pipe whose reader has gone
    closed-socket  a Unix-domain stream socket whose peer has gone
    closed-seqpacket, closed-datagram
                   a Unix-domain socket of that kind whose peer has gone
    closed-tcp     a TCP connection on loopback whose peer has closed it
    reset-tcp      a TCP connection on loopback whose peer has reset it
    full-pipe      a pipe filled to its capacity, whose reader reads once
                   CMD waits (below), and non-blocking with --nonblock; what
                   CMD added is copied to ours
    full-socket    the same, of a Unix-domain stream socket
    pty            a new terminal of 80 columns and 24 rows, which is CMD's
                   standard input, output and error and its controlling
                   terminal, with nothing typed but what --type types; what
                   it shows is copied to ours

--err pty makes such a terminal CMD's standard input and error alone, and
its controlling terminal, as a login shell's terminal is, while its
standard output is ours, or what --out gives; what the terminal shows is
copied to our standard error. --type, with a terminal, types TEXT on it
before CMD starts, as a user types ahead.

CMD waits once every task of CMD and of the processes it has started has
been asleep (state S) for 20 ms straight, looked at every millisecond, or
once CMD has ended, or 2 s after it started at most. --signal sends CMD the
signal NAME (TERM, INT, ...) then, at its default action, unblocked, and
with core dumps off (RLIMIT_CORE 0); a full pipe or socket is then read
only once CMD has ended, and CMD still running 2 s after the signal is
killed ("ended timeout").

REPORT receives one line "ended exit N", "ended signal NAME" or "ended
timeout" (CMD still running after 10 s, and killed); then for each of CMD's
descriptors 0, 1 and 2 "flags FD BEFORE AFTER", the status flags of its
open file before CMD and once CMD has ended, in hex, or "closed"; with
--fsize, "fsize hard N" or "fsize hard unlimited", the hard limit it left;
with --lift, "lifted N of M", the limits it lifted, fewer than all where
CMD ended first; with --seek, "offset N", that offset after; with a
terminal, "modes same" or "modes changed", the terminal's modes after
against before; with --type, "pending N", the bytes a reader of the
terminal still finds after CMD, and "pending intact" where they are TEXT,
or "pending changed"; with --out full-pipe or full-socket, "fill N", the
bytes that filled it, and "fill intact" or "fill changed".

A new place to put CMD is a KIND of --out, described above and made below,
beside the others; what a case holds of it is the case's, in tests/cases/.
"""

import fcntl
import os
import resource
import select
import sys
import termios
import time
import types

# The signal module's C half, without the enums that the module builds over
# it at every import, which would cost a sixth of each start.
import _signal as signal


def usage(why):
    """Say why the arguments are wrong, and end, as a parser of them would."""
    sys.exit(f"usage: python3 tests/spawn.py [OPTION...] REPORT CMD [ARG...] (see its opening comment)\nspawn.py: {why}")


def signal_named(name):
    n = getattr(signal, "SIG" + name, None) if name.isalnum() else None
    if n is None:
        usage(f"no signal SIG{name} here")
    return n


def signal_name(n):
    """The name of signal n, without SIG: of two names for one signal
    (ABRT and IOT, CHLD and CLD, IO and POLL), the first in order."""
    return min((k[3:] for k, v in vars(signal).items() if k.startswith("SIG") and k[3:].isalnum() and v == n), default=str(n))


# The options, each with what reads its value, or None for one that takes
# none; the first word that is not one is REPORT, and the rest CMD. A
# parser is not imported for them: a suite starts this helper some fifty
# times, and the import would cost a fifth of each start.
kinds = ["closed-pipe", "closed-socket", "closed-seqpacket", "closed-datagram", "closed-tcp", "reset-tcp", "full-pipe", "full-socket", "pty"]


def one_of(choices):
    def read(a):
        if a not in choices:
            usage(f"{a!r} is none of {', '.join(choices)}")
        return a

    return read


options = {
    "ignore": None,
    "fsize": lambda a: [int(b) for b in a.split(",")],
    "lift": str,
    "argv0": str,
    "seek": int,
    "nonblock": None,
    "out": one_of(kinds),
    "err": one_of(["pty"]),
    "type": str,
    "signal": signal_named,
}
args = types.SimpleNamespace(**{o: False if r is None else None for o, r in options.items()})
words = sys.argv[1:]
while words and words[0].startswith("--"):
    o = words.pop(0)[2:]
    if o not in options:
        usage(f"no option --{o}")
    if options[o] is None:
        setattr(args, o, True)
    elif not words:
        usage(f"--{o} takes a value")
    else:
        try:
            setattr(args, o, options[o](words.pop(0)))
        except ValueError as e:
            usage(f"--{o}: {e}")
if len(words) < 2:
    usage("REPORT and CMD are missing")
args.report, args.cmd = words[0], words[1:]
terminal = args.out == "pty" or args.err == "pty"
if args.err == "pty" and args.out in ("full-pipe", "full-socket", "pty"):
    usage(f"--err pty copies the terminal where --out {args.out} copies its own")
if args.lift is not None and args.fsize is None:
    usage("--lift lifts the limit --fsize sets")
if args.fsize is not None and len(args.fsize) > 1 and args.lift is None:
    usage("only --lift lifts a limit to the next of --fsize")
if args.type is not None and not terminal:
    usage("--type types on a terminal, which only --out pty or --err pty gives")
report = []
disposition = signal.SIG_IGN if args.ignore else signal.SIG_DFL
hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
if args.fsize is not None:
    report.append("fsize hard " + ("unlimited" if hard == resource.RLIM_INFINITY else str(hard)))


def child():
    for s in (signal.SIGPIPE, signal.SIGXFSZ):
        signal.signal(s, disposition)
    if args.fsize is not None:
        # A soft limit may not lie above the hard one; where the hard one
        # is that low, both are the same, as the report shows.
        soft = args.fsize[0] if hard == resource.RLIM_INFINITY else min(args.fsize[0], hard)
        resource.setrlimit(resource.RLIMIT_FSIZE, (soft, hard))
    if terminal:
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)
    if args.signal is not None:
        signal.signal(args.signal, signal.SIG_DFL)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [args.signal])
        resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


if args.seek is not None:
    os.lseek(1, args.seek, os.SEEK_SET)
if args.nonblock:
    fcntl.fcntl(1, fcntl.F_SETFL, fcntl.fcntl(1, fcntl.F_GETFL) | os.O_NONBLOCK)
streams = {}
master = reader = None
# The socket modules are imported by the kinds that need them alone, as
# most runs need none and each import costs a start.
if args.out in ("closed-socket", "closed-seqpacket", "closed-datagram", "closed-tcp", "reset-tcp", "full-socket"):
    import socket
    import struct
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
elif args.out in ("full-pipe", "full-socket"):
    if args.out == "full-pipe":
        reader, out = os.pipe()
    else:
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        reader, out = ours.detach(), theirs.detach()
    # Filled without blocking, then made blocking again, as a writer finds
    # a pipe or a socket that its reader has not emptied yet.
    fcntl.fcntl(out, fcntl.F_SETFL, os.O_NONBLOCK)
    fill = 0
    try:
        while True:
            fill += os.write(out, b"f" * 4096)
    except BlockingIOError:
        pass
    fcntl.fcntl(out, fcntl.F_SETFL, os.O_NONBLOCK if args.nonblock else 0)
    streams = {"stdout": out}
if terminal:
    master, tty = os.openpty()
    fcntl.ioctl(tty, termios.TIOCSWINSZ, b"\x18\x00\x50\x00\x00\x00\x00\x00")
    modes = termios.tcgetattr(tty)
    streams.update(stdin=tty, stderr=tty)
    if args.out == "pty":
        streams["stdout"] = tty
    if args.type is not None:
        os.write(master, args.type.encode())


def flags():
    """The status flags of the open file of each of CMD's descriptors 0, 1
    and 2, as we hold it, in hex, or "closed"."""
    got = []
    for fd in (streams.get(name, n) for n, name in enumerate(("stdin", "stdout", "stderr"))):
        try:
            got.append(f"{fcntl.fcntl(fd, fcntl.F_GETFL):#x}")
        except OSError:
            got.append("closed")
    return got


class Started:
    """CMD, started as the subprocess module would start it, which this
    helper, started some fifty times a suite, does not import, as that
    would cost a fifth of each start: its descriptors 0, 1 and 2 from
    streams and no other, in a session of its own where it has a terminal,
    and child() run before it is executed; if it cannot be, it says why
    and ends with 127 where CMD is not found, or else 126, as a shell's
    command does."""

    def __init__(self):
        self.returncode = None
        self.pid = os.fork()
        if self.pid:
            return
        try:
            for fd, name in enumerate(("stdin", "stdout", "stderr")):
                if name in streams:
                    os.dup2(streams[name], fd)
            if terminal:
                os.setsid()
            child()
            for fd in [int(f) for f in os.listdir("/proc/self/fd")]:
                if fd > 2:
                    try:
                        os.close(fd)
                    except OSError:
                        pass
            os.execvp(args.cmd[0], argv)
        except BaseException as e:
            os.write(2, f"spawn.py: {args.cmd[0]}: {e}\n".encode())
            os._exit(127 if isinstance(e, FileNotFoundError) else 126)

    def poll(self):
        """Its exit status, or minus the signal that ended it, once it has
        ended; else None."""
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout):
        """poll(), once it has ended or TIMEOUT seconds have passed."""
        end, delay = time.monotonic() + timeout, 0.0005
        while self.poll() is None and time.monotonic() < end:
            time.sleep(min(delay, max(end - time.monotonic(), 0)))
            delay = min(delay * 2, 0.05)
        return self.returncode

    def send_signal(self, sig):
        os.kill(self.pid, sig)


before = flags()
argv = args.cmd if args.argv0 is None else [args.argv0] + args.cmd[1:]
proc = Started()
deadline = time.monotonic() + 10


def tree():
    """The pids of CMD and of the processes it has started, and theirs in
    turn; one that ends while they are read may be among them."""
    pids = [proc.pid]
    for pid in pids:
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/children") as f:
                    pids += [int(p) for p in f.read().split()]
        except (FileNotFoundError, ProcessLookupError):
            pass
    return pids


def lift(soft):
    """Whether the file-size limit of CMD and of each process it started
    could be lifted to SOFT, or to the hard one where SOFT is None or above
    it: not where CMD has ended."""
    if soft is None or (hard != resource.RLIM_INFINITY and soft > hard):
        soft = hard
    try:
        for pid in tree():
            resource.prlimit(pid, resource.RLIMIT_FSIZE, (soft, hard))
    except ProcessLookupError:
        return False
    return True


# FILE is looked at every millisecond, well within the time a tracer holds
# CMD's child after the write that met a limit.
if args.lift is not None:
    lifted = 0
    for limit, above in zip(args.fsize, args.fsize[1:] + [None]):
        reached = False
        while proc.poll() is None and time.monotonic() < deadline:
            if os.stat(args.lift).st_size >= limit:
                reached = True
                break
            time.sleep(0.001)
        if not (reached and lift(above)):
            break
        lifted += 1
    report.append(f"lifted {lifted} of {len(args.fsize)}")


def ending():
    """How CMD ends, by the deadline: its return code, or "timeout", once
    it has been killed."""
    if proc.wait(max(deadline - time.monotonic(), 0)) is None:
        proc.send_signal(signal.SIGKILL)
        proc.wait(10)
        return "timeout"
    return proc.returncode


def states():
    """The state of each task of CMD and of the processes it has started,
    "gone" for one that ended while they were read."""
    found = []
    for pid in tree():
        try:
            for task in os.listdir(f"/proc/{pid}/task"):
                with open(f"/proc/{pid}/task/{task}/stat") as f:
                    found.append(f.read().rsplit(")", 1)[1].split()[0])
        except (FileNotFoundError, ProcessLookupError):
            found.append("gone")
    return found


def waits():
    """Return once CMD waits, as the opening comment says."""
    cap = time.monotonic() + 2
    asleep = None
    while proc.poll() is None and time.monotonic() < cap:
        if all(s == "S" for s in states()):
            asleep = asleep or time.monotonic()
            if time.monotonic() - asleep >= 0.02:
                return
        else:
            asleep = None
        time.sleep(0.001)


def end():
    """How CMD ended, as ending() says, once the status flags of its open
    files are taken; our end of a full pipe or socket is closed then, so
    that its reader finds its end once CMD's processes have closed theirs."""
    how = ending()
    after[:] = flags()
    if args.out in ("full-pipe", "full-socket"):
        os.close(out)
    return how


# What CMD writes is read as it comes, from the terminal at once, and from
# the full pipe once CMD waits, or with --signal once it has ended; the pipe
# is read to its end, which comes when CMD has closed it and CMD has ended,
# the terminal until nothing more comes.
source = master
after = []
ended = None
if args.out in ("full-pipe", "full-socket"):
    source = reader
if source == reader or args.signal is not None:
    waits()
if args.signal is not None and proc.poll() is None:
    proc.send_signal(args.signal)
    deadline = min(deadline, time.monotonic() + 2)
    if source == reader:
        ended = end()
got = b""
while source is not None:
    if ended is None and (proc.poll() is not None or time.monotonic() > deadline):
        ended = end()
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
    # Standard output is CMD's own.
    ended = end()
if args.out in ("full-pipe", "full-socket"):
    report += [f"fill {fill}", "fill " + ("intact" if got[:fill] == b"f" * fill else "changed")]
    got = got[fill:]
if terminal:
    report.append("modes " + ("same" if termios.tcgetattr(tty) == modes else "changed"))
if args.type is not None:
    # What the shell after CMD would read, the line not yet ended too:
    # read as a program in non-canonical mode reads, without waiting.
    raw = termios.tcgetattr(tty)
    raw[3] &= ~termios.ICANON
    raw[6][termios.VMIN] = raw[6][termios.VTIME] = 0
    termios.tcsetattr(tty, termios.TCSANOW, raw)
    pending = b""
    while True:
        b = os.read(tty, 4096)
        if not b:
            break
        pending += b
    report += [f"pending {len(pending)}", "pending " + ("intact" if pending == args.type.encode() else "changed")]
if source is not None:
    shown = sys.stderr if args.err == "pty" else sys.stdout
    shown.buffer.write(got)
    shown.flush()

if ended == "timeout":
    how = "timeout"
elif ended < 0:
    how = "signal " + signal_name(-ended)
else:
    how = f"exit {ended}"
if args.seek is not None:
    report.append(f"offset {os.lseek(1, 0, os.SEEK_CUR)}")
with open(args.report, "w") as f:
    print(f"ended {how}", *(f"flags {n} {b} {a}" for n, (b, a) in enumerate(zip(before, after))), *report, sep="\n", file=f)
