#!/usr/bin/python3
"""A half-wave dipole's length swept at 146 MHz: each model written as a
description in Python, checked, meshed, written as a deck for the solver,
solved by nec2c, and its input impedance plotted against its length.

usage: dipole_sweep.py [PNG]   (default: dipole_sweep.png)

Needs the wiremesh module, nec2c and matplotlib. Prints one line a model:
its length in wavelengths, its segments, the check's findings and the
impedance nec2c computes.
"""

import io
import os
import subprocess
import sys
import tempfile

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

import wiremesh  # noqa: E402

MHZ = 146.0
WAVELENGTH = 299.792458 / MHZ
RADIUS = 0.003


def description(length):
    """A vertical dipole of the length, centred on the origin, its
    segments under a twentieth of a wavelength."""
    half = length / 2
    return "%r 1\n2 0\n0 0 %r\n0 0 %r\n0\n" % (WAVELENGTH / 20, -half, half)


def deck(model):
    """The solver's deck: the mesh's cards, a source at the centre (the
    program makes a segment's centre of the centre node), the frequency,
    XQ and EN."""
    text = io.BytesIO()
    model.write(text, format="nec", radius=RADIUS, feed=[(0, 0, 0)], frequency=MHZ)
    return text.getvalue().decode()


def impedance(deck_text, work):
    """The input impedance nec2c computes for the deck: (R, X) in ohms."""
    deck_path = os.path.join(work, "model.nec")
    out_path = os.path.join(work, "model.out")
    with open(deck_path, "w") as f:
        f.write(deck_text)
    subprocess.run(["nec2c", "-i", deck_path, "-o", out_path], check=True,
                   stdout=subprocess.DEVNULL)
    with open(out_path) as f:
        lines = f.read().splitlines()
    at = next(i for i, line in enumerate(lines) if "ANTENNA INPUT PARAMETERS" in line)
    words = lines[at + 3].split()
    return float(words[6]), float(words[7])


def main():
    if sys.argv[1:2] in (["-h"], ["--help"]):
        print(__doc__.strip())
        return
    if len(sys.argv) > 2:
        sys.exit("usage: dipole_sweep.py [PNG]")
    png = sys.argv[1] if len(sys.argv) > 1 else "dipole_sweep.png"
    lengths, resistances, reactances = [], [], []
    with tempfile.TemporaryDirectory() as work:
        for step in range(21):
            length = WAVELENGTH * (0.40 + 0.01 * step)
            text = description(length)
            findings = wiremesh.check(text, radius=RADIUS, frequency=MHZ)
            if findings.status == 2:
                sys.exit("the model of length %g has errors: %s" % (length, findings[0].message))
            model = wiremesh.mesh(text)
            r, x = impedance(deck(model), work)
            lengths.append(length / WAVELENGTH)
            resistances.append(r)
            reactances.append(x)
            print("%.2f wavelength: %d segments, %d findings, Z = %.1f %+.1fj ohm"
                  % (length / WAVELENGTH, model.segment_count, len(findings), r, x))
    figure, axes = plt.subplots(figsize=(7, 4.5))
    axes.plot(lengths, resistances, "o-", label="R (resistance)")
    axes.plot(lengths, reactances, "s-", label="X (reactance)")
    axes.axhline(0, color="grey", linewidth=0.8)
    axes.set_xlabel("dipole length (wavelengths at %g MHz)" % MHZ)
    axes.set_ylabel("input impedance (ohm)")
    axes.set_title("Dipole input impedance against length (nec2c)")
    axes.grid(True, alpha=0.3)
    axes.legend()
    figure.tight_layout()
    figure.savefig(png, dpi=100)
    print("wrote", png)


if __name__ == "__main__":
    main()
