#!/usr/bin/env python3
"""Runs a command in the foreground of an interactive shell in a pseudo-terminal, and closes the terminal.

The shell (bash -i without start-up files, the session leader with the terminal as its controlling
terminal) is given the command as a person types it. Once the command's output on the terminal holds the
text given (the program is where the caller wants it), the files to watch are noted, the terminal's master
side is closed (as a terminal window that is closed does), and the command's process is waited for: the
shell's job leader, which this process reaps itself once the shell is gone (it is the nearest reaper of
what the shell leaves).

Usage: closed_terminal_run.py [--watch FILE]... [--transcript FILE] [--pipe-to SHELL-TEXT] READY-TEXT
                              SECONDS -- COMMAND...
  --pipe-to    the command's output goes through a pipe to this (typed after "| ")
  READY-TEXT   the text on the terminal after which the terminal is closed
  SECONDS      how long the command may take to show it, and then to end after the close
Prints one line per watched file, "changed FILE" or "unchanged FILE" (its bytes, size and time compared
with those just before the close), then one line on the command's end:
  "exited STATUS after MS ms", "killed by signal N after MS ms", "ended under the shell (status
  unknown) after MS ms", "still running after MS ms (ended here)", or "never ready: WHY".
Its own exit status is 0 when it got that far, 2 on a usage error.
"""

import ctypes
import fcntl
import hashlib
import os
import select
import shlex
import signal
import sys
import termios
import time

PR_SET_CHILD_SUBREAPER = 36


def usage(why):
    sys.stderr.write("closed_terminal_run.py: %s\n%s" % (why, __doc__))
    sys.exit(2)


def file_state(path):
    """What tells a written file from one left alone: its bytes and its time, or None when it is absent."""
    try:
        info = os.stat(path)
        with open(path, "rb") as stream:
            digest = hashlib.sha256(stream.read()).hexdigest()
        return (info.st_size, info.st_mtime_ns, digest)
    except OSError:
        return None


def process_exists(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def main():
    arguments = sys.argv[1:]
    watched = []
    transcript_path = None
    pipe_to = None
    while arguments and arguments[0].startswith("--") and arguments[0] != "--":
        if len(arguments) < 2:
            usage("%s needs a value" % arguments[0])
        if arguments[0] == "--watch":
            watched.append(arguments[1])
        elif arguments[0] == "--transcript":
            transcript_path = arguments[1]
        elif arguments[0] == "--pipe-to":
            pipe_to = arguments[1]
        else:
            usage("unknown option %s" % arguments[0])
        arguments = arguments[2:]
    if len(arguments) < 4 or arguments[2] != "--":
        usage("wrong arguments")
    ready_text = arguments[0].encode()
    seconds = float(arguments[1])
    command_line = shlex.join(arguments[3:])
    if pipe_to:
        command_line += " | " + pipe_to
    if ready_text in command_line.encode():
        usage("the terminal's echo of the command line would hold READY-TEXT")

    # The command outlives the shell when the terminal closes: it is then reparented here, not to init,
    # so that its own exit status can be read.
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("never ready: cannot become the reaper of the shell's orphans (errno %d)" % ctypes.get_errno())
        return 0
    # Children's ends are waited for as events.
    signal.pthread_sigmask(signal.SIG_BLOCK, [signal.SIGCHLD])

    master, slave = os.openpty()
    shell = os.fork()
    if shell == 0:
        os.close(master)
        os.setsid()
        fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
        for fd in (0, 1, 2):
            os.dup2(slave, fd)
        if slave > 2:
            os.close(slave)
        signal.pthread_sigmask(signal.SIG_UNBLOCK, [signal.SIGCHLD])
        # Python ignores these for itself, and this script may have been started as a background job, which
        # ignores SIGINT and SIGQUIT (a signal ignored at the start stays ignored in the game); a shell a
        # person starts has them at their defaults, and so do the shell's children.
        for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT, signal.SIGHUP):
            signal.signal(number, signal.SIG_DFL)
        environment = dict(os.environ)
        environment["PS1"] = "$ "
        environment["HISTFILE"] = ""  # the shell keeps no history file of the test's own
        environment["TERM"] = "dumb"
        os.execvpe("bash", ["bash", "--norc", "--noprofile", "-i"], environment)
        os._exit(127)
    os.close(slave)

    transcript = bytearray()
    # Typed as a person would; the terminal holds it until the shell reads it.
    os.write(master, (command_line + "\n").encode())
    deadline = time.monotonic() + seconds
    ready = False
    why = "the text did not come within %g s" % seconds
    while time.monotonic() < deadline:
        readable, _, _ = select.select([master], [], [], max(0.0, deadline - time.monotonic()))
        if not readable:
            continue
        try:
            data = os.read(master, 65536)
        except OSError:
            data = b""
        if not data:
            why = "the terminal closed first"
            break
        transcript += data
        if ready_text in transcript:
            ready = True
            break

    job = 0
    if ready:
        try:
            job = os.tcgetpgrp(master)
        except OSError as error:
            why = "no foreground job: %s" % error
            ready = False
        if ready and job == shell:
            why = "the command is not the shell's foreground job"
            ready = False

    if not ready:
        if transcript_path:
            with open(transcript_path, "wb") as stream:
                stream.write(transcript)
        job = 0
        try:
            job = os.tcgetpgrp(master)
        except OSError:
            pass
        if job > 0 and job != shell:
            os.killpg(job, signal.SIGKILL)
        os.kill(shell, signal.SIGKILL)
        print("never ready: " + why)
        return 0

    before = [file_state(path) for path in watched]
    os.close(master)
    closed = time.monotonic()
    if transcript_path:
        with open(transcript_path, "wb") as stream:
            stream.write(transcript)

    # The shell and the command end (the command as the shell's child, or as this process's once the shell
    # is gone); each end is waited for as it comes.
    job_status = None
    shell_reaped = False
    reaped_by_shell = False
    end_deadline = closed + seconds
    ended_at = closed
    while job_status is None:
        while True:
            try:
                pid, status = os.waitpid(-1, os.WNOHANG)
            except ChildProcessError:
                pid, status = 0, 0
            if pid == 0:
                break
            if pid == job:
                job_status = status
                ended_at = time.monotonic()
            elif pid == shell:
                shell_reaped = True
        if job_status is not None:
            break
        if shell_reaped and not process_exists(job):
            # Ended while the shell was still there, which reaped it: its status went with the shell.
            reaped_by_shell = True
            ended_at = time.monotonic()
            break
        remaining = end_deadline - time.monotonic()
        if remaining <= 0:
            break
        signal.sigtimedwait([signal.SIGCHLD], remaining)

    for path, old in zip(watched, before):
        print(("unchanged " if file_state(path) == old else "changed ") + path)
    milliseconds = int((ended_at - closed) * 1000)
    if reaped_by_shell:
        print("ended under the shell (status unknown) after %d ms" % milliseconds)
    elif job_status is None:
        for pid in (job, shell):
            try:
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
            except OSError:
                pass
        print("still running after %d ms (ended here)" % int((time.monotonic() - closed) * 1000))
    elif os.WIFSIGNALED(job_status):
        print("killed by signal %d after %d ms" % (os.WTERMSIG(job_status), milliseconds))
    else:
        print("exited %d after %d ms" % (os.WEXITSTATUS(job_status), milliseconds))
    # The shell, when it has not been reaped yet.
    try:
        os.waitpid(shell, os.WNOHANG)
    except ChildProcessError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
