"""The exact polarization-loss model of polloss over NumPy arrays.

What "exact" means: every result is the float32 value polloss itself prints
for the same input, to the bit, on every machine and in every face (the
console calculator, polloss-sweep, the C library, this module, the web
page); -inf for a complete cross-polar null is a value, not a NaN. It does
not mean more accurate than a float64 formula: the model computes in
float32, so a NumPy float64 transcription of the same formula differs in the
last digits (up to about 1e-4 dB, more near a null). dtype=np.float64
returns the same float32 values widened, the same bits, not more digits.
"""
from __future__ import annotations

import numbers
from typing import Any, Callable, NamedTuple, Optional, Sequence

import numpy as np

from . import _polloss
from ._polloss import LossBounds, LossBoundsWithNull, LossFactors, State, StateLoss

__version__: str = _polloss.__version__
__doc__ += "\n" + _polloss.__doc__.split("\n\n", 1)[1]

# Whatever the extension adds that this layer does not wrap is the
# extension's own function (new calls show up without waiting for a wrapper).
for _name in dir(_polloss):
    if not _name.startswith("_") and _name not in globals():
        globals()[_name] = getattr(_polloss, _name)

ArrayLike = Any  # a scalar, sequence, NumPy array, pandas Series or xarray DataArray

# polloss_hand's codes (polloss.h).
_LINEAR, _RIGHT = 0, 1
# From this axial ratio up the model's antenna is linear (docs/python.md).
_LINEAR_FROM_DB = 770.63684
# Where an operand was NA, the walk reads a placeholder and the result is NaN.
_PLACEHOLDER = {"real": np.nan, "sense": "R", "hand": "R"}

_PARAMETERS = {
    "xmit_db": "axial ratio of the transmitting antenna in dB (>= 0; inf: linear)",
    "recr_db": "axial ratio of the receiving antenna in dB",
    "same_sense": (
        "the two antennas' senses: True/False (same/opposite; integers, nonzero\n"
        "    True), 'same'/'opposite', or a hand word as polloss-sweep reads one\n"
        "    ('RHCP', 'r', 'LEFT', ..., 'linear' for an infinite axial ratio): the\n"
        "    transmitter's hand, the receiver's being recr_hand (by default the same)"),
    "tilt_deg": "angle between the two major axes in degrees",
    "q": "probability (0 to 1) that the loss is worse than the result",
    "level_db": "loss level in dB",
    "xmit_ar_db": "transmitter's axial ratio in dB (inf or 800: linear)",
    "xmit_tilt_deg": "transmitter's tilt of the major axis in degrees",
    "xmit_hand": "transmitter's hand word ('RHCP', 'L', 'linear', ...)",
    "recr_ar_db": "receiver's axial ratio in dB",
    "recr_tilt_deg": "receiver's tilt in degrees (frame: recr_frame)",
    "recr_hand": "the receiver's hand word (with same_sense the transmitter's)",
    "recr_frame": "'link' (both tilts seen from the transmitter) or 'data_sheet'",
    "errors": "'ignore', 'warn' or 'raise' for degenerate elements",
    "with_null": "add the cross-polar null flag as a last field",
    "dtype": (
        "None or np.float32: float32 results; np.float64: the same values\n"
        "    widened (the same bits, not more accuracy)"),
    "axial_ratio_db": "axial ratio in dB (inf: linear)",
    "hand": "hand word ('RHCP', 'L', 'linear', ...)",
    "handedness": "'ieee' (antenna engineering, the default) or 'optics'",
    "jones": "Jones vectors, the last axis of length 2 (complex)",
    "stokes": "Stokes parameters, the last axis of length 4",
}

_CONTAINERS = """
Every argument broadcasts as in NumPy. A pandas Series gives Series with its
index (several Series must share one index); nullable dtypes are read as
their values, and an NA in any argument gives NaN (False for a null flag)
in that element. xarray DataArrays give DataArrays with their coordinates,
broadcast by dimension name. Other types raise TypeError naming them.
The results are polloss's float32 bits ("exact": see help(polloss)), not
more accurate than float64.
"""


def _document(function: Callable, native: Callable, containers: bool = True) -> Callable:
    """Gives `function` the extension's text and examples under its real
    signature, and a line for each parameter."""
    import inspect

    text = native.__doc__ or ""
    # pybind11's generated signature line, then the hand-written one.
    body = text.split("\n\n", 2)[-1] if text.startswith(native.__name__ + "(") else text
    names = list(inspect.signature(function).parameters)
    lines = "\n".join(f"{name}: {_PARAMETERS[name]}" for name in names)
    function.__doc__ = f"{body.rstrip()}\n\nParameters\n----------\n{lines}\n"
    if containers:
        function.__doc__ += _CONTAINERS
    return function


# Type names for errors: Python's, not NumPy's ("str", not "str32").
_KIND_NAMES = {"U": "str", "S": "bytes", "c": "complex", "M": "datetime64",
               "m": "timedelta64", "V": "void", "f": "float", "i": "int",
               "u": "int", "b": "bool"}


def _type_name(value: Any) -> str:
    if isinstance(value, (str, bytes, bool, int, float, complex)) or value is None:
        return type(value).__name__
    array = np.asarray(value)
    if array.dtype.kind == "O":
        for item in array.ravel():
            if not isinstance(item, numbers.Real):
                return type(item).__name__
        return "object"
    return _KIND_NAMES.get(array.dtype.kind, str(array.dtype))


def _real(value: Any, name: str, what: str) -> Any:
    """A real operand as the extension reads it: numbers pass, an object
    array of Python numbers becomes float64, anything else a TypeError."""
    if isinstance(value, (float, int, np.floating, np.integer)):
        return value
    array = np.asarray(value)
    if array.dtype.kind in "fiub":
        return value
    if array.dtype.kind == "O" and all(
            isinstance(item, numbers.Real) for item in array.ravel()):
        return array.astype(np.float64)
    raise TypeError(f"{name} must be real numbers ({what}), not {_type_name(value)}")


def _words(value: Any) -> Optional[np.ndarray]:
    """`value` as an array of words, or None when it holds no words."""
    if isinstance(value, (str, bytes)):
        return np.asarray(value)
    if isinstance(value, (bool, int, float, np.generic)):
        return None
    array = np.asarray(value)
    if array.dtype.kind in "US":
        return array
    if array.dtype.kind == "O" and array.size:
        # Read in C++ once per distinct object, not item by item here.
        try:
            _polloss._distinct_words(array, "words")
        except TypeError:
            return None
        return array
    return None


def _hands(value: Any, name: str) -> np.ndarray:
    """Hand codes of hand words; a TypeError names what is not words."""
    return _polloss._hand_codes(_words_of(value, name), name)


def _check_linear(codes: np.ndarray, ratio: Any, name: str, ratio_name: str) -> None:
    """'linear' names an antenna without a hand: its ratio must be linear's."""
    codes, ratio = np.broadcast_arrays(codes, np.asarray(ratio, dtype=np.float64))
    wrong = (codes == _LINEAR) & (ratio < _LINEAR_FROM_DB)
    if wrong.any():
        raise ValueError(
            f"{name}: 'linear' is an antenna without a hand, whose {ratio_name} is inf, "
            f"not {ratio[wrong].flat[0]:g}")


def _same_sense(xmit_db: Any, recr_db: Any, sense: Any, recr_hand: Any) -> Any:
    """same_sense as the extension reads it (bool) from booleans, integers,
    'same'/'opposite' or hand words."""
    words = _words(sense)
    if recr_hand is None and words is None:
        array = np.asarray(sense)
        if array.dtype.kind not in "biu":
            raise TypeError("same_sense must be bool (True: the same polarization sense) "
                            f"or hand words, not {_type_name(sense)}")
        return sense
    if recr_hand is None:
        # Each distinct word once (found in C++, without sorting): a
        # relation, or one hand for both antennas.
        found, inverse = _polloss._distinct_words(words, "same_sense")
        same = np.ones(len(found), dtype=bool)
        codes = np.full(len(found), _RIGHT, dtype=np.uint8)
        for at, word in enumerate(found):
            text = (word.decode("latin-1") if isinstance(word, bytes) else word).strip().lower()
            if text in ("same", "opposite"):
                same[at] = text == "same"
            else:
                codes[at] = _polloss._hand_codes(np.asarray(word), "same_sense")
        codes = codes[inverse].reshape(words.shape)
        _check_linear(codes, xmit_db, "same_sense", "xmit_db")
        _check_linear(codes, recr_db, "same_sense", "recr_db")
        return same[inverse].reshape(words.shape)
    if words is None:
        raise TypeError("same_sense must be a hand word when recr_hand is given, "
                        f"not {_type_name(sense)}")
    xmit = _hands(words, "same_sense")
    recr = _hands(recr_hand, "recr_hand")
    _check_linear(xmit, xmit_db, "same_sense", "xmit_db")
    _check_linear(recr, recr_db, "recr_hand", "recr_db")
    # A linear antenna has no sense: either relation gives its loss.
    return (xmit == recr) | (xmit == _LINEAR) | (recr == _LINEAR)


def _is_from(value: Any, package: str) -> bool:
    return type(value).__module__.split(".")[0] == package


def _from_series(value: Any, kind: str):
    """A pandas Series as (values, NA mask or None, index)."""
    mask = value.isna().to_numpy()
    dtype = value.dtype
    if isinstance(dtype, np.dtype) and dtype.kind != "O":
        data = value.to_numpy()
    elif getattr(dtype, "kind", "O") == "f":  # Float32, Float64
        data = value.to_numpy(dtype=dtype.numpy_dtype, na_value=np.nan)
    elif getattr(dtype, "kind", "O") in "iu" and kind == "real":
        data = value.to_numpy(dtype=np.float64, na_value=np.nan)
    elif getattr(dtype, "kind", "O") in "biu":  # a sense as boolean or Int
        data = value.to_numpy(dtype=getattr(dtype, "numpy_dtype", bool), na_value=0)
    else:  # object, string, categorical
        data = value.to_numpy(dtype=object, na_value=None)
        if kind == "sense" and all(isinstance(item, (bool, np.bool_)) for item in data[~mask]):
            return np.where(mask, False, data).astype(bool), (mask if mask.any() else None), \
                value.index
        if mask.any():
            data[mask] = _PLACEHOLDER[kind]
        if kind != "real" and data.size:
            data = data.astype(str)
    return data, (mask if mask.any() else None), value.index


class _Operand(NamedTuple):
    value: Any
    name: str
    kind: str  # "real", "sense", "hand" or "other"


def _finish(result: Any, result_type: Any, mask: Any, dtype: Any, wrap: Callable) -> Any:
    if mask is None and dtype is None and wrap is _identity:
        return result  # NumPy in, NumPy out: the extension's own result
    fields = tuple(result) if result_type is not None else (result,)
    done = []
    for field in fields:
        if mask is not None:
            field = np.asarray(field)
            bits = np.broadcast_to(mask, field.shape)
            field = (field & ~bits if field.dtype.kind == "b" else
                     np.where(bits, field.dtype.type(np.nan), field))
        if dtype == np.float64 and np.asarray(field).dtype.kind == "f":
            field = np.float64(field) if np.ndim(field) == 0 else field.astype(np.float64)
        done.append(wrap(field))
    return result_type(*done) if result_type is not None else done[0]


def _result_dtype(dtype: Any) -> Any:
    if dtype is None:
        return None
    chosen = np.dtype(dtype)
    if chosen not in (np.float32, np.float64):
        raise ValueError(f"dtype must be float32 or float64, not {chosen}")
    return chosen.type


def _apply(compute: Callable, operands: Sequence[_Operand], result_type: Any, dtype: Any,
           name: str) -> Any:
    """Runs `compute` over the operands' NumPy values; pandas Series and
    xarray DataArrays in give the same containers out."""
    dtype = _result_dtype(dtype)
    if any(_is_from(operand.value, "xarray") for operand in operands):
        return _over_xarray(compute, operands, result_type, dtype, name)
    index, mask, values = None, None, []
    for operand in operands:
        value = operand.value
        if _is_from(value, "pandas") and hasattr(value, "index") and value.ndim == 1:
            value, missing, own = _from_series(value, operand.kind)
            if index is not None and not own.equals(index):
                raise ValueError(f"{name}: the Series' indexes differ; align them first")
            index = own
            if missing is not None:
                mask = missing if mask is None else mask | missing
        if operand.kind == "real":
            value = _real(value, operand.name, _PARAMETERS[operand.name].split(" (")[0])
        elif operand.kind == "hand":
            _words_of(value, operand.name)  # its TypeError, before the extension's
        values.append(value)
    result = compute(*values)
    wrap = _identity
    if index is not None:
        import pandas

        def wrap(field, _names=iter(result_type._fields if result_type else (name,))):
            if np.shape(field) != (len(index),):
                raise ValueError(f"{name}: a Series of {len(index)} broadcasts to shape "
                                 f"{np.shape(field)}, not to its index")
            return pandas.Series(field, index=index, name=next(_names))
    return _finish(result, result_type, mask, dtype, wrap)


def _identity(field: Any) -> Any:
    return field


def _over_xarray(compute: Callable, operands: Sequence[_Operand], result_type: Any,
                 dtype: Any, name: str) -> Any:
    import xarray

    outputs = len(result_type._fields) if result_type is not None else 1

    def over_values(*values):
        done = _apply(compute, [o._replace(value=v) for o, v in zip(operands, values)],
                      result_type, dtype, name)
        return tuple(done) if result_type is not None else done

    result = xarray.apply_ufunc(over_values, *[o.value for o in operands],
                                output_core_dims=[()] * outputs)
    return result_type(*result) if result_type is not None else result


def _pair(native: Callable, operands: Sequence[_Operand], result_type: Any, dtype: Any,
          **keywords: Any) -> Any:
    """A call on a pair (xmit_db, recr_db, same_sense, recr_hand, ...)."""
    def compute(xmit, recr, sense, recr_hand, *rest):
        return native(xmit, recr, _same_sense(xmit, recr, sense, recr_hand), *rest, **keywords)
    return _apply(compute, operands, result_type, dtype, native.__name__)


def _pair_operands(xmit_db, recr_db, same_sense, recr_hand, *rest: _Operand):
    return [_Operand(xmit_db, "xmit_db", "real"), _Operand(recr_db, "recr_db", "real"),
            _Operand(same_sense, "same_sense", "sense"),
            _Operand(recr_hand, "recr_hand", "sense"), *rest]


def loss_bounds(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
                recr_hand: ArrayLike = None, errors: str = "ignore", with_null: bool = False,
                dtype: Any = None) -> Any:
    result_type = LossBoundsWithNull if with_null else LossBounds
    return _pair(_polloss.loss_bounds, _pair_operands(xmit_db, recr_db, same_sense, recr_hand),
                 result_type, dtype, errors=errors, with_null=with_null)


def loss_factors(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
                 recr_hand: ArrayLike = None, dtype: Any = None) -> LossFactors:
    return _pair(_polloss.loss_factors, _pair_operands(xmit_db, recr_db, same_sense, recr_hand),
                 LossFactors, dtype)


def cross_polar_null(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
                     recr_hand: ArrayLike = None) -> Any:
    return _pair(_polloss.cross_polar_null,
                 _pair_operands(xmit_db, recr_db, same_sense, recr_hand), None, None)


def loss_at_tilt(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike,
                 tilt_deg: ArrayLike, *, recr_hand: ArrayLike = None, errors: str = "ignore",
                 dtype: Any = None) -> Any:
    return _pair(_polloss.loss_at_tilt, _pair_operands(
        xmit_db, recr_db, same_sense, recr_hand, _Operand(tilt_deg, "tilt_deg", "real")),
        None, dtype, errors=errors)


def factor_at_tilt(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike,
                   tilt_deg: ArrayLike, *, recr_hand: ArrayLike = None,
                   dtype: Any = None) -> Any:
    return _pair(_polloss.factor_at_tilt, _pair_operands(
        xmit_db, recr_db, same_sense, recr_hand, _Operand(tilt_deg, "tilt_deg", "real")),
        None, dtype)


def mean_loss(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
              recr_hand: ArrayLike = None, errors: str = "ignore", dtype: Any = None) -> Any:
    return _pair(_polloss.mean_loss, _pair_operands(xmit_db, recr_db, same_sense, recr_hand),
                 None, dtype, errors=errors)


def mean_factor(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
                recr_hand: ArrayLike = None, dtype: Any = None) -> Any:
    return _pair(_polloss.mean_factor, _pair_operands(xmit_db, recr_db, same_sense, recr_hand),
                 None, dtype)


def loss_quantile(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, q: ArrayLike,
                  *, recr_hand: ArrayLike = None, errors: str = "ignore",
                  dtype: Any = None) -> Any:
    return _pair(_polloss.loss_quantile, _pair_operands(
        xmit_db, recr_db, same_sense, recr_hand, _Operand(q, "q", "real")),
        None, dtype, errors=errors)


def factor_quantile(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike,
                    q: ArrayLike, *, recr_hand: ArrayLike = None, dtype: Any = None) -> Any:
    return _pair(_polloss.factor_quantile, _pair_operands(
        xmit_db, recr_db, same_sense, recr_hand, _Operand(q, "q", "real")), None, dtype)


def median_loss(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike, *,
                recr_hand: ArrayLike = None, errors: str = "ignore", dtype: Any = None) -> Any:
    return _pair(_polloss.median_loss, _pair_operands(xmit_db, recr_db, same_sense, recr_hand),
                 None, dtype, errors=errors)


def probability_worse(xmit_db: ArrayLike, recr_db: ArrayLike, same_sense: ArrayLike,
                      level_db: ArrayLike, *, recr_hand: ArrayLike = None,
                      errors: str = "ignore", dtype: Any = None) -> Any:
    return _pair(_polloss.probability_worse, _pair_operands(
        xmit_db, recr_db, same_sense, recr_hand, _Operand(level_db, "level_db", "real")),
        None, dtype, errors=errors)


def _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db, recr_tilt_deg,
                    recr_hand):
    return [_Operand(xmit_ar_db, "xmit_ar_db", "real"),
            _Operand(xmit_tilt_deg, "xmit_tilt_deg", "real"),
            _Operand(xmit_hand, "xmit_hand", "hand"),
            _Operand(recr_ar_db, "recr_ar_db", "real"),
            _Operand(recr_tilt_deg, "recr_tilt_deg", "real"),
            _Operand(recr_hand, "recr_hand", "hand")]


def state_loss(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike, xmit_hand: ArrayLike,
               recr_ar_db: ArrayLike, recr_tilt_deg: ArrayLike, recr_hand: ArrayLike, *,
               recr_frame: str = "link", errors: str = "ignore", with_null: bool = False,
               dtype: Any = None) -> Any:
    def compute(*values):
        return _polloss.state_loss(*values, recr_frame=recr_frame, errors=errors,
                                   with_null=with_null)
    return _apply(compute, _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                                           recr_tilt_deg, recr_hand),
                  StateLoss if with_null else None, dtype, "state_loss")


def state_factor(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike, xmit_hand: ArrayLike,
                 recr_ar_db: ArrayLike, recr_tilt_deg: ArrayLike, recr_hand: ArrayLike, *,
                 recr_frame: str = "link", dtype: Any = None) -> Any:
    def compute(*values):
        return _polloss.state_factor(*values, recr_frame=recr_frame)
    return _apply(compute, _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                                           recr_tilt_deg, recr_hand),
                  None, dtype, "state_factor")


# The conversions return vectors (a last axis of 2 or 4): NumPy in and out.
def jones_of_state(axial_ratio_db: ArrayLike, tilt_deg: ArrayLike, hand: ArrayLike, *,
                   handedness: str = "ieee") -> np.ndarray:
    _real(axial_ratio_db, "axial_ratio_db", "axial ratios in dB")
    _real(tilt_deg, "tilt_deg", "degrees")
    return _polloss.jones_of_state(axial_ratio_db, tilt_deg, _words_of(hand, "hand"),
                                   handedness=handedness)


def stokes_of_state(axial_ratio_db: ArrayLike, tilt_deg: ArrayLike,
                    hand: ArrayLike) -> np.ndarray:
    _real(axial_ratio_db, "axial_ratio_db", "axial ratios in dB")
    _real(tilt_deg, "tilt_deg", "degrees")
    return _polloss.stokes_of_state(axial_ratio_db, tilt_deg, _words_of(hand, "hand"))


def stokes_of_jones(jones: ArrayLike, *, handedness: str = "ieee") -> np.ndarray:
    return _polloss.stokes_of_jones(jones, handedness=handedness)


def state_of_jones(jones: ArrayLike, *, handedness: str = "ieee") -> State:
    return _polloss.state_of_jones(jones, handedness=handedness)


def state_of_stokes(stokes: ArrayLike) -> State:
    return _polloss.state_of_stokes(stokes)


def _words_of(value: Any, name: str) -> Any:
    if _words(value) is None:
        raise TypeError(f"{name} must be hand words ('RHCP', 'L', 'linear', ...), "
                        f"not {_type_name(value)}")
    return value


for _function in (loss_bounds, loss_factors, cross_polar_null, loss_at_tilt, factor_at_tilt,
                  mean_loss, mean_factor, loss_quantile, factor_quantile, median_loss,
                  probability_worse, state_loss, state_factor):
    _document(_function, getattr(_polloss, _function.__name__))
for _function in (jones_of_state, stokes_of_state, stokes_of_jones, state_of_jones,
                  state_of_stokes):
    _document(_function, getattr(_polloss, _function.__name__), containers=False)
del _function, _name

# The path's calls under their own signatures (polloss/_path.py), over the
# extension's functions of the same names.
from ._path import (LinkBudget, LossRange, RainXpd, antenna_xpd, faraday_rotation,  # noqa: E402
                    faraday_xpd, link_budget, loss_range_over_rotation, random_phase_xpd,
                    rain_xpd, scaled_rain_xpd, state_factor_with_rotation,
                    state_loss_with_rotation, worst_case_xpd)

__all__ = sorted(name for name, value in globals().items()
                 if getattr(value, "__module__", None) in (__name__, _polloss.__name__, "polloss")
                 and not name.startswith("_") and name != "ArrayLike")
