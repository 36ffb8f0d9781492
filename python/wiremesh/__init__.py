"""Wire meshes for moment-method solvers, from Python.

The program's mesher, its model check and its exports, run in-process:

>>> import wiremesh
>>> mesh = wiremesh.mesh("1 1\\n2 0\\n0 0 0\\n0 0 4\\n0\\n")
>>> mesh.nodes.shape, mesh.segments.tolist()[:2]
((5, 3), [[0, 1], [1, 2]])

Every entry point takes a *source*: the text of a description or of a
NEC-2 card deck (``str`` or ``bytes``), or an ``os.PathLike`` (such as a
``pathlib.Path``) naming a file to read, which is read as a deck when its
name ends in ``.nec`` or when ``input="nec"``. A source is read, refused
and faulted on exactly as the program reads it: a refusal raises
:class:`Refused`, a fault :class:`Fault` (both :class:`Error`, with the
program's ``status`` and diagnostic ``message``), and a description without
its terminator gives an :class:`IncompleteWarning`.
"""

import os
import re
import tempfile
import warnings

from . import _wiremesh

__all__ = [
    "mesh", "check", "report", "Mesh", "Finding", "Findings", "Summary",
    "Error", "Refused", "Fault", "IncompleteWarning", "FORMATS",
]

#: The formats Mesh.write() writes, as the program's --format names them.
FORMATS = ("report", "vtk", "msh", "nec", "svg")


class Error(Exception):
    """A run that did not complete: ``status`` is the program's exit status,
    ``message`` its diagnostic (standard error's text, without the line feed)."""

    def __init__(self, status, message):
        super().__init__(message)
        self.status = status
        self.message = message


class Refused(Error):
    """The source, or the options, refused (status 2)."""


class Fault(Error):
    """An arithmetic fault of the run (status 3)."""


class IncompleteWarning(UserWarning):
    """The description had no terminator: its mesh was made, but may be
    incomplete (the program's status 1)."""


_PROGRAM = "wiremesh"


def _source(source, input):
    """(FILE operand or None, bytes or None, [--input option])."""
    args = []
    if input is not None:
        if not isinstance(input, str):
            raise TypeError("input must be a str such as 'nec' or 'description'")
        args.append("--input=" + input)
    if isinstance(source, os.PathLike):
        return os.fsdecode(os.fspath(source)), None, args
    if isinstance(source, str):
        return None, source.encode("utf-8"), args
    if isinstance(source, (bytes, bytearray, memoryview)):
        return None, bytes(source), args
    raise TypeError("source must be str or bytes (the text) or an os.PathLike (a file), not "
                    + type(source).__name__)


def _number(value):
    # repr gives the shortest text that reads back as the same double.
    if isinstance(value, bool) or not isinstance(value, (int, float)):
        raise TypeError("expected a number, not " + type(value).__name__)
    return repr(float(value)) if isinstance(value, float) else str(value)


# Keyword options onto the program's long options: name -> how its value
# becomes the option's words (None: the option is left out).
def _flag(name):
    return lambda value: ["--" + name] if value else []


def _valued(name, convert=_number):
    return lambda value: [] if value is None else ["--%s=%s" % (name, convert(value))]


def _point(value):
    return ",".join(_number(c) for c in value)


def _sweep(value):
    if isinstance(value, (tuple, list)):
        start, stop, steps = value
        return "%s:%s:%d" % (_number(start), _number(stop), steps)
    return _number(value)


def _text(value):
    if isinstance(value, (tuple, list)):
        return ",".join(_number(v) for v in value)
    return str(value)


_OPTIONS = {
    "radius": _valued("radius"),
    "frequency": _valued("frequency", _sweep),
    "wavelength": _valued("wavelength"),
    "join": _flag("join"),
    "strict": _flag("strict"),
    "feed": lambda value: [] if value is None else ["--feed=" + _point(p) for p in value],
    "ground": _valued("ground", _text),
}


def _option_args(options):
    args = []
    for name, value in options.items():
        if name not in _OPTIONS:
            raise TypeError("unknown option %r (the options: %s)"
                            % (name, ", ".join(sorted(_OPTIONS))))
        args += _OPTIONS[name](value)
    return args


def _command(args, operand):
    line = [_PROGRAM] + args
    if operand is not None:
        line += ["--", operand]
    return line


def _raise_for(result, check=False):
    """The run's status as Python says it: an exception, a warning or nothing."""
    status = result["status"]
    message = result["errors"].decode("utf-8", "replace").rstrip("\n")
    if status == 0 or (check and status in (1, 2) and not message):
        return
    if status == 1 and not check:
        warnings.warn(IncompleteWarning(message), stacklevel=3)
        return
    if status == 3:
        raise Fault(status, message)
    raise Refused(status, message)


class Mesh:
    """A mesh as the program makes it, in arrays.

    ``nodes``: the nodes' points, N x 3 (float32 for a description, as its
    exports hold them, or float64 with mesh(precision="double"); float64 for
    a deck). ``segments``: each segment's two
    nodes, zero-based rows of ``nodes``, S x 2 int64. Per segment: ``wire``
    (the report's wire number, int16 as the report wraps it), ``tag`` (int32:
    a deck's tag, or for a description the wire copy's place from 1, the tag
    the nec format gives it) and ``radius`` (float64, a deck's own radii;
    None for a description). ``first_node``: the report's number of node 0
    (the report numbers nodes from it, wrapping at 16 bits). ``status``: 0,
    or 1 when the terminator was missing.
    """

    def __init__(self, result, operand, data, args):
        self.nodes = result["nodes"]
        self.segments = result["segments"]
        self.wire = result["wire"]
        self.tag = result["tag"]
        self.radius = result["radius"]
        self.first_node = result["first_node"]
        self.status = result["status"]
        self.deck = result["deck"]
        self._operand, self._data, self._args = operand, data, args

    @property
    def node_count(self):
        return self.nodes.shape[0]

    @property
    def segment_count(self):
        return self.segments.shape[0]

    def __len__(self):
        return self.segments.shape[0]

    def __repr__(self):
        return "<wiremesh.Mesh of %d nodes, %d segments%s>" % (
            self.node_count, self.segment_count, " (a deck)" if self.deck else "")

    def write(self, target, format="report", **options):
        """Writes the mesh's source in a format, byte for byte the program's.

        target: a path (str or os.PathLike), written only when the run
        succeeds (into a temporary in its directory, renamed over it), or a
        binary file object, given the bytes. format: one of FORMATS.
        options: radius= (the wires' radius, which the nec format needs for
        a description), join=True (vtk and msh share coincident nodes),
        strict=True (refused where the check would warn), frequency= and
        wavelength= (with strict), and where the program has them feed= (a
        list of (x, y, z)), ground= and a frequency sweep (start, stop,
        steps). Raises Refused or Fault as the program would refuse.
        """
        args = ["--format=" + str(format)] + self._args + _option_args(options)
        if isinstance(target, (str, os.PathLike)):
            _write_path(os.fspath(target), _command(args, self._operand), self._data)
            return
        result = _wiremesh.run(_command(args, self._operand), self._data)
        _raise_for(result)
        target.write(result["output"])

    def to_meshio(self):
        """The mesh as a meshio.Mesh: points, one "line" cell block, and per
        segment the cell data "wire", "tag" and (a deck's) "radius"."""
        import meshio

        data = {"wire": [self.wire], "tag": [self.tag]}
        if self.radius is not None:
            data["radius"] = [self.radius]
        return meshio.Mesh(self.nodes, [("line", self.segments)], cell_data=data)


def _write_path(path, command, data):
    directory = os.path.dirname(os.path.abspath(path))
    fd, temp = tempfile.mkstemp(prefix=".wiremesh.", dir=directory)
    try:
        result = _wiremesh.run(command, data, fd)
        _raise_for(result)
        mask = os.umask(0)
        os.umask(mask)
        os.fchmod(fd, 0o666 & ~mask)
        os.close(fd)
        fd = -1
        os.replace(temp, path)
        temp = None
    finally:
        if fd >= 0:
            os.close(fd)
        if temp is not None:
            os.unlink(temp)


def mesh(source, *, input=None, precision="single"):
    """mesh(source, *, input=None, precision="single") -> Mesh

    Meshes a description or a deck into arrays (see Mesh), as the program's
    report run meshes it: the arrays hold the report's numbers.

    source: the text (str or bytes) or an os.PathLike to read.
    input: "nec" or "description" to say the language; by default a path
    ending in .nec is a deck and anything else a description.
    precision: a description's points as the exports (vtk, msh, nec) hold
    them, "single" (float32, 12 bytes a node), or "double" (float64) as
    the mesher makes them between a span's ends, the values whose six
    digits the report writes. A deck's points are always float64.
    Raises Refused (status 2) or Fault (status 3) where the program refuses
    or faults, with its diagnostic; warns IncompleteWarning without the
    terminator. The GIL is released while the mesh is made; Ctrl-C
    raises KeyboardInterrupt.
    """
    if precision not in ("single", "double"):
        raise ValueError("precision must be 'single' or 'double', not %r" % (precision,))
    operand, data, args = _source(source, input)
    result = _wiremesh.run(_command(args, operand), data, -1, _wiremesh.ARRAYS,
                           precision == "double")
    _raise_for(result)
    return Mesh(result, operand, data, args)


def report(source, *, input=None):
    """report(source, *, input=None) -> bytes

    The report of a description or a deck, byte for byte the program's.
    Raises Refused or Fault as mesh() does; warns without the terminator."""
    operand, data, args = _source(source, input)
    result = _wiremesh.run(_command(args, operand), data)
    _raise_for(result)
    return result["output"]


class Finding:
    """One finding of a check, as the program says it at FILE:LINE:COLUMN.

    kind: the finding's kind ("near_miss", "rule_long", ... ; "error" or
    "warning" for a line that carries no finding's value, such as what a
    report run would refuse or a deck's problem). severity: "warning" or
    "error". line, column: where it is (from 1). message: the text after
    "warning: " or "error: ", exactly as the program writes it. wire, copy,
    tag, segment (first, last), span, end: what it is about, where the kind
    says one (None otherwise); value, ratio, other, point, other_point,
    number, more: the numbers it measured, as its kind reads them (see the
    program's manual for each). other_wire: the other wire's, as a dict.
    """

    __slots__ = ("kind", "severity", "line", "column", "message", "wire", "copy", "tag",
                 "segment", "span", "end", "value", "ratio", "other", "point",
                 "other_point", "number", "kept_number", "more", "other_wire", "card")

    def __init__(self, heard):
        self.kind = heard["kind"]
        self.severity = heard["severity"]
        self.line = heard["line"]
        self.column = heard["column"]
        self.message = heard["text"]
        wire = heard.get("wire") or {}
        deck = wire.get("deck", False)
        self.wire = wire.get("number") if wire and not deck else None
        self.copy = wire.get("copy") if wire and not deck else None
        self.tag = wire.get("tag") if deck else None
        self.segment = (wire["first_segment"], wire["last_segment"]) if deck else None
        for name in ("span", "end", "value", "ratio", "other", "point", "other_point",
                     "number", "kept_number", "more", "other_wire"):
            setattr(self, name, heard.get(name))
        self.card = heard.get("mnemonic") or None

    def __repr__(self):
        return "<wiremesh.Finding %s %s at %d:%d: %s>" % (
            self.severity, self.kind, self.line, self.column, self.message)

    def __str__(self):
        return "%d:%d: %s: %s" % (self.line, self.column, self.severity, self.message)


class Summary:
    """The check's summary: ``lines``, each summary line's text after
    "summary: ", and its figures as fields: every "N things" count under
    its noun (nodes, segments, copies, explicit_wires, junctions, free_ends,
    connected_parts, cards, wires, tags, sources, loads, ...), report_bytes,
    bounding_box ((x, y, z), (x, y, z)), frequency (MHz) and wavelength."""

    def __init__(self, lines):
        self.lines = lines
        self.bounding_box = None
        for text in lines:
            if text.startswith("report "):
                found = re.match(r"report (\d+) bytes(?:, temporary files (\d+) bytes)?", text)
                if found:
                    self.report_bytes = int(found.group(1))
                    if found.group(2):
                        self.temporary_bytes = int(found.group(2))
                continue
            box = re.match(r"bounding box \(([^)]*)\) to \(([^)]*)\)", text)
            if box:
                try:
                    self.bounding_box = tuple(tuple(float(v) for v in part.split(", "))
                                              for part in box.groups())
                except ValueError:
                    pass
                continue
            found = re.match(r"frequency (\S+) MHz, wavelength (\S+?);", text)
            if found:
                self.frequency, self.wavelength = (float(v) for v in found.groups())
            for count, noun in re.findall(r"(?<![\d.+-])(\d+) ([a-z][a-z ]*?)(?=,|$| before| \()",
                                          text):
                name = noun.strip().replace(" ", "_")
                if name in ("radii", "wavelength", "wavelengths", "bytes"):
                    continue
                if not name.endswith("s"):
                    name = {"copy": "copies"}.get(name, name + "s")
                if not hasattr(self, name):
                    setattr(self, name, int(count))

    def __repr__(self):
        return "<wiremesh.Summary %s>" % "; ".join(self.lines)


class Findings(list):
    """The findings of a check, a list of Finding in the program's order,
    with the ``summary`` (a Summary) and the check's ``status`` (0 no
    finding, 1 warnings only, 2 errors: a report run would refuse or fault)."""

    summary = None
    status = 0


def check(source, *, radius=None, frequency=None, wavelength=None, input=None, format=None):
    """check(source, *, radius=None, frequency=None, wavelength=None, input=None, format=None) -> Findings

    The program's --check as data: every finding as a Finding, the summary
    as Findings.summary, the status as Findings.status. A check reports
    errors as findings; it raises only for options the program refuses
    (Refused, with its usage message).

    radius: the wires' radius, which makes it a model check (a deck's own
    radii otherwise). frequency (MHz) or wavelength: for the segment
    lengths against the wavelength. input: as for mesh(). format: judge
    what that format's run would refuse (--format).
    """
    operand, data, args = _source(source, input)
    args = ["--check"] + args + _option_args(
        {"radius": radius, "frequency": frequency, "wavelength": wavelength})
    if format is not None:
        args.append("--format=" + str(format))
    result = _wiremesh.run(_command(args, operand), data)
    errors = result["errors"].decode("utf-8", "replace").rstrip("\n")
    if errors:
        if result["status"] == 3:
            raise Fault(result["status"], errors)
        raise Refused(result["status"], errors)
    findings = Findings(Finding(heard) for heard in result["findings"])
    text = result["output"].decode("utf-8", "replace")
    findings.summary = Summary([line[len("summary: "):] for line in text.splitlines()
                                if line.startswith("summary: ")])
    findings.status = result["status"]
    return findings
