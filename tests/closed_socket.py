"""Run heun with a socket whose peer has gone as its standard output.

    python3 tests/closed_socket.py HEUN DIR

Once with SIGPIPE at its default and once ignored, it writes, in DIR, what
ended each run (status.default, status.ignored: a signal's name or the exit
status) and what heun wrote to standard error (err.default, err.ignored).
"""

import signal
import socket
import subprocess
import sys

heun, tmp = sys.argv[1], sys.argv[2]
ours, theirs = socket.socketpair()
theirs.close()
# Python ignores SIGPIPE for itself: heun inherits that unless
# restore_signals gives it the default.
for what, restore in {"default": True, "ignored": False}.items():
    with open(f"{tmp}/err.{what}", "wb") as err:
        status = subprocess.run([heun], stdout=ours, stderr=err, restore_signals=restore).returncode
    with open(f"{tmp}/status.{what}", "w") as f:
        print(signal.Signals(-status).name if status < 0 else status, file=f)
