"""The package's layer over the path's calls: real signatures with every
parameter documented, TypeErrors naming Python types, pandas Series and
xarray DataArrays in and out, float64 widening of the float32 figures. Every
result is compared by its bits with the extension's own."""
import inspect
import pathlib

import numpy as np
import pandas as pd
import pytest

import polloss
from polloss import _polloss

INF = float("inf")
STATES = (3.0, 10.0, "R", 1.0, 0.0, "L")

# Each path call with arguments of every kind it takes, and its signature.
CALLS = {
    "faraday_rotation": ((5e-5, 1e17, 1.6e9), {"direction": "down"},
                         ["b_field_t", "tec", "frequency_hz", "direction", "errors"]),
    "state_loss_with_rotation": (STATES + (0.3,), {},
                                 ["xmit_ar_db", "xmit_tilt_deg", "xmit_hand", "recr_ar_db",
                                  "recr_tilt_deg", "recr_hand", "rotation_rad", "errors",
                                  "dtype"]),
    "state_factor_with_rotation": (STATES + (0.3,), {},
                                   ["xmit_ar_db", "xmit_tilt_deg", "xmit_hand", "recr_ar_db",
                                    "recr_tilt_deg", "recr_hand", "rotation_rad", "errors",
                                    "dtype"]),
    "loss_range_over_rotation": (STATES + (0.1, 0.9), {},
                                 ["xmit_ar_db", "xmit_tilt_deg", "xmit_hand", "recr_ar_db",
                                  "recr_tilt_deg", "recr_hand", "from_rad", "to_rad", "errors",
                                  "dtype"]),
    "rain_xpd": ((14.25, 30.0, 45.0, 0.01, 5.0), {},
                 ["frequency_ghz", "elevation_deg", "tilt_deg", "percentage", "attenuation_db",
                  "errors"]),
    "scaled_rain_xpd": ((30.0, 6.0, 45.0, 5.0, 45.0), {},
                        ["xpd_db", "from_ghz", "from_tilt_deg", "to_ghz", "to_tilt_deg",
                         "errors"]),
    "antenna_xpd": ((3.0,), {"basis": "linear"}, ["axial_ratio_db", "basis"]),
    "faraday_xpd": ((INF, 0.5), {}, ["axial_ratio_db", "rotation_rad"]),
    "worst_case_xpd": ((20.0, 30.0, 25.0), {}, ["xpds_db"]),
    "random_phase_xpd": ((20.0, 30.0, 25.0), {}, ["xpds_db"]),
    "link_budget": (STATES, {"basis": "linear", "rotation_rad": 0.2, "hydrometeor_xpd_db": 28.0},
                    ["xmit_ar_db", "xmit_tilt_deg", "xmit_hand", "recr_ar_db", "recr_tilt_deg",
                     "recr_hand", "basis", "rotation_rad", "hydrometeor_xpd_db", "errors",
                     "dtype"]),
}


def same_bits(a, b):
    a = tuple(a) if isinstance(a, tuple) else (a,)
    b = tuple(b) if isinstance(b, tuple) else (b,)
    assert len(a) == len(b)
    for x, y in zip(a, b):
        x, y = np.asarray(x), np.asarray(y)
        assert x.dtype == y.dtype and x.shape == y.shape, (x, y)
        assert x.tobytes() == y.tobytes(), (x, y)


@pytest.mark.parametrize("name", sorted(CALLS))
def test_each_path_call_has_its_signature_documented_and_the_extensions_bits(name):
    args, keywords, parameters = CALLS[name]
    function = getattr(polloss, name)
    assert not inspect.isbuiltin(function) and function.__module__ == "polloss"
    assert list(inspect.signature(function).parameters) == parameters
    for parameter in parameters:
        assert f"\n{parameter}: " in function.__doc__, parameter
    # The extension's own text (and example, where it has one) above the parameters,
    # without its signature line.
    body = getattr(_polloss, name).__doc__.split("\n\n", 2)[-1].rstrip()
    assert function.__doc__.startswith(body + "\n\nParameters\n----------\n")
    assert "'warn'" not in function.__doc__  # the path's errors are 'ignore' or 'raise'
    same_bits(function(*args, **keywords), getattr(_polloss, name)(*args, **keywords))
    assert name in polloss.__all__


def test_the_rain_tilt_and_the_float64_results_are_described_as_they_are():
    assert ("\ntilt_deg: polarization tilt from the horizontal in degrees (45 for circular)"
            in polloss.rain_xpd.__doc__)
    assert "float32" not in polloss.rain_xpd.__doc__.split("Parameters")[1]
    assert "The XPDs are float64" in polloss.link_budget.__doc__
    assert "float32 bits" in polloss.state_loss_with_rotation.__doc__


@pytest.mark.parametrize("call, message", [
    (lambda: polloss.rain_xpd("14", 30, 45, 0.01, 5), "frequency_ghz must be real numbers .*, not str$"),
    (lambda: polloss.rain_xpd(14.25, 30, "45", 0.01, 5),
     r"tilt_deg must be real numbers \(degrees from the horizontal\), not str$"),
    (lambda: polloss.rain_xpd(14.25, 30, 45, [0.01, None], 5), "percentage .*, not NoneType$"),
    (lambda: polloss.faraday_rotation(5e-5, 1e17 + 0j, 1e9), "tec must be real numbers .*, not complex$"),
    (lambda: polloss.worst_case_xpd(20, b"30"), "xpds_db must be real numbers .*, not bytes$"),
    (lambda: polloss.faraday_xpd(None, 1), "axial_ratio_db .*, not NoneType$"),
    (lambda: polloss.link_budget(*STATES, rotation_rad="0.1"), "rotation_rad .*, not str$"),
    (lambda: polloss.link_budget(3, 10, 1, 1, 0, "L"), "xmit_hand must be hand words .*, not int$"),
    (lambda: polloss.loss_range_over_rotation(*STATES, [0.1], [True, "x"]), "to_rad .*, not str$"),
])
def test_arguments_of_the_wrong_type_are_named_with_their_python_type(call, message):
    with pytest.raises(TypeError, match=message):
        call()


def test_float32_figures_widen_to_float64_on_request():
    rotation = np.linspace(-3, 3, 61)
    narrow = polloss.state_loss_with_rotation(*STATES, rotation)
    wide = polloss.state_loss_with_rotation(*STATES, rotation, dtype=np.float64)
    assert narrow.dtype == np.float32 and wide.dtype == np.float64
    same_bits(wide.astype(np.float32), narrow)
    budget = polloss.link_budget(*STATES, rotation_rad=rotation, dtype="float64")
    plain = _polloss.link_budget(*STATES, rotation_rad=rotation)
    assert budget.copolar_loss_db.dtype == np.float64
    same_bits(budget.copolar_loss_db.astype(np.float32), plain.copolar_loss_db)
    same_bits(budget.worst_case_xpd_db, plain.worst_case_xpd_db)  # float64 already: unchanged
    span = polloss.loss_range_over_rotation(*STATES, 0.0, rotation, dtype=np.float64)
    assert span.worse_loss_db.dtype == np.float64
    with pytest.raises(ValueError, match="dtype must be float32 or float64, not int16"):
        polloss.state_factor_with_rotation(*STATES, 0.1, dtype=np.int16)


def test_series_give_series_on_their_index_and_na_gives_nan():
    index = pd.Index(["a", "b", "c", "d"], name="link")
    frequency = pd.Series([14.25, 20.0, None, 29.0], index=index, dtype="Float64")
    attenuation = pd.Series([5.0, 2.0, 3.0, 8.0], index=index)
    rain = polloss.rain_xpd(frequency, 30, 45, 0.01, attenuation)
    assert isinstance(rain.xpd_db, pd.Series) and rain.xpd_db.index.equals(index)
    assert rain.xpd_db.name == "xpd_db" and rain.cf_db.name == "cf_db"
    expected = _polloss.rain_xpd([14.25, 20.0, 29.0], 30, 45, 0.01, [5.0, 2.0, 8.0])
    same_bits(rain.xpd_db.to_numpy()[[0, 1, 3]], expected.xpd_db)
    assert np.isnan(rain.xpd_db.iloc[2])

    hands = pd.Series(["R", "L", None])
    rotation = pd.Series([0.0, 0.5, 1.0])
    loss = polloss.state_loss_with_rotation(3, 10, hands, 1, 0, "L", rotation)
    assert isinstance(loss, pd.Series) and loss.dtype == np.float32
    same_bits(loss.to_numpy()[:2], _polloss.state_loss_with_rotation(3, 10, ["R", "L"], 1, 0, "L",
                                                                      [0.0, 0.5]))
    assert np.isnan(loss.iloc[2])

    xpds = polloss.worst_case_xpd(pd.Series([20.0, 25.0]), 30)
    assert isinstance(xpds, pd.Series) and xpds.name == "worst_case_xpd"
    same_bits(xpds.to_numpy(), _polloss.worst_case_xpd([20.0, 25.0], 30))
    with pytest.raises(ValueError, match="indexes differ"):
        polloss.random_phase_xpd(pd.Series([20.0]), pd.Series([30.0], index=[7]))


def test_data_arrays_give_data_arrays_with_their_coordinates():
    xarray = pytest.importorskip("xarray")
    frequency = xarray.DataArray([1.2e9, 1.6e9, 12e9], dims="f", coords={"f": [1.2, 1.6, 12]})
    content = xarray.DataArray([1e17, 3e17], dims="tec")
    rotation = polloss.faraday_rotation(5e-5, content, frequency)
    assert rotation.dims == ("tec", "f") and rotation.coords["f"].values.tolist() == [1.2, 1.6, 12]
    same_bits(rotation.values, _polloss.faraday_rotation(5e-5, content.values[:, None],
                                                         frequency.values))
    budget = polloss.link_budget(3, 0, "R", 1, 0, "R", rotation_rad=rotation,
                                 hydrometeor_xpd_db=xarray.DataArray([25.0, 30.0], dims="rain"))
    assert budget.worst_case_xpd_db.dims == ("tec", "f", "rain")
    same_bits(budget.worst_case_xpd_db.values,
              _polloss.link_budget(3, 0, "R", 1, 0, "R", rotation_rad=rotation.values[..., None],
                                   hydrometeor_xpd_db=[25.0, 30.0]).worst_case_xpd_db)


def test_errors_and_keywords_reach_the_extension():
    with pytest.raises(ValueError, match=r"rain_xpd at index \(1,\): the elevation"):
        polloss.rain_xpd(20, [30, 70], 45, 0.01, 2, errors="raise")
    with pytest.raises(ValueError, match="direction must be 'up' or 'down'"):
        polloss.faraday_rotation(5e-5, 1e17, 1e9, direction="sideways")
    with pytest.raises(ValueError, match="basis must be 'circular' or 'linear'"):
        polloss.link_budget(*STATES, basis="elliptic")
    with pytest.raises(TypeError):
        polloss.rain_xpd(14.25, 30, 45, 0.01)  # a missing argument, as Python says it


def test_the_stubs_type_the_path_calls_and_their_results():
    stub = (pathlib.Path(polloss.__file__).parent / "_polloss.pyi").read_text()
    for name in CALLS:
        assert f"def {name}(" in stub, name
    for result in ("LossRange", "RainXpd", "LinkBudget"):
        assert f"class {result}(NamedTuple):" in stub
        assert getattr(polloss, result) is getattr(_polloss, result)
        fields = getattr(polloss, result)._fields
        block = stub[stub.index(f"class {result}(NamedTuple):"):].split("\n\n")[0]
        assert [line.split(":")[0].strip() for line in block.splitlines()[1:]] == list(fields)
