"""The module's path functions: the rain validation rows, the Faraday figures
and their up/down-link sign, broadcasting over arrays of f, theta, tau, p,
A_p, TEC and B, faults as nan or raised, and the same bits as the C library
called through ctypes (POLLOSS_LIBRARY names libpolloss.so)."""
import ctypes
import math
import os
import pathlib
import re
import subprocess

import numpy as np
import pytest

import polloss

INF = float("inf")

# p %, f GHz, theta, tau, A_p dB -> XPD dB, as ITU-R publishes them.
VALIDATION_ROWS = [
    (1, 14.25, 31.07699124, 0, 0.49531707, 49.47769944),
    (0.01, 14.25, 46.35969261, 0, 5.9418061, 37.62918681),
    (0.001, 14.25, 40.232036, 0, 17.67155766, 28.48105305),
    (0.01, 29, 40.232036, 0, 28.74272193, 27.86087309),
    (1, 14.25, 22.27833468, 0, 1.70690128, 38.65072988),
    (0.01, 29, 20.14335809, 90, 35.97037673, 22.35629352),
]

RAIN_TERMS = ["cf_db", "ca_db", "ctau_db", "ctheta_db", "csigma_db", "xpd_rain_db",
              "cice_db", "scaling_db", "xpd_db"]


class State(ctypes.Structure):
    _fields_ = [("axial_ratio_db", ctypes.c_float), ("tilt_deg", ctypes.c_float),
                ("hand", ctypes.c_int)]


class RainPath(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in
                ("frequency_ghz", "elevation_deg", "tilt_deg", "percentage", "attenuation_db")]


class RainTerms(ctypes.Structure):
    _fields_ = [(name, ctypes.c_double) for name in RAIN_TERMS]


class LinkBudget(ctypes.Structure):
    _fields_ = [("copolar_factor", ctypes.c_float), ("copolar_loss_db", ctypes.c_float)] + [
        (name, ctypes.c_double) for name in
        ("xmit_xpd_db", "recr_xpd_db", "faraday_xpd_db", "hydrometeor_xpd_db",
         "worst_case_xpd_db", "random_phase_xpd_db")]


HANDS = {"R": 1, "L": 2, "linear": 0}


@pytest.fixture(scope="module")
def library():
    path = os.environ.get("POLLOSS_LIBRARY")
    assert path, "POLLOSS_LIBRARY must name libpolloss.so"
    lib = ctypes.CDLL(path)
    double_out = ctypes.POINTER(ctypes.c_double)
    float_out = ctypes.POINTER(ctypes.c_float)
    lib.polloss_faraday_rotation.argtypes = [ctypes.c_double] * 3 + [ctypes.c_int, double_out]
    lib.polloss_rain_xpd.argtypes = [RainPath, ctypes.POINTER(RainTerms)]
    lib.polloss_state_loss_with_rotation.argtypes = [State, State, ctypes.c_double, float_out]
    lib.polloss_link_polarization.argtypes = [State, State, ctypes.c_int, ctypes.c_double,
                                              ctypes.c_double, ctypes.POINTER(LinkBudget)]
    return lib


def float_bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def double_bits(values):
    return np.asarray(values, dtype=np.float64).view(np.uint64)


def test_rain_reproduces_the_validation_rows_in_one_broadcast_call():
    p, f, theta, tau, a, xpd = (np.array(column) for column in zip(*VALIDATION_ROWS))
    result = polloss.rain_xpd(f, theta, tau, p, a)
    assert result._fields == tuple(RAIN_TERMS)
    assert result.xpd_db.dtype == np.float64 and result.xpd_db.shape == (6,)
    np.testing.assert_allclose(result.xpd_db, xpd, rtol=1e-4)
    np.testing.assert_allclose(result.xpd_db, result.xpd_rain_db - result.cice_db, atol=1e-12)


def test_rain_broadcasts_and_scales_below_6_ghz():
    result = polloss.rain_xpd(np.array([[5.0], [6.0]]), 30, 45, [0.01, 0.1, 1], 2)
    assert result.xpd_db.shape == (2, 3)
    # 5 GHz: the 6 GHz result raised by 20 log 1.2.
    np.testing.assert_allclose(result.xpd_db[0] - result.xpd_db[1], 20 * math.log10(1.2),
                               atol=1e-12)
    np.testing.assert_allclose(result.scaling_db[0], -20 * math.log10(1.2), atol=1e-12)
    assert (result.scaling_db[1] == 0).all()
    assert np.isscalar(polloss.rain_xpd(20, 30, 45, 0.01, 2).xpd_db)


@pytest.mark.parametrize("args, message", [
    ((60, 30, 45, 0.01, 2), "frequency"),
    ((20, 65, 45, 0.01, 2), "elevation"),
    ((20, 30, INF, 0.01, 2), "tilt"),
    ((20, 30, 45, 5, 2), "percentage"),
    ((20, 30, 45, 0.01, -1), "attenuation"),
])
def test_rain_faults_are_nan_or_raised(args, message):
    result = polloss.rain_xpd(*args)
    assert all(math.isnan(getattr(result, name)) for name in RAIN_TERMS)
    with pytest.raises(ValueError, match=message):
        polloss.rain_xpd(*args, errors="raise")


def test_rain_fault_raised_names_the_first_faulty_element():
    with pytest.raises(ValueError, match=r"rain_xpd at index \(1,\): the elevation"):
        polloss.rain_xpd(20, [30, 70, 80], 45, 0.01, 2, errors="raise")
    clear = polloss.rain_xpd(20, 30, 45, 0.01, 0)
    assert clear.xpd_db == INF and clear.ca_db == -INF


def test_faraday_figures_scaling_and_sign():
    assert polloss.faraday_rotation(6.283e-5, 3e18, 1.6e9) == pytest.approx(1.74, abs=0.005)
    field = math.radians(108) / 2.36e4  # 108 degrees at 1 GHz for 1e18 el/m^2
    turns = np.degrees(polloss.faraday_rotation(field, 1e18, [1e8, 1e9, 1e10]))
    np.testing.assert_allclose(turns, [30 * 360, 108, 1.08], rtol=1e-12)
    up = polloss.faraday_rotation([-5e-5, 5e-5], 1e17, 1e9)
    down = polloss.faraday_rotation([-5e-5, 5e-5], 1e17, 1e9, direction="down")
    assert (double_bits(down) == double_bits(-up)).all()
    assert up[1] > 0
    assert math.isnan(polloss.faraday_rotation(5e-5, -1, 1e9))
    with pytest.raises(ValueError, match="electron content"):
        polloss.faraday_rotation(5e-5, [1e17, -1], 1e9, errors="raise")
    with pytest.raises(ValueError, match="direction"):
        polloss.faraday_rotation(5e-5, 1e17, 1e9, direction="sideways")


def test_a_circular_wave_is_unchanged_by_the_rotation():
    rotation = np.linspace(-20, 20, 41)
    loss = polloss.state_loss_with_rotation(0, 0, "RHCP", INF, 30, "linear", rotation)
    assert loss.dtype == np.float32
    np.testing.assert_allclose(loss, polloss.state_loss(0, 0, "RHCP", INF, 30, "linear"),
                               atol=1e-6)
    linear = polloss.state_loss_with_rotation(INF, 0, "linear", INF, 0, "linear", rotation)
    assert np.ptp(linear) > 20  # a linear one is turned towards its nulls


def test_no_rotation_is_state_loss_bit_for_bit():
    tilt = np.arange(-180, 181, 7.5)
    with_rotation = polloss.state_loss_with_rotation(10, tilt, "R", 3, 20, "R", 0.0)
    plain = polloss.state_loss(10, tilt, "R", 3, 20, "R")
    assert (float_bits(with_rotation) == float_bits(plain)).all()


def test_loss_range_over_an_uncertain_electron_content():
    low = polloss.faraday_rotation(5e-5, 0.9e17, 1.5e9)
    high = polloss.faraday_rotation(5e-5, 1.1e17, 1.5e9)
    rng = polloss.loss_range_over_rotation(INF, 0, "linear", INF, 0, "linear", low, high)
    at = polloss.state_loss_with_rotation(INF, 0, "linear", INF, 0, "linear",
                                          np.linspace(low, high, 201))
    assert rng.worse_loss_db <= at.min() and rng.better_loss_db >= at.max()
    assert rng.worse_loss_db == pytest.approx(at.min(), abs=1e-4)
    whole = polloss.loss_range_over_rotation(3, 0, "R", 3, 0, "L", 0, 4)
    bounds = polloss.loss_bounds(3, 3, False)
    assert whole == (bounds.max_loss_db, bounds.min_loss_db)


def test_antenna_faraday_and_combined_xpds():
    np.testing.assert_allclose(polloss.antenna_xpd([3, 0.5]), [15.34021, 30.81988], atol=5e-6)
    assert polloss.antenna_xpd(0) == INF and polloss.antenna_xpd(INF) == 0
    assert polloss.antenna_xpd(3, basis="linear") == 3
    assert polloss.faraday_xpd(0, 1.0) == INF
    assert polloss.faraday_xpd(INF, math.pi / 6) == pytest.approx(-20 * math.log10(math.tan(math.pi / 6)))
    # Hand-worked: fields 0.1 + 0.0316 add, powers 0.01 + 0.001 add.
    assert polloss.worst_case_xpd(20, 30) == pytest.approx(17.61338, abs=5e-6)
    assert polloss.random_phase_xpd(20, 30) == pytest.approx(19.58607, abs=5e-6)
    np.testing.assert_allclose(polloss.worst_case_xpd([30, 15], [30, 15], [INF, 15]),
                               [30 - 20 * math.log10(2), 15 - 20 * math.log10(3)])
    assert math.isnan(polloss.random_phase_xpd(20, float("nan")))
    with pytest.raises(ValueError, match="basis"):
        polloss.antenna_xpd(3, basis="elliptic")


def test_link_budget_from_the_path():
    rain = polloss.rain_xpd(14.25, 46.35969261, 45, 0.01, 5.9418061).xpd_db
    rotation = polloss.faraday_rotation(5e-5, 1e17, 14.25e9)
    budget = polloss.link_budget([0.5, 1, 2], 0, "R", 1, 0, "R", basis="circular",
                                 rotation_rad=rotation, hydrometeor_xpd_db=rain)
    assert budget.worst_case_xpd_db.shape == (3,)
    assert (budget.worst_case_xpd_db < budget.random_phase_xpd_db).all()
    assert (budget.random_phase_xpd_db < rain).all()
    assert (budget.faraday_xpd_db == INF).all()
    assert budget.copolar_loss_db.dtype == np.float32
    with pytest.raises(ValueError, match="a finite axial ratio needs a hand"):
        polloss.link_budget(1, 0, "linear", 1, 0, "R", errors="raise")
    with pytest.raises(ValueError, match="names no hand"):
        polloss.link_budget(1, 0, "up", 1, 0, "R")
    with pytest.raises(TypeError, match="xmit_ar_db must be real numbers"):
        polloss.link_budget("x", 0, "R", 1, 0, "R")


def test_path_functions_give_the_c_librarys_bits(library):
    """The cross-face check: the same inputs through ctypes and the module."""
    rows = np.array(VALIDATION_ROWS + [(0.1, 5, 10, 45, 1, 0), (0.5, 40, 55, 30, 12, 0)])
    result = polloss.rain_xpd(rows[:, 1], rows[:, 2], rows[:, 3], rows[:, 0], rows[:, 4])
    for i, row in enumerate(rows):
        terms = RainTerms()
        path = RainPath(row[1], row[2], row[3], row[0], row[4])
        assert library.polloss_rain_xpd(path, ctypes.byref(terms)) == 0
        for name in RAIN_TERMS:
            assert double_bits(getattr(terms, name)) == double_bits(getattr(result, name)[i])

    fields = np.array([-6.283e-5, 3e-5, 5e-5])
    frequencies = np.array([1e8, 1.6e9, 1.2e10])
    for direction, code in (("up", 0), ("down", 1)):
        module = polloss.faraday_rotation(fields[:, None], 3e18, frequencies, direction=direction)
        for i, field in enumerate(fields):
            for j, frequency in enumerate(frequencies):
                value = ctypes.c_double()
                assert library.polloss_faraday_rotation(field, 3e18, frequency, code,
                                                        ctypes.byref(value)) == 0
                assert double_bits(value.value) == double_bits(module[i, j])

    states = [(INF, 0, "linear"), (3, 20, "R"), (0.5, -35, "L"), (0, 0, "R")]
    rotations = [0.0, 0.3, -1.7, 25.0]
    for xmit in states:
        for recr in states:
            loss = polloss.state_loss_with_rotation(*xmit, *recr, rotations)
            budget = polloss.link_budget(*xmit, *recr, basis="linear", rotation_rad=rotations,
                                         hydrometeor_xpd_db=25)
            for k, rotation in enumerate(rotations):
                c_xmit = State(xmit[0], xmit[1], HANDS[xmit[2]])
                c_recr = State(recr[0], recr[1], HANDS[recr[2]])
                value = ctypes.c_float()
                library.polloss_state_loss_with_rotation(c_xmit, c_recr, rotation,
                                                         ctypes.byref(value))
                assert float_bits(value.value) == float_bits(loss[k])
                c_budget = LinkBudget()
                library.polloss_link_polarization(c_xmit, c_recr, 1, rotation, 25.0,
                                                  ctypes.byref(c_budget))
                assert float_bits(c_budget.copolar_loss_db) == float_bits(
                    budget.copolar_loss_db[k])
                for name in ("xmit_xpd_db", "faraday_xpd_db", "worst_case_xpd_db",
                             "random_phase_xpd_db"):
                    assert double_bits(getattr(c_budget, name)) == double_bits(
                        getattr(budget, name)[k])


def test_the_librarys_documented_path_example_prints_what_it_says(tmp_path):
    """docs/library.md's path program, built against the library and run."""
    root = pathlib.Path(__file__).resolve().parents[2]
    doc = (root / "docs/library.md").read_text()
    section = doc[doc.index("## The path between the antennas"):]
    start = section.index("    #include <math.h>\n    #include <polloss/polloss.h>")
    block = section[start:section.index("\n    }\n", start) + 6]
    source = "\n".join(line[4:] for line in block.splitlines())
    printed = re.search(r"/\* prints (.*) \*/", source).group(1)
    (tmp_path / "example.c").write_text(source + "\n")
    folder = pathlib.Path(os.environ["POLLOSS_LIBRARY"]).parent
    subprocess.run(["cc", "-std=c99", "-Wall", "-Werror", "-I",
                    str(root / "api/include"), str(tmp_path / "example.c"), "-o",
                    str(tmp_path / "example"), os.environ["POLLOSS_LIBRARY"], "-lm",
                    f"-Wl,-rpath,{folder}"], check=True)
    run = subprocess.run([str(tmp_path / "example")], capture_output=True, text=True, check=True)
    assert run.stdout == printed + "\n"
