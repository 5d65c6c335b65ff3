from os import PathLike
from typing import Any, Iterable, Literal, Protocol

import numpy as np
import numpy.typing as npt

__version__: str

_Path = str | bytes | PathLike[str] | PathLike[bytes]
_Units = Literal["SI", "si", "english", "English"]
_Number = float | int | np.floating[Any] | np.integer[Any]
# A pint quantity, or anything with .to() and .magnitude; a pandas Series. Neither library is
# a dependency, so they are typed by what is used of them.
class _Quantity(Protocol):
    @property
    def magnitude(self) -> Any: ...
    def to(self, unit: Any, /) -> Any: ...

_Scalar = _Number | _Quantity
_Input = _Number | npt.ArrayLike | _Quantity | Any   # Any: a pandas Series
# A state: floats (and phase a str) for scalar inputs, arrays for array inputs; quantities
# when an input was one, pandas Series on its index when an input was one.
_State = dict[str, Any]

class Error(Exception): ...
class ValidationError(Error, ValueError): ...
class RangeError(Error, ValueError): ...
class FileError(Error, OSError): ...

class Fluid:
    def __init__(
        self,
        name: str,
        *,
        Wm: _Scalar,
        Tz: _Scalar,
        Tb: _Scalar,
        Tc: _Scalar,
        Pc: _Scalar,
        Zc: _Scalar,
        Cp: _Scalar,
        Dc: _Scalar | None = None,
        Kc: _Scalar | None = None,
        units: _Units = "SI",
        method: str | None = None,
        reference: str | None = None,
        formula: str | None = None,
    ) -> None: ...
    @property
    def name(self) -> str: ...
    @property
    def method(self) -> str: ...
    @property
    def reference(self) -> str: ...
    @property
    def formula(self) -> str: ...
    def with_reference(self, reference: str) -> Fluid: ...
    def constants(self, units: _Units = "SI") -> dict[str, float]: ...
    def critical(self, units: _Units = "SI", sound_speed: bool = False) -> dict[str, Any]: ...
    def limits(self, units: _Units = "SI") -> dict[str, float]: ...
    def state(
        self,
        *,
        T: _Input = ...,
        P: _Input = ...,
        v: _Input = ...,
        x: _Input = ...,
        h: _Input = ...,
        s: _Input = ...,
        rho: _Input = ...,
        units: _Units = "SI",
        sound_speed: bool = False,
        outputs: Iterable[str] | str | None = None,
    ) -> _State: ...
    def saturation(
        self,
        *,
        T: _Input | None = None,
        P: _Input | None = None,
        units: _Units = "SI",
        sound_speed: bool = False,
        outputs: Iterable[str] | str | None = None,
    ) -> dict[str, _State]: ...
    def book(
        self, length: Literal["short", "medium", "long"] = "short", units: _Units = "SI"
    ) -> list[dict[str, Any]]: ...
    def accuracy(self, reference: _Path | None = None, units: _Units = "SI") -> dict[str, Any]: ...
    def __eq__(self, other: object) -> bool: ...
    def __hash__(self) -> int: ...

def load(
    name: str,
    path: _Path | None = None,
    *,
    method: str | None = None,
    reference: str | None = None,
) -> Fluid: ...
def info(name: str, path: _Path | None = None) -> dict[str, Any]: ...
def search(text: str, path: _Path | None = None, *, limit: int | None = 10) -> list[dict[str, str]]: ...
def substances(path: _Path | None = None) -> list[str]: ...
def methods() -> list[str]: ...
def estimate_transport(
    Wm: _Scalar,
    Tb: _Scalar,
    Tc: _Scalar,
    Pc: _Scalar,
    Cp: _Scalar,
    *,
    Zc: _Scalar | None = None,
    Vc: _Scalar | None = None,
    units: _Units = "SI",
) -> dict[str, Any]: ...   # floats, or quantities when an input was one
def references() -> list[str]: ...
def accuracy(
    reference: _Path | None = None,
    path: _Path | None = None,
    units: _Units = "SI",
    *,
    method: str | None = None,
) -> dict[str, dict[str, Any]]: ...

# props(): a float (a str for "Phase") for scalar inputs, an array for array-likes, a pint
# quantity when an input was one, a pandas Series when an input was one.
_PropsResult = Any
_PropsInput = _Input

def props(
    output: str,
    name1: str,
    value1: _PropsInput,
    name2: str,
    value2: _PropsInput,
    fluid: str | Fluid,
    method: str | None = None,
) -> _PropsResult: ...
