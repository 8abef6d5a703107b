#!/usr/bin/env python3
"""Runs a command against a local promotion server that lives only as long as the command.

    run_with_server.py --pictures DIR [--fault MODE[:TARGET]]... [--nothing-listens] -- COMMAND...

Starts promo_server.py on a free port of 127.0.0.1, replaces "{server}" in the command's
arguments by its address (http://127.0.0.1:PORT), runs the command, stops the server and exits
with the command's status. With --nothing-listens no server runs: "{server}" is a port of
127.0.0.1 held by this program without listening, so every connection is refused.
"""

import os
import socket
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def split_arguments(argv):
    if "--" not in argv:
        sys.exit("run_with_server.py: give the command after --")
    at = argv.index("--")
    return argv[:at], argv[at + 1:]


def run(command, address):
    command = [part.replace("{server}", address) for part in command]
    return subprocess.call(command)


def main():
    own, command = split_arguments(sys.argv[1:])
    if not command:
        sys.exit("run_with_server.py: no command")
    if "--nothing-listens" in own:
        # Bound, never listening: connections to it are refused, and no other program can take
        # the port while the command runs.
        holder = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        holder.bind(("127.0.0.1", 0))
        try:
            return run(command, "http://127.0.0.1:%d" % holder.getsockname()[1])
        finally:
            holder.close()
    server = subprocess.Popen([sys.executable, os.path.join(HERE, "promo_server.py"), *own],
                              stdout=subprocess.PIPE, text=True)
    try:
        line = server.stdout.readline().split()
        if len(line) != 3 or line[:2] != ["listening", "on"]:
            sys.stderr.write("run_with_server.py: the server did not start\n")
            return 1
        return run(command, "http://127.0.0.1:%s" % line[2])
    finally:
        server.terminate()
        server.wait()


if __name__ == "__main__":
    sys.exit(main())
