"""Child processes, each in a process group of its own, so a stop (Ctrl-C, SIGTERM, a time-out)
ends the whole group: a build with its compilers, a test with the simulator it started."""
import os
import signal
import subprocess
import threading
import time

_lock = threading.Lock()
_running = set()
_stopping = threading.Event()


class Stopped(Exception):
    """The run was asked to stop."""


class Result:
    def __init__(self, returncode, tail, timed_out, seconds):
        self.returncode = returncode
        self.tail = tail
        self.timed_out = timed_out
        self.seconds = seconds


def stopping():
    return _stopping.is_set()


GRACE = 3.0  # seconds a group has after SIGTERM (ninja ends its compilers, which run in groups of their own)


def stop_all():
    """Asks every running child group to end (each run() then kills what is left after the
    grace time); later calls to run() raise Stopped."""
    _stopping.set()
    with _lock:
        groups = list(_running)
    for pgid in groups:
        _signal(pgid, signal.SIGTERM)


def _signal(pgid, sig):
    try:
        os.killpg(pgid, sig)
    except (ProcessLookupError, PermissionError):
        pass


def run(args, cwd=None, env=None, log=None, timeout=None, cancel=None, tail_lines=40):
    """Runs a command to its end, its time-out or the `cancel` event, its output appended to the
    log file."""
    if _stopping.is_set():
        raise Stopped()
    out = open(log, "ab") if log else subprocess.DEVNULL
    start = time.monotonic()
    try:
        if log:
            out.write(("$ " + " ".join(args) + "\n").encode())
            out.flush()
        p = subprocess.Popen(args, cwd=cwd, env=env, stdout=out, stderr=subprocess.STDOUT,
                             stdin=subprocess.DEVNULL, start_new_session=True)
        with _lock:
            _running.add(p.pid)
        timed_out = False
        ended = None  # when SIGTERM went to the group
        try:
            while True:
                try:
                    p.wait(timeout=0.2)
                    break
                except subprocess.TimeoutExpired:
                    now = time.monotonic()
                    if ended is None:
                        if timeout is not None and now - start > timeout:
                            timed_out = True
                        if timed_out or _stopping.is_set() or (cancel is not None and cancel.is_set()):
                            _signal(p.pid, signal.SIGTERM)
                            ended = now
                    elif now - ended > GRACE:
                        _signal(p.pid, signal.SIGKILL)
        finally:
            _signal(p.pid, signal.SIGKILL)  # what the child left running in its group
            with _lock:
                _running.discard(p.pid)
    finally:
        if log:
            out.close()
    if _stopping.is_set():
        raise Stopped()
    return Result(p.returncode, _tail(log, tail_lines) if log else "", timed_out, time.monotonic() - start)


def _tail(path, n):
    with open(path, "rb") as f:
        f.seek(0, os.SEEK_END)
        size = f.tell()
        f.seek(max(0, size - 16384))
        lines = f.read().decode(errors="replace").splitlines()
    return "\n".join(lines[-n:])
