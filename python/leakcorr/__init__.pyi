# SPDX-License-Identifier: GPL-3.0-or-later
# Type stubs of the leakcorr module, for editors and type checkers.
from os import PathLike
from typing import Any, Literal, Mapping, Sequence, TypedDict, Union

import numpy as np
import numpy.typing as npt

__version__: str
SCHEMA_VERSION: int

Samples = Union[npt.NDArray[np.int16], npt.NDArray[np.int32], npt.NDArray[np.float32], npt.NDArray[np.float64]]
Section = tuple[float, float]
Band = tuple[float, float]

def evaluate(
    ch1: Samples,
    ch2: Samples,
    rate: float,
    *,
    sections: Sequence[Section] | None = ...,
    passes: int | Literal["all"] | None = ...,
    band: Band | Literal["coherent"] | None = ...,
    exclude: Sequence[Band] | None = ...,
    kind: Literal["cross", "auto1", "auto2"] | None = ...,
    curve: Literal["corr", "top"] | None = ...,
    window: Literal["rect", "hanning"] | None = ...,
    auto_filter: bool | None = ...,
    suppression: Literal["off", "auto", "manual"] | None = ...,
    combine: Literal["sum", "average"] | None = ...,
    sampling_hz: float | None = ...,
    program_dir: str | PathLike[str] | None = ...,
    out: str | PathLike[str] | None = ...,
) -> dict[str, Any]:
    """Evaluates two channels in memory; a dict with the fields of `leakcorr-cli measure --json`."""

def evaluate_wav(
    path: str | PathLike[str],
    *,
    sections: Sequence[Section] | None = ...,
    passes: int | Literal["all"] | None = ...,
    band: Band | Literal["coherent"] | None = ...,
    exclude: Sequence[Band] | None = ...,
    kind: Literal["cross", "auto1", "auto2"] | None = ...,
    curve: Literal["corr", "top"] | None = ...,
    window: Literal["rect", "hanning"] | None = ...,
    auto_filter: bool | None = ...,
    suppression: Literal["off", "auto", "manual"] | None = ...,
    combine: Literal["sum", "average"] | None = ...,
    sampling_hz: float | None = ...,
    program_dir: str | PathLike[str] | None = ...,
    out: str | PathLike[str] | None = ...,
) -> dict[str, Any]:
    """Evaluates a two-channel recording as `leakcorr-cli measure --source wav:PATH` does."""

def evaluate_cor(
    path: str | PathLike[str],
    *,
    sections: Sequence[Section] | None = ...,
    band: Band | Literal["coherent"] | None = ...,
    exclude: Sequence[Band] | None = ...,
    kind: Literal["cross", "auto1", "auto2"] | None = ...,
    curve: Literal["corr", "top"] | None = ...,
    window: Literal["rect", "hanning"] | None = ...,
    auto_filter: bool | None = ...,
    out: str | PathLike[str] | None = ...,
) -> dict[str, Any]:
    """Recomputes a stored measurement as `leakcorr-cli evaluate PATH` does."""

class StoredMeasurement(TypedDict):
    settings: dict[str, Any]
    frequency_hz: npt.NDArray[np.float32]
    spectrum1: npt.NDArray[np.float32]
    spectrum2: npt.NDArray[np.float32]
    cross_real: npt.NDArray[np.float32]
    cross_imag: npt.NDArray[np.float32]
    coherence: npt.NDArray[np.float32]
    lag_s: npt.NDArray[np.float32]
    correlation: npt.NDArray[np.float32]
    top: npt.NDArray[np.float32]

def read_cor(path: str | PathLike[str]) -> StoredMeasurement:
    """A stored measurement's settings, spectra and curves."""

def batch(rows: Sequence[Mapping[str, Any]], jobs: int = 0, **settings: Any) -> list[dict[str, Any]]:
    """Many rows on `jobs` worker threads with the GIL released; a failed row's dict holds "error"."""

def velocity(
    material: str,
    od: float,
    wall: float,
    temperature: float = 10.0,
    restraint: Literal["anchored", "upstream", "joints"] = "anchored",
    bulk_modulus_gpa: float | None = None,
    density_kg_m3: float | None = None,
) -> dict[str, Any]:
    """The sound velocity of a fluid-filled pipe and its range, as `leakcorr-cli velocity --json`."""
