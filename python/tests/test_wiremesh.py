"""The module against the program: its arrays against the program's report,
its findings against --check's lines, its exports against the program's
bytes, its exceptions against the program's status and diagnostic, on
every golden input, example and deck of the tests and on generated
descriptions and decks. Run through CTest (python/tests/CMakeLists.txt)."""

import io
import math
import os
import pathlib
import random
import shutil
import signal
import subprocess
import sys
import threading
import time
import warnings

import numpy as np
import pytest

import wiremesh

# Many inputs of the corpus lack their terminator on purpose.
pytestmark = pytest.mark.filterwarnings("ignore::wiremesh.IncompleteWarning")

PROGRAM = os.environ["WIREMESH_PROGRAM"]
SOURCE = pathlib.Path(os.environ["WIREMESH_SOURCE"])
GENERATOR = os.environ.get("WIREMESH_GENERATOR")
GENERATED = int(os.environ.get("WIREMESH_GENERATED", "100"))


def program(args, data=None, path=None):
    """(stdout, stderr, status) of the program on data (standard input) or path."""
    command = [PROGRAM] + args + ([str(path)] if path is not None else [])
    done = subprocess.run(command, input=data if path is None else None,
                          stdin=None if path is None and data is not None else subprocess.DEVNULL,
                          capture_output=True)
    return done.stdout, done.stderr, done.returncode


def descriptions(tmp):
    """Every golden input, example and format input, and the generated ones."""
    found = sorted((SOURCE / "tests" / "golden").glob("*/input"))
    found += sorted((SOURCE / "examples").glob("*.txt"))
    found += sorted((SOURCE / "tests" / "format_inputs").glob("*.txt"))
    if GENERATOR and GENERATED > 0:
        made = tmp / "generated"
        made.mkdir()
        subprocess.run([GENERATOR, str(made), str(GENERATED)], check=True,
                       stdout=subprocess.DEVNULL)
        found += sorted(made.iterdir())
    return found


def random_decks(tmp, count):
    """Decks of wires, arcs and helices, moved, copied and reflected."""
    made = tmp / "decks"
    made.mkdir()
    paths = []
    for d in range(count):
        rng = random.Random(d)
        cards = ["CE"]
        tag = 0
        for _ in range(rng.randint(1, 4)):
            tag += 1
            r = rng.random()
            if r < 0.6:
                cards.append("GW %d %d %s %.4f" % (tag, rng.randint(1, 7), " ".join(
                    "%.5f" % rng.uniform(-1, 1) for _ in range(6)), rng.uniform(0.001, 0.01)))
            elif r < 0.8:
                cards.append("GA %d %d %.4f %.3f %.3f %.4f" % (
                    tag, rng.randint(1, 9), rng.uniform(0.2, 1.2), rng.uniform(-180, 180),
                    rng.uniform(-180, 180), rng.uniform(0.001, 0.006)))
            else:
                cards.append("GH %d %d %.4f %.4f %.4f %.4f %.4f %.4f %.4f" % (
                    tag, rng.randint(2, 30), rng.uniform(0.05, 0.25), rng.uniform(0.1, 1.1),
                    *(rng.uniform(0.05, 0.35) for _ in range(4)), rng.uniform(0.001, 0.004)))
        for _ in range(rng.randint(0, 3)):
            r = rng.random()
            if r < 0.5:
                cards.append("GM %d %d %.3f %.3f %.3f %.4f %.4f %.4f 0" % (
                    rng.randint(0, 20), rng.randint(0, 2),
                    *(rng.uniform(0, 180) for _ in range(3)), *(rng.random() for _ in range(3))))
            elif r < 0.75:
                cards.append("GR %d %d" % (rng.randint(0, 9), rng.randint(2, 5)))
            else:
                cards.append("GX %d %d%d%d" % (rng.randint(0, 9), *(rng.randint(0, 1)
                                                                     for _ in range(3))))
        cards += ["GE 0", "FR 0 1 0 0 30 0", "EN", ""]
        path = made / ("random_%03d.nec" % d)
        path.write_text("\n".join(cards))
        paths.append(path)
    return paths


@pytest.fixture(scope="module")
def corpus(tmp_path_factory):
    return descriptions(tmp_path_factory.mktemp("corpus"))


@pytest.fixture(scope="module")
def decks(tmp_path_factory):
    found = sorted((SOURCE / "examples").glob("*.nec"))
    found += sorted((SOURCE / "tests" / "expanded_decks").glob("*.nec"))
    found += random_decks(tmp_path_factory.mktemp("decks"), max(GENERATED // 2, 20))
    return found


def general(values):
    """Coordinates as the report writes them: six significant digits, 0 for
    either zero, signed INF and NAN."""
    flat = values.astype(np.float64).ravel()
    words = np.char.mod("%G", flat).astype(object)
    words[flat == 0] = "0"
    nan = np.isnan(flat)
    words[nan & np.signbit(flat)] = "-NAN"
    words[nan & ~np.signbit(flat)] = "+NAN"
    words[np.isposinf(flat)] = "+INF"
    words[np.isneginf(flat)] = "-INF"
    return words.reshape(values.shape)


def parse_report(text):
    """The report's node lines (coordinates' words, wire, number) and
    segment lines (numbers and wire)."""
    lines = text.decode().split("\n")
    assert lines[0] == "GXYZ"
    end = lines.index("XXXX")
    words, wires, numbers = [], [], []
    for line in lines[1:end]:
        coordinates, rest = line.split("\t  / \t")
        wire, number = rest.split()
        words.append(coordinates.split())
        wires.append(int(wire[1:]))
        numbers.append(int(number[1:]))
    assert lines[end + 1] == "DNODE"
    # Each wire's block starts indented, and so does the end.
    rest = [line.lstrip(" ") for line in lines[end + 2:]]
    segments = []
    for line in rest[:rest.index("XXXX")]:
        pair, wire = line.split("  / wire: ")
        a, b = pair.split()
        segments.append((int(a), int(b), int(wire)))
    return (np.array(words, dtype=object).reshape(-1, 3), np.array(wires),
            np.array(numbers), np.array(segments, dtype=np.int64).reshape(-1, 3))


def numbers_of(mesh, indices):
    """Nodes' report numbers: the first node's, on from it with 16-bit wrap."""
    return (np.asarray(indices, dtype=np.int64) + mesh.first_node).astype(np.int16)


def assert_arrays_are_report(mesh, report):
    words, wires, numbers, segments = parse_report(report)
    assert mesh.nodes.shape == (len(words), 3)
    assert mesh.segments.shape == (len(segments), 2)
    assert np.array_equal(general(mesh.nodes), words)
    assert np.array_equal(numbers_of(mesh, np.arange(len(words))), numbers)
    first, second = mesh.segments[:, 0], mesh.segments[:, 1]
    assert np.array_equal(second, first + 1)
    assert np.array_equal(numbers_of(mesh, first), segments[:, 0])
    assert np.array_equal(numbers_of(mesh, second), segments[:, 1])
    assert np.array_equal(mesh.wire, segments[:, 2])
    # A segment's nodes are its wire's.
    assert np.array_equal(wires[first], mesh.wire) and np.array_equal(wires[second], mesh.wire)


def vtk_points(vtk):
    lines = vtk.decode().split("\n")
    at = next(i for i, line in enumerate(lines) if line.startswith("POINTS "))
    count = int(lines[at].split()[1])
    return np.array([line.split() for line in lines[at + 1:at + 1 + count]],
                    dtype=np.float32).reshape(-1, 3)


def mesh_or_error(source, **kw):
    """mesh()'s (Mesh or None, status, message), as the program says them."""
    with warnings.catch_warnings(record=True) as said:
        warnings.simplefilter("always")
        try:
            made = wiremesh.mesh(source, **kw)
        except wiremesh.Error as error:
            return None, error.status, error.message + "\n", type(error)
    message = "".join(str(w.message) + "\n" for w in said
                      if issubclass(w.category, wiremesh.IncompleteWarning))
    return made, made.status, message, None


def test_arrays_equal_the_report_and_statuses_the_programs(corpus):
    for path in corpus:
        data = path.read_bytes()
        out, err, status = program([], data)
        made, got_status, message, kind = mesh_or_error(data)
        assert (got_status, message) == (status, err.decode()), path
        assert kind == {0: None, 1: None, 2: wiremesh.Refused, 3: wiremesh.Fault}[status]
        if made is None:
            continue
        assert made.nodes.dtype == np.float32 and made.radius is None
        wide = wiremesh.mesh(data, precision="double")
        assert wide.nodes.dtype == np.float64
        assert_arrays_are_report(wide, out)
        assert np.array_equal(made.segments, wide.segments)
        # The singles are the exports' points, to the bit.
        vtk, _, vtk_status = program(["--format=vtk"], data)
        if vtk_status in (0, 1):
            assert np.array_equal(vtk_points(vtk), made.nodes, equal_nan=True), path
        # The tags are the nec format's: the copy's place, one for each
        # wire of two or more nodes.
        starts = np.flatnonzero(np.diff(made.tag, prepend=0))
        assert np.all(np.diff(made.tag) >= 0)
        assert len(starts) == len(set(made.tag.tolist()))


def test_deck_arrays_equal_the_report(decks):
    for path in decks:
        out, err, status = program([], path=path)
        made, got_status, message, _ = mesh_or_error(path)
        assert (got_status, message) == (status, err.decode()), path
        if made is None:
            continue
        assert made.nodes.dtype == np.float64
        assert_arrays_are_report(made, out)
        # Read as text, the same deck.
        again = wiremesh.mesh(path.read_text(), input="nec")
        assert np.array_equal(again.nodes, made.nodes)


def test_deck_tags_and_radii_are_the_solvers(decks):
    """Each GW of the expanded deck (--format=nec) is one wire: its segments
    carry its tag and radius in the arrays."""
    for path in decks:
        made, status, _, _ = mesh_or_error(path)
        if made is None:
            continue
        out, _, _ = program(["--format=nec"], path=path)
        expected_tags, expected_radii = [], []
        for card in out.decode().splitlines():
            words = card.split()
            if words and words[0] == "GW":
                expected_tags += [int(words[1])] * int(words[2])
                expected_radii += [float(words[9])] * int(words[2])
            if words and words[0] in ("GA", "GH"):
                break  # an arc's or helix's segments: no plain GW to count
        else:
            assert made.tag.tolist() == expected_tags, path
            assert np.allclose(made.radius, expected_radii, rtol=1e-5), path


def heard_lines(findings, name="<stdin>"):
    return ["%s:%d:%d: %s: %s" % (name, f.line, f.column, f.severity, f.message)
            for f in findings]


def said_lines(out, name="<stdin>"):
    return [line for line in out.decode().splitlines()
            if line.startswith(name + ":") and (": warning: " in line or ": error: " in line)]


CHECK_OPTIONS = [
    ({}, []),
    ({"radius": 0.001, "frequency": 146}, ["--radius=0.001", "--frequency=146"]),
    ({"wavelength": 2.5}, ["--wavelength=2.5"]),
]


def test_findings_equal_the_checks_lines(corpus):
    # The check's own cases too, whose reports would be too long to make.
    for path in corpus + sorted((SOURCE / "tests" / "golden_check_only").glob("*/input")):
        data = path.read_bytes()
        for keywords, args in CHECK_OPTIONS:
            out, err, status = program(["--check"] + args, data)
            if err:
                with pytest.raises(wiremesh.Error):
                    wiremesh.check(data, **keywords)
                continue
            found = wiremesh.check(data, **keywords)
            assert heard_lines(found) == said_lines(out), (path, args)
            assert found.status == status
            assert ["summary: " + line for line in found.summary.lines] == [
                line for line in out.decode().splitlines() if line.startswith("summary: ")]


def test_deck_findings_equal_the_checks_lines(decks):
    for path in decks:
        for keywords, args in CHECK_OPTIONS[:2]:
            out, _, status = program(["--check"] + args, path=path)
            found = wiremesh.check(path, **keywords)
            assert heard_lines(found, str(path)) == said_lines(out, str(path)), path
            assert found.status == status
            assert ["summary: " + line for line in found.summary.lines] == [
                line for line in out.decode().splitlines() if line.startswith("summary: ")]


def test_findings_carry_their_values():
    """Worked by hand: the bent wire's spans are 4, 5 and 1 long, cut into
    4, 4 and 2 segments of 1, 1.25 and 0.5; at 146 MHz the wavelength is
    299.792458 / 146 = 2.05337..., so a segment of 1 is 0.487 wavelengths.
    All three are too long, and the header's maximum (line 1) is their
    cause: one finding there, about the first span, and 2 more like it."""
    found = wiremesh.check(SOURCE / "examples" / "bent.txt", radius=0.01, frequency=146)
    assert [(f.kind, f.severity, f.line, f.column, f.wire, f.copy, f.span) for f in found] == [
        ("rule_long", "warning", 1, 1, 1, 0, 1)]
    assert [f.value for f in found] == [1.0]
    wavelength = 299.792458 / 146
    assert [f.ratio for f in found] == pytest.approx([1 / wavelength], rel=1e-6)
    assert found[0].message.endswith("and 2 more like it")
    s = found.summary
    assert (s.explicit_wires, s.copies, s.nodes, s.segments) == (1, 0, 11, 10)
    assert s.bounding_box == ((-3.0, 0.0, 0.0), (0.0, 0.0, 9.0))
    assert (s.junctions, s.free_ends, s.connected_parts) == (0, 2, 1)
    assert found.status == 1


def test_a_near_miss_names_both_wires():
    # Two wires whose ends are 0.01 apart: more than the 0.001 of a
    # segment's length (0.5) that the solver joins, less than a clear gap.
    text = "0.6 1\n2 0\n0 0 0\n1 0 0\n2 0\n1.01 0 0\n2 0 0\n0\n"
    found = wiremesh.check(text, radius=0.001)
    misses = [f for f in found if f.kind == "near_miss"]
    assert len(misses) == 1
    assert {misses[0].wire, misses[0].other_wire["number"]} == {1, 2}
    assert misses[0].value == pytest.approx(0.01, rel=1e-4)
    # Each place is one wire end: the later one, wire 2's start, is said.
    assert (misses[0].wire, misses[0].line, misses[0].column) == (2, 6, 1)
    assert misses[0].point == pytest.approx((1.01, 0, 0))
    assert misses[0].other_point == (1, 0, 0)


FORMATS = [("report", []), ("vtk", []), ("msh", []), ("svg", []),
           ("nec", ["--radius=0.01"]), ("vtk", ["--join"]), ("msh", ["--join"]),
           ("report", ["--strict"])]


def keywords_of(args):
    options = {}
    for arg in args:
        name, _, value = arg[2:].partition("=")
        options[name] = float(value) if value else True
    return options


def test_every_format_written_is_the_programs(corpus, decks, tmp_path):
    target = tmp_path / "out"
    for path in corpus[::3] + decks[::3]:
        deck = path.suffix == ".nec"
        made, _, _, _ = mesh_or_error(path)
        if made is None:
            continue
        for name, args in FORMATS:
            if deck and "--radius=0.01" in args:
                args = []
            out, err, status = program(["--format=" + name] + args, path=path)
            buffer = io.BytesIO()
            with warnings.catch_warnings():
                warnings.simplefilter("ignore")
                try:
                    made.write(buffer, format=name, **keywords_of(args))
                    made.write(target, format=name, **keywords_of(args))
                except wiremesh.Error as error:
                    assert (error.status, error.message + "\n") == (status, err.decode())
                    continue
            assert status in (0, 1), (path, name, err)
            assert buffer.getvalue() == out, (path, name, args)
            assert target.read_bytes() == out, (path, name, args)


def test_a_refused_write_leaves_the_file_as_it_was(tmp_path):
    target = tmp_path / "kept.vtk"
    target.write_bytes(b"before")
    made = wiremesh.mesh("1 1\n1 0\n1e39 0 0\n0\n")
    with pytest.raises(wiremesh.Refused) as refused:
        made.write(target, format="vtk")
    _, err, status = program(["--format=vtk"], b"1 1\n1 0\n1e39 0 0\n0\n")
    assert (refused.value.status, refused.value.message + "\n") == (status, err.decode())
    assert target.read_bytes() == b"before"
    assert [p.name for p in tmp_path.iterdir()] == ["kept.vtk"]


REFUSALS = [
    # (source, keywords, exception): each against the program's own words.
    (b"1 1\n2 0\n0 0 0\n3e38 0 0\n2 0\n0 0 0\n-3e38 0 0\n-1 0\n-3e38 0 0\n0\n", {},
     wiremesh.Fault),
    (b"1 1\n-1 0\n0 0 0\n0\n", {}, wiremesh.Refused),
    (b"0 1\n2 0\n0 0 0\n1 0 0\n0\n", {}, wiremesh.Fault),
    (b"1 1\n40000 0\n0\n", {}, wiremesh.Refused),
    (b"CE\nGW 1 0 0 0 0 1 0 0 0.001\nGE 0\nEN\n", {"input": "nec"}, wiremesh.Refused),
]


@pytest.mark.parametrize("source, keywords, kind", REFUSALS)
def test_refusals_and_faults_are_the_programs(source, keywords, kind):
    args = ["--input=" + keywords["input"]] if "input" in keywords else []
    out, err, status = program(args, source)
    assert status == {wiremesh.Refused: 2, wiremesh.Fault: 3}[kind]
    for call in (wiremesh.mesh, wiremesh.report):
        with pytest.raises(kind) as raised:
            call(source, **keywords)
        assert isinstance(raised.value, wiremesh.Error)
        assert (raised.value.status, raised.value.message + "\n") == (status, err.decode())


def test_usage_errors_are_refusals_in_the_programs_words():
    made = wiremesh.mesh("1 1\n2 0\n0 0 0\n1 0 0\n0\n")
    _, err, status = program(["--format=nec"], b"1 1\n2 0\n0 0 0\n1 0 0\n0\n")
    with pytest.raises(wiremesh.Refused) as refused:
        made.write(io.BytesIO(), format="nec")
    assert (refused.value.status, refused.value.message + "\n") == (status, err.decode())
    with pytest.raises(TypeError):
        made.write(io.BytesIO(), format="vtk", colour=True)
    with pytest.raises(TypeError):
        wiremesh.mesh(12)
    missing = SOURCE / "no such file.txt"
    _, err, status = program([], path=missing)
    with pytest.raises(wiremesh.Refused) as refused:
        wiremesh.mesh(missing)
    assert refused.value.message + "\n" == err.decode()


def test_a_missing_terminator_warns_and_meshes():
    with pytest.warns(wiremesh.IncompleteWarning, match="missing terminator"):
        made = wiremesh.mesh("1.5 7\n2 0\n0 0 0\n0 0 2\n")
    # Worked by hand: one span of 2, cut into 2 segments of 1 (shorter
    # than 1.5, an even number).
    assert made.nodes.tolist() == [[0, 0, 0], [0, 0, 1], [0, 0, 2]]
    assert made.segments.tolist() == [[0, 1], [1, 2]]
    assert (made.first_node, made.status) == (7, 1)


def test_arrays_by_hand():
    # A wire of two spans and two shifted copies of it; a lone vertex.
    # Spans of 2 and 1 under a maximum of 1.5: 2 segments and 2.
    made = wiremesh.mesh(b"1.5 1\n3 0\n0 0 0\n2 0 0\n2 1 0\n-2 0\n0 0 5\n1 0\n9 9 9\n0\n")
    one = [[0, 0, 0], [1, 0, 0], [2, 0, 0], [2, 0.5, 0], [2, 1, 0]]
    assert made.nodes.tolist() == (one + [[x, y, 5] for x, y, _ in one]
                                   + [[x, y, 10] for x, y, _ in one] + [[9, 9, 9]])
    assert made.segments.tolist() == [[w * 5 + k, w * 5 + k + 1] for w in range(3)
                                      for k in range(4)]
    assert made.wire.tolist() == [1] * 4 + [2] * 4 + [3] * 4
    assert made.tag.tolist() == made.wire.tolist()
    assert (made.node_count, made.segment_count, made.first_node) == (16, 12, 1)


def test_sources_of_every_kind_read_alike(tmp_path):
    text = "1.5 1\n2 0\n0 0 0\n0 0 4\n0\n"
    path = tmp_path / "dipole.txt"
    path.write_text(text)
    named = tmp_path / "dipole.NEC"
    named.write_text("CE\nGW 1 4 0 0 0 0 0 4 0.001\nGE 0\nEN\n")
    for source in (text, text.encode(), bytearray(text.encode()), path):
        assert wiremesh.mesh(source).nodes.tolist() == [[0, 0, z] for z in range(5)]
    # A .nec name in any case is a deck; input= says so of any other.
    assert wiremesh.mesh(named).deck
    assert wiremesh.mesh(path, input="description").deck is False
    assert wiremesh.report(path) == program([], path=path)[0]


def test_to_meshio():
    meshio = pytest.importorskip("meshio")
    made = wiremesh.mesh(SOURCE / "examples" / "yagi_146.nec")
    m = made.to_meshio()
    assert isinstance(m, meshio.Mesh)
    assert np.array_equal(m.points, made.nodes)
    assert np.array_equal(m.cells[0].data, made.segments)
    assert np.array_equal(m.cell_data["radius"][0], made.radius)


def big_model(segments):
    # One wire of 1000 segments, repeated: copies of a span of 999 cut
    # into 1000 segments (the fewest even number under a maximum of 1).
    copies = segments // 1000
    assert copies <= 32767
    return ("1.0 1\n2 0\n0 0 0\n999 0 0\n-%d 0\n0 1 0\n0\n" % (copies - 1)).encode()


def test_ctrl_c_raises_keyboard_interrupt_promptly():
    if threading.current_thread() is not threading.main_thread():
        pytest.skip("signals reach the main thread only")
    source = big_model(32_000_000)
    timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
    start = time.monotonic()
    timer.start()
    with pytest.raises(KeyboardInterrupt):
        wiremesh.mesh(source)
    assert time.monotonic() - start < 2.0
    timer.cancel()
    with pytest.raises(KeyboardInterrupt):
        timer = threading.Timer(0.3, os.kill, (os.getpid(), signal.SIGINT))
        timer.start()
        wiremesh.report(source)


def test_the_gil_is_released_while_meshing():
    ticks = []
    done = threading.Event()

    def tick():
        while not done.is_set():
            ticks.append(1)
            time.sleep(0.001)

    ticker = threading.Thread(target=tick)
    ticker.start()
    start = time.monotonic()
    made = wiremesh.mesh(big_model(4_000_000))
    took = time.monotonic() - start
    done.set()
    ticker.join()
    assert made.segment_count == 4_000_000
    # Another thread ran all along: more than a tick for each 10 ms.
    assert len(ticks) > took * 100 * 0.5


def test_help_explains_every_argument():
    for function, words in ((wiremesh.mesh, ["source", "input"]),
                            (wiremesh.check, ["radius", "frequency", "wavelength", "input"]),
                            (wiremesh.report, ["source"]),
                            (wiremesh.Mesh.write, ["target", "format", "radius", "join",
                                                   "strict"])):
        for word in words:
            assert word in function.__doc__, (function, word)


def test_the_sweep_example_finds_the_dipoles_resonance(tmp_path):
    """The example's dipole against the textbook: a thin half-wave dipole
    resonates a little short of half a wavelength, near 73 ohms."""
    if not shutil.which("nec2c"):
        pytest.skip("nec2c is not installed")
    pytest.importorskip("matplotlib")
    png = tmp_path / "sweep.png"
    done = subprocess.run([sys.executable, str(SOURCE / "examples" / "dipole_sweep.py"),
                           str(png)], capture_output=True, text=True, check=True)
    rows = [line.split() for line in done.stdout.splitlines() if "wavelength:" in line]
    assert len(rows) == 21
    lengths = [float(row[0]) for row in rows]
    # "Z = 72.1 -4.6j ohm": the resistance and the reactance.
    resistance = [float(row[row.index("Z") + 2]) for row in rows]
    reactance = [float(row[row.index("Z") + 3][:-1]) for row in rows]
    crossing = next(i for i in range(20) if reactance[i] < 0 <= reactance[i + 1])
    assert 0.46 <= lengths[crossing] <= 0.49
    assert 60 < resistance[crossing] < 85
    assert png.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_the_solvers_options_become_the_programs(tmp_path):
    """feed=, ground= and a frequency sweep, where the program has them, give
    the program's bytes for the same command line."""
    usage = program(["--help"])[0].decode()
    if "--feed" not in usage:
        pytest.skip("this program has no --feed")
    # A dipole from z = 1 to 2, fed at its centre; over the ground too.
    text = b"0.1 1\n2 0\n0 0 1\n0 0 2\n0\n"
    made = wiremesh.mesh(text)
    cases = [({"feed": [(0, 0, 1.5)], "frequency": 146}, ["--feed=0,0,1.5", "--frequency=146"]),
             ({"feed": [(0, 0, 1.5)], "frequency": (140, 150, 3), "ground": "perfect"},
              ["--feed=0,0,1.5", "--frequency=140:150:3", "--ground=perfect"]),
             ({"feed": [(0, 0, 1.5)], "frequency": 146, "ground": (13, 0.005)},
              ["--feed=0,0,1.5", "--frequency=146", "--ground=13,0.005"])]
    for keywords, args in cases:
        out, err, status = program(["--format=nec", "--radius=0.003"] + args, text)
        buffer = io.BytesIO()
        try:
            made.write(buffer, format="nec", radius=0.003, **keywords)
        except wiremesh.Error as error:
            assert (error.status, error.message + "\n") == (status, err.decode())
            continue
        assert (buffer.getvalue(), status) == (out, 0)
        assert b"EX " in out and b"XQ" in out


def test_a_decks_summary_as_fields():
    """The Yagi deck by hand: three GW cards of 21 segments each (tags 1 to
    3), one EX, FR at 146 MHz (the solver's wavelength: 299.8 / 146 m); the
    first wire moved to x = -0.4106746 by its GM, the third to 0.308006."""
    found = wiremesh.check(SOURCE / "examples" / "yagi_146.nec")
    s = found.summary
    assert (s.wires, s.segments, s.tags, s.sources, s.loads, s.patches) == (3, 63, 3, 1, 0, 0)
    assert s.frequency == 146
    assert s.wavelength == pytest.approx(299.8 / 146, rel=1e-5)
    made = wiremesh.mesh(SOURCE / "examples" / "yagi_146.nec")
    assert made.tag.tolist() == [1] * 21 + [2] * 21 + [3] * 21
    assert made.radius.tolist() == [0.003] * 63
    assert made.nodes[0].tolist() == [-0.4106746, -0.5133433, 0]
    assert made.nodes[-1].tolist() == [0.308006, 0.4414752, 0]


def test_threads_mesh_at_once_from_a_fresh_import():
    """Runs in threads at once, the first ones after the import (a fresh
    interpreter): each its own mesh, none waiting on another for ever."""
    script = """
import wiremesh
from concurrent.futures import ThreadPoolExecutor
text = "1 1\\n2 0\\n0 0 0\\n999 0 0\\n-%d 0\\n0 1 0\\n0\\n"
with ThreadPoolExecutor(4) as pool:
    counts = list(pool.map(lambda k: wiremesh.mesh(text % (k + 100)).segment_count, range(8)))
print(counts)
"""
    done = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True,
                          timeout=60, check=True)
    # Copy k + 100 of a wire of 1000 segments: 1000 (k + 101) segments.
    assert done.stdout.split("\n")[0] == str([1000 * (k + 101) for k in range(8)])
