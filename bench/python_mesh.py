#!/usr/bin/python3
"""The Python module's mesh() against the program's report run: its node
rate and its memory on one model of SEGMENTS segments (default 10^7).

usage: PYTHONPATH=build/python bench/python_mesh.py PROGRAM [SEGMENTS]

Prints a row each: the program's report run (to /dev/null) and mesh()
in single and in double precision, with seconds (best of three), nodes a
second, the arrays' bytes a node and the process's peak resident memory
above what it held before the mesh.
"""

import os
import resource
import subprocess
import sys
import tempfile
import time

import wiremesh


def model(segments):
    # Copies of one wire of 1000 segments (a span of 999 under a maximum of 1).
    copies = segments // 1000
    wires = ["1.0 1\n2 0\n0 0 0\n999 0 0\n"]
    while copies > 1:
        step = min(copies - 1, 32767)
        wires.append("-%d 0\n0 1 0\n" % step)
        copies -= step
    return "".join(wires) + "0\n"


def best(run):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        result = run()
        times.append(time.perf_counter() - start)
        del result
    return min(times)


def peak_kib():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss


def memory(text, precision, nodes):
    """(peak MiB grown, arrays' bytes) of one mesh() in a child process, so
    that no earlier run's peak hides its own."""
    read, write = os.pipe()
    child = os.fork()
    if child == 0:
        before = peak_kib()
        made = wiremesh.mesh(text, precision=precision)
        grown = (peak_kib() - before) / 1024
        arrays = sum(a.nbytes for a in (made.nodes, made.segments, made.wire, made.tag))
        assert made.node_count == nodes, made
        os.write(write, ("%f %d" % (grown, arrays)).encode())
        os._exit(0)
    os.close(write)
    words = os.read(read, 100).split()
    os.waitpid(child, 0)
    return float(words[0]), int(words[1])


def main():
    program = sys.argv[1]
    segments = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000_000
    text = model(segments)
    with tempfile.NamedTemporaryFile("w", suffix=".txt") as f:
        f.write(text)
        f.flush()
        with open(f.name, "rb") as source, open(os.devnull, "wb") as sink:
            def program_run():
                source.seek(0)
                subprocess.run([program], stdin=source, stdout=sink, check=True)
            seconds = best(program_run)
    nodes = segments + segments // 1000
    print("%-24s %8s %14s %12s %14s" % ("run", "seconds", "nodes/s", "bytes/node",
                                         "peak rss MiB"))
    print("%-24s %8.3f %14.0f %12s %14s" % ("program report", seconds, nodes / seconds, "-", "-"))
    for precision in ("single", "double"):
        grown, arrays = memory(text, precision, nodes)
        seconds = best(lambda: wiremesh.mesh(text, precision=precision))
        print("%-24s %8.3f %14.0f %12.1f %14.1f" % (
            "mesh() " + precision, seconds, nodes / seconds, arrays / nodes, grown))


if __name__ == "__main__":
    main()
