"""The path's calls (Faraday rotation, rain and ice XPD, the link's budget)
under their real signatures, over pandas Series and xarray DataArrays as the
pair calls are (polloss/__init__.py imports them last, over the extension's
own functions of the same names)."""
from __future__ import annotations

from typing import Any

import numpy as np

from . import (_PARAMETERS, _Operand, _apply, _document, _is_from, _polloss, _real,
               _state_operands)

ArrayLike = Any  # a scalar, sequence, NumPy array, pandas Series or xarray DataArray

LossRange = _polloss.LossRange
RainXpd = _polloss.RainXpd
LinkBudget = _polloss.LinkBudget

# The path's parameters, beside the pair calls' (their type errors name the
# first words of each).
_PARAMETERS.update({
    "b_field_t": ("geomagnetic flux density along the up-link in T (signed: from the\n"
                  "    Earth station towards the satellite)"),
    "tec": "slant total electron content in el/m^2 (>= 0; 1 TECU is 1e16)",
    "frequency_hz": "frequency in Hz (> 0)",
    "direction": "'up' (the formula's sign) or 'down' (its negative)",
    "rotation_rad": "Faraday rotation of the wave in radians (faraday_rotation)",
    "from_rad": "one end of the rotation's range in radians",
    "to_rad": "the other end of the rotation's range in radians",
    "frequency_ghz": "frequency in GHz (4 to 55)",
    "elevation_deg": "path elevation in degrees (0 to 60)",
    "percentage": "percentage of an average year (0.001 to 1)",
    "attenuation_db": "co-polar rain attenuation in dB exceeded for that percentage (>= 0)",
    "xpd_db": "XPD in dB at from_ghz and from_tilt_deg",
    "from_ghz": "frequency in GHz of xpd_db (4 to 30)",
    "from_tilt_deg": "polarization tilt in degrees of xpd_db (45 for circular)",
    "to_ghz": "frequency in GHz to scale to (4 to 30)",
    "to_tilt_deg": "polarization tilt in degrees to scale to",
    "basis": "'circular' or 'linear': the channels' polarizations",
    "hydrometeor_xpd_db": "rain and ice XPD in dB (rain_xpd(...).xpd_db; inf: clear sky)",
    "xpds_db": "XPDs in dB of the link's parts (inf: a part without cross-polar power)",
})
# tilt_deg of rain_xpd is the wave's tilt from the horizontal, where the pair
# calls' is the angle between two major axes: its own line under rain_xpd.
_RAIN_TILT = "polarization tilt from the horizontal in degrees (45 for circular)"

_FLOAT64 = "\nThe XPDs are float64 and the same bits in every face of polloss.\n"


def _reals(*pairs: Any) -> list:
    return [_Operand(value, name, "real") for value, name in pairs]


def faraday_rotation(b_field_t: ArrayLike, tec: ArrayLike, frequency_hz: ArrayLike, *,
                     direction: str = "up", errors: str = "ignore") -> Any:
    def compute(field, content, frequency):
        return _polloss.faraday_rotation(field, content, frequency, direction=direction,
                                         errors=errors)
    return _apply(compute, _reals((b_field_t, "b_field_t"), (tec, "tec"),
                                  (frequency_hz, "frequency_hz")),
                  None, None, "faraday_rotation")


def state_loss_with_rotation(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike,
                             xmit_hand: ArrayLike, recr_ar_db: ArrayLike,
                             recr_tilt_deg: ArrayLike, recr_hand: ArrayLike,
                             rotation_rad: ArrayLike, *, errors: str = "ignore",
                             dtype: Any = None) -> Any:
    def compute(*values):
        return _polloss.state_loss_with_rotation(*values, errors=errors)
    operands = _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                               recr_tilt_deg, recr_hand)
    return _apply(compute, operands + _reals((rotation_rad, "rotation_rad")), None, dtype,
                  "state_loss_with_rotation")


def state_factor_with_rotation(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike,
                               xmit_hand: ArrayLike, recr_ar_db: ArrayLike,
                               recr_tilt_deg: ArrayLike, recr_hand: ArrayLike,
                               rotation_rad: ArrayLike, *, errors: str = "ignore",
                               dtype: Any = None) -> Any:
    def compute(*values):
        return _polloss.state_factor_with_rotation(*values, errors=errors)
    operands = _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                               recr_tilt_deg, recr_hand)
    return _apply(compute, operands + _reals((rotation_rad, "rotation_rad")), None, dtype,
                  "state_factor_with_rotation")


def loss_range_over_rotation(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike,
                             xmit_hand: ArrayLike, recr_ar_db: ArrayLike,
                             recr_tilt_deg: ArrayLike, recr_hand: ArrayLike,
                             from_rad: ArrayLike, to_rad: ArrayLike, *, errors: str = "ignore",
                             dtype: Any = None) -> LossRange:
    def compute(*values):
        return _polloss.loss_range_over_rotation(*values, errors=errors)
    operands = _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                               recr_tilt_deg, recr_hand)
    return _apply(compute, operands + _reals((from_rad, "from_rad"), (to_rad, "to_rad")),
                  LossRange, dtype, "loss_range_over_rotation")


def rain_xpd(frequency_ghz: ArrayLike, elevation_deg: ArrayLike, tilt_deg: ArrayLike,
             percentage: ArrayLike, attenuation_db: ArrayLike, *,
             errors: str = "ignore") -> RainXpd:
    def compute(*values):
        return _polloss.rain_xpd(*values, errors=errors)
    if not (_is_from(tilt_deg, "pandas") or _is_from(tilt_deg, "xarray")):
        # Its own words in the TypeError: the pair calls' tilt_deg is another angle.
        tilt_deg = _real(tilt_deg, "tilt_deg", "degrees from the horizontal")
    return _apply(compute, _reals((frequency_ghz, "frequency_ghz"),
                                  (elevation_deg, "elevation_deg"), (tilt_deg, "tilt_deg"),
                                  (percentage, "percentage"), (attenuation_db, "attenuation_db")),
                  RainXpd, None, "rain_xpd")


def scaled_rain_xpd(xpd_db: ArrayLike, from_ghz: ArrayLike, from_tilt_deg: ArrayLike,
                    to_ghz: ArrayLike, to_tilt_deg: ArrayLike, *, errors: str = "ignore") -> Any:
    def compute(*values):
        return _polloss.scaled_rain_xpd(*values, errors=errors)
    return _apply(compute, _reals((xpd_db, "xpd_db"), (from_ghz, "from_ghz"),
                                  (from_tilt_deg, "from_tilt_deg"), (to_ghz, "to_ghz"),
                                  (to_tilt_deg, "to_tilt_deg")),
                  None, None, "scaled_rain_xpd")


def antenna_xpd(axial_ratio_db: ArrayLike, *, basis: str = "circular") -> Any:
    def compute(ratio):
        return _polloss.antenna_xpd(ratio, basis=basis)
    return _apply(compute, _reals((axial_ratio_db, "axial_ratio_db")), None, None,
                  "antenna_xpd")


def faraday_xpd(axial_ratio_db: ArrayLike, rotation_rad: ArrayLike) -> Any:
    return _apply(_polloss.faraday_xpd, _reals((axial_ratio_db, "axial_ratio_db"),
                                               (rotation_rad, "rotation_rad")),
                  None, None, "faraday_xpd")


def worst_case_xpd(*xpds_db: ArrayLike) -> Any:
    return _apply(_polloss.worst_case_xpd, _reals(*((x, "xpds_db") for x in xpds_db)), None,
                  None, "worst_case_xpd")


def random_phase_xpd(*xpds_db: ArrayLike) -> Any:
    return _apply(_polloss.random_phase_xpd, _reals(*((x, "xpds_db") for x in xpds_db)), None,
                  None, "random_phase_xpd")


def link_budget(xmit_ar_db: ArrayLike, xmit_tilt_deg: ArrayLike, xmit_hand: ArrayLike,
                recr_ar_db: ArrayLike, recr_tilt_deg: ArrayLike, recr_hand: ArrayLike, *,
                basis: str = "circular", rotation_rad: ArrayLike = 0.0,
                hydrometeor_xpd_db: ArrayLike = np.inf, errors: str = "ignore",
                dtype: Any = None) -> LinkBudget:
    def compute(*values):
        return _polloss.link_budget(*values[:6], basis=basis, rotation_rad=values[6],
                                    hydrometeor_xpd_db=values[7], errors=errors)
    operands = _state_operands(xmit_ar_db, xmit_tilt_deg, xmit_hand, recr_ar_db,
                               recr_tilt_deg, recr_hand)
    operands += _reals((rotation_rad, "rotation_rad"),
                       (hydrometeor_xpd_db, "hydrometeor_xpd_db"))
    return _apply(compute, operands, LinkBudget, dtype, "link_budget")


_FLOAT32_NOTE = ('The results are polloss\'s float32 bits ("exact": see help(polloss)), not\n'
                 "more accurate than float64.\n")


def _document_path(function, results: str) -> None:
    """The pair calls' documentation, with the path's own words where theirs
    differ: the path's errors, rain_xpd's tilt, float64 XPDs."""
    _document(function, getattr(_polloss, function.__name__))
    text = function.__doc__.replace(
        f"errors: {_PARAMETERS['errors']}",
        "errors: 'ignore' (nan where the method does not apply) or 'raise' (ValueError)")
    if function is rain_xpd:
        text = text.replace(f"tilt_deg: {_PARAMETERS['tilt_deg']}", f"tilt_deg: {_RAIN_TILT}")
    if results == "float64":
        text = text.replace(_FLOAT32_NOTE, _FLOAT64)
    elif results == "both":
        text += _FLOAT64
    function.__doc__ = text
    function.__module__ = "polloss"


for _function in (state_loss_with_rotation, state_factor_with_rotation,
                  loss_range_over_rotation):
    _document_path(_function, "float32")
_document_path(link_budget, "both")
for _function in (faraday_rotation, rain_xpd, scaled_rain_xpd, antenna_xpd, faraday_xpd,
                  worst_case_xpd, random_phase_xpd):
    _document_path(_function, "float64")
del _function
