# Types of the extension module under the package (python/polloss_module.cpp).
# The package's own functions (polloss/__init__.py) carry their annotations.
from typing import Any, List, NamedTuple, Tuple

import numpy as np

__version__: str

class LossBounds(NamedTuple):
    min_loss_db: Any
    max_loss_db: Any

class LossBoundsWithNull(NamedTuple):
    min_loss_db: Any
    max_loss_db: Any
    cross_polar_null: Any

class LossFactors(NamedTuple):
    factor_plus: Any
    factor_minus: Any

class StateLoss(NamedTuple):
    loss_db: Any
    cross_polar_null: Any

class State(NamedTuple):
    axial_ratio_db: Any
    tilt_deg: Any
    hand: Any

def loss_bounds(xmit_db: Any, recr_db: Any, same_sense: Any, *, errors: str = ...,
                with_null: bool = ...) -> Any: ...
def loss_factors(xmit_db: Any, recr_db: Any, same_sense: Any) -> LossFactors: ...
def cross_polar_null(xmit_db: Any, recr_db: Any, same_sense: Any) -> Any: ...
def loss_at_tilt(xmit_db: Any, recr_db: Any, same_sense: Any, tilt_deg: Any, *,
                 errors: str = ...) -> Any: ...
def factor_at_tilt(xmit_db: Any, recr_db: Any, same_sense: Any, tilt_deg: Any) -> Any: ...
def mean_loss(xmit_db: Any, recr_db: Any, same_sense: Any, *, errors: str = ...) -> Any: ...
def mean_factor(xmit_db: Any, recr_db: Any, same_sense: Any) -> Any: ...
def loss_quantile(xmit_db: Any, recr_db: Any, same_sense: Any, q: Any, *,
                  errors: str = ...) -> Any: ...
def factor_quantile(xmit_db: Any, recr_db: Any, same_sense: Any, q: Any) -> Any: ...
def median_loss(xmit_db: Any, recr_db: Any, same_sense: Any, *, errors: str = ...) -> Any: ...
def probability_worse(xmit_db: Any, recr_db: Any, same_sense: Any, level_db: Any, *,
                      errors: str = ...) -> Any: ...
def state_loss(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any, recr_ar_db: Any,
               recr_tilt_deg: Any, recr_hand: Any, *, recr_frame: str = ..., errors: str = ...,
               with_null: bool = ...) -> Any: ...
def state_factor(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any, recr_ar_db: Any,
                 recr_tilt_deg: Any, recr_hand: Any, *, recr_frame: str = ...) -> Any: ...
def jones_of_state(axial_ratio_db: Any, tilt_deg: Any, hand: Any, *,
                   handedness: str = ...) -> np.ndarray: ...
def stokes_of_state(axial_ratio_db: Any, tilt_deg: Any, hand: Any) -> np.ndarray: ...
def stokes_of_jones(jones: Any, *, handedness: str = ...) -> np.ndarray: ...
def state_of_jones(jones: Any, *, handedness: str = ...) -> State: ...
def state_of_stokes(stokes: Any) -> State: ...

# The path (python/path_module.cpp).
class LossRange(NamedTuple):
    worse_loss_db: Any
    better_loss_db: Any

class RainXpd(NamedTuple):
    cf_db: Any
    ca_db: Any
    ctau_db: Any
    ctheta_db: Any
    csigma_db: Any
    xpd_rain_db: Any
    cice_db: Any
    scaling_db: Any
    xpd_db: Any

class LinkBudget(NamedTuple):
    copolar_factor: Any
    copolar_loss_db: Any
    xmit_xpd_db: Any
    recr_xpd_db: Any
    faraday_xpd_db: Any
    hydrometeor_xpd_db: Any
    worst_case_xpd_db: Any
    random_phase_xpd_db: Any

def faraday_rotation(b_field_t: Any, tec: Any, frequency_hz: Any, *, direction: str = ...,
                     errors: str = ...) -> Any: ...
def state_loss_with_rotation(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any,
                             recr_ar_db: Any, recr_tilt_deg: Any, recr_hand: Any,
                             rotation_rad: Any, *, errors: str = ...) -> Any: ...
def state_factor_with_rotation(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any,
                               recr_ar_db: Any, recr_tilt_deg: Any, recr_hand: Any,
                               rotation_rad: Any, *, errors: str = ...) -> Any: ...
def loss_range_over_rotation(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any,
                             recr_ar_db: Any, recr_tilt_deg: Any, recr_hand: Any, from_rad: Any,
                             to_rad: Any, *, errors: str = ...) -> LossRange: ...
def rain_xpd(frequency_ghz: Any, elevation_deg: Any, tilt_deg: Any, percentage: Any,
             attenuation_db: Any, *, errors: str = ...) -> RainXpd: ...
def scaled_rain_xpd(xpd_db: Any, from_ghz: Any, from_tilt_deg: Any, to_ghz: Any,
                    to_tilt_deg: Any, *, errors: str = ...) -> Any: ...
def antenna_xpd(axial_ratio_db: Any, *, basis: str = ...) -> Any: ...
def faraday_xpd(axial_ratio_db: Any, rotation_rad: Any) -> Any: ...
def worst_case_xpd(*xpds_db: Any) -> Any: ...
def random_phase_xpd(*xpds_db: Any) -> Any: ...
def link_budget(xmit_ar_db: Any, xmit_tilt_deg: Any, xmit_hand: Any, recr_ar_db: Any,
                recr_tilt_deg: Any, recr_hand: Any, *, basis: str = ..., rotation_rad: Any = ...,
                hydrometeor_xpd_db: Any = ..., errors: str = ...) -> LinkBudget: ...
def _hand_codes(words: Any, name: str) -> np.ndarray: ...
def _distinct_words(words: Any, name: str) -> Tuple[List[Any], np.ndarray]: ...
