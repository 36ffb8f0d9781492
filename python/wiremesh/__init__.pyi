import os
from typing import Any, BinaryIO, Iterable, Literal, Optional, Sequence, Tuple, Union

import numpy as np
import numpy.typing as npt

Source = Union[str, bytes, bytearray, memoryview, os.PathLike]
Point = Tuple[float, float, float]

FORMATS: Tuple[str, ...]

class Error(Exception):
    status: int
    message: str
    def __init__(self, status: int, message: str) -> None: ...

class Refused(Error): ...
class Fault(Error): ...
class IncompleteWarning(UserWarning): ...

class Mesh:
    nodes: npt.NDArray[Union[np.float32, np.float64]]
    segments: npt.NDArray[np.int64]
    wire: npt.NDArray[np.int16]
    tag: npt.NDArray[np.int32]
    radius: Optional[npt.NDArray[np.float64]]
    first_node: int
    status: int
    deck: bool
    @property
    def node_count(self) -> int: ...
    @property
    def segment_count(self) -> int: ...
    def __len__(self) -> int: ...
    def write(
        self,
        target: Union[str, os.PathLike, BinaryIO],
        format: str = ...,
        *,
        radius: Optional[float] = ...,
        join: bool = ...,
        strict: bool = ...,
        frequency: Union[None, float, Tuple[float, float, int]] = ...,
        wavelength: Optional[float] = ...,
        feed: Optional[Iterable[Point]] = ...,
        ground: Union[None, str, Tuple[float, float]] = ...,
    ) -> None: ...
    def to_meshio(self) -> Any: ...

class Finding:
    kind: str
    severity: Literal["warning", "error"]
    line: int
    column: int
    message: str
    wire: Optional[int]
    copy: Optional[int]
    tag: Optional[int]
    segment: Optional[Tuple[int, int]]
    span: Optional[int]
    end: Optional[int]
    value: Optional[float]
    ratio: Optional[float]
    other: Optional[float]
    point: Optional[Point]
    other_point: Optional[Point]
    number: Optional[int]
    kept_number: Optional[int]
    more: Optional[int]
    other_wire: Optional[dict]
    card: Optional[str]

class Summary:
    lines: Sequence[str]
    bounding_box: Optional[Tuple[Point, Point]]
    def __getattr__(self, name: str) -> Any: ...

class Findings(list):
    summary: Summary
    status: int

def mesh(source: Source, *, input: Optional[str] = ...,
         precision: Literal["single", "double"] = ...) -> Mesh: ...
def report(source: Source, *, input: Optional[str] = ...) -> bytes: ...
def check(source: Source, *, radius: Optional[float] = ..., frequency: Optional[float] = ...,
          wavelength: Optional[float] = ..., input: Optional[str] = ...,
          format: Optional[str] = ...) -> Findings: ...
