"""The module's polarization states, vectors, null flag, distribution and
physical limits: the issue's test vectors, hands as words, broadcasting, and
the same float bits as the C library called through ctypes (POLLOSS_LIBRARY
names libpolloss.so)."""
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


def bits(values):
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def same_floats(actual, expected):
    actual = np.asarray(actual, dtype=np.float32)
    expected = np.asarray(expected, dtype=np.float32)
    assert actual.shape == expected.shape
    both_nan = np.isnan(actual) & np.isnan(expected)
    differ = (bits(actual) != bits(expected)) & ~both_nan
    assert not differ.any(), (
        f"{differ.sum()} differ, first at {np.argwhere(differ)[0]}: "
        f"{actual[differ][0]!r} vs {expected[differ][0]!r}")


# The C library's types and the calls the cross-face tests use.
class State(ctypes.Structure):
    _fields_ = [("axial_ratio_db", ctypes.c_float), ("tilt_deg", ctypes.c_float),
                ("hand", ctypes.c_int)]


@pytest.fixture(scope="module")
def library():
    path = os.environ.get("POLLOSS_LIBRARY")
    assert path, "POLLOSS_LIBRARY must name libpolloss.so"
    lib = ctypes.CDLL(path)
    out = ctypes.POINTER(ctypes.c_float)
    lib.polloss_state_loss.argtypes = [State, State, out]
    lib.polloss_state_factor.argtypes = [State, State, out]
    lib.polloss_state_null.argtypes = [State, State, ctypes.POINTER(ctypes.c_int)]
    pair = [ctypes.c_float, ctypes.c_float, ctypes.c_int]
    lib.polloss_loss_quantile.argtypes = pair + [ctypes.c_float, out]
    lib.polloss_probability_worse.argtypes = pair + [ctypes.c_float, out]
    lib.polloss_loss_bounds.argtypes = pair + [out, out]
    lib.polloss_cross_polar_null.argtypes = pair + [ctypes.POINTER(ctypes.c_int)]
    lib.polloss_hand_of_text.argtypes = [ctypes.c_char_p, ctypes.c_size_t,
                                         ctypes.POINTER(ctypes.c_int)]
    return lib


def c_state(library, ratio, tilt, hand):
    """A state for the C library, its hand read by the library's own words."""
    word = hand.encode()
    code = ctypes.c_int(-1)
    assert library.polloss_hand_of_text(word, len(word), ctypes.byref(code)) == 0, hand
    return State(float(ratio), float(tilt), code.value)


# The issue's vectors: dB of loss to the digits given, from states.
ISSUE_VECTORS = [
    ((INF, 45, "linear"), (INF, 0, "linear"), 3.010299957),
    ((INF, 60, "linear"), (INF, 0, "linear"), 6.020599913),
    ((INF, 89, "linear"), (INF, 0, "linear"), 35.16289363),
    ((10, 0, "RHCP"), (10, 90, "R"), 4.80725379),
    ((10, 0, "right"), (10, 0, "L"), 1.743003514),
    ((INF, 0, "linear"), (3, 0, "RH"), 1.764348624),
    ((INF, 45, "linear"), (3, 0, "lhcp"), 3.010299957),
    ((INF, 90, "linear"), (3, 0, "RI"), 4.764348624),
]


@pytest.mark.parametrize("xmit, recr, exact", ISSUE_VECTORS)
def test_issue_vectors_to_their_digits_and_the_librarys_bits(library, xmit, recr, exact):
    loss = polloss.state_loss(*xmit, *recr)
    assert type(loss) is np.float32
    assert -float(loss) == pytest.approx(exact, rel=1e-6, abs=2e-6)
    expected = ctypes.c_float()
    assert library.polloss_state_loss(c_state(library, *xmit), c_state(library, *recr),
                                      ctypes.byref(expected)) == 0
    same_floats(loss, expected.value)


def test_a_jones_vector_at_45_degrees_against_a_horizontal_one():
    diagonal = polloss.state_of_jones(np.array([1, 1]) / np.sqrt(2))
    assert diagonal.axial_ratio_db == INF and diagonal.hand == "linear"
    assert diagonal.tilt_deg == pytest.approx(45, abs=1e-5)
    horizontal = polloss.state_of_jones([1, 0])
    loss = polloss.state_loss(*diagonal, *horizontal)
    assert float(loss) == pytest.approx(-3.0103, abs=5e-5)


def random_states(count, seed):
    generator = np.random.default_rng(seed)
    kind = generator.integers(0, 4, count)
    ratio = np.where(kind == 0, np.inf, np.where(kind == 1, 0.0, generator.uniform(0, 30, count)))
    tilt = generator.uniform(-400, 400, count)
    words = np.array(["RHCP", "LHCP"])[generator.integers(0, 2, count)]
    hand = np.where(kind == 0, "linear", words)
    return ratio, tilt, hand


def test_states_give_the_c_librarys_bits(library):
    """The cross-face test: the same states through ctypes and the module."""
    count = 4000
    x_ratio, x_tilt, x_hand = random_states(count, 1)
    r_ratio, r_tilt, r_hand = random_states(count, 2)
    losses = polloss.state_loss(x_ratio, x_tilt, x_hand, r_ratio, r_tilt, r_hand, with_null=True)
    factors = polloss.state_factor(x_ratio, x_tilt, x_hand, r_ratio, r_tilt, r_hand)
    c_loss = np.empty(count, np.float32)
    c_factor = np.empty(count, np.float32)
    c_null = np.empty(count, bool)
    value = ctypes.c_float()
    flag = ctypes.c_int()
    for i in range(count):
        # The module rounds its float64 arguments as polloss reads a decimal:
        # to the nearest float32, which is what ctypes passes as well.
        xmit = c_state(library, x_ratio[i], x_tilt[i], str(x_hand[i]))
        recr = c_state(library, r_ratio[i], r_tilt[i], str(r_hand[i]))
        library.polloss_state_loss(xmit, recr, ctypes.byref(value))
        c_loss[i] = value.value
        library.polloss_state_factor(xmit, recr, ctypes.byref(value))
        c_factor[i] = value.value
        library.polloss_state_null(xmit, recr, ctypes.byref(flag))
        c_null[i] = flag.value != 0
    same_floats(losses.loss_db, c_loss)
    same_floats(factors, c_factor)
    assert np.array_equal(losses.cross_polar_null, c_null)
    assert c_null.any() and not c_null.all()


def test_quantiles_and_probabilities_give_the_c_librarys_bits(library):
    generator = np.random.default_rng(9)
    xmit = np.concatenate([generator.uniform(0, 20, 300), [0, INF, INF, 0.5]])
    recr = np.concatenate([generator.uniform(0, 20, 300), [0, INF, 3, 0.5]])
    same = np.arange(xmit.size) % 2 == 0
    q = generator.uniform(0, 1, xmit.size)
    level = generator.uniform(-40, 0, xmit.size)
    quantiles = polloss.loss_quantile(xmit, recr, same, q)
    probabilities = polloss.probability_worse(xmit, recr, same, level)
    nulls = polloss.cross_polar_null(xmit, recr, same)
    value = ctypes.c_float()
    flag = ctypes.c_int()
    for i in range(xmit.size):
        arguments = (float(xmit[i]), float(recr[i]), int(same[i]))
        library.polloss_loss_quantile(*arguments, float(np.float32(q[i])), ctypes.byref(value))
        same_floats(quantiles[i], value.value)
        library.polloss_probability_worse(*arguments, float(np.float32(level[i])),
                                          ctypes.byref(value))
        same_floats(probabilities[i], value.value)
        library.polloss_cross_polar_null(*arguments, ctypes.byref(flag))
        assert nulls[i] == (flag.value != 0)


@pytest.mark.parametrize("word, code", [
    ("R", "RHCP"), ("rh", "RHCP"), ("RHCP", "RHCP"), ("ri", "RHCP"), (" Right ", "RHCP"),
    ("L", "LHCP"), ("LH", "LHCP"), ("lhcp", "LHCP"), ("LE", "LHCP"), ("left", "LHCP"),
    (b"RHCP", "RHCP"), (np.str_("L"), "LHCP"),
])
def test_hands_are_the_sweeps_words_in_any_case(word, code):
    same_floats(polloss.state_loss(3, 20, word, 6, 0, "LHCP"),
                polloss.state_loss(3, 20, code, 6, 0, "LHCP"))


def test_a_linear_hand_is_ignored_and_a_finite_ratio_needs_a_hand():
    for hand in ("linear", "LINEAR", "R", "L"):
        same_floats(polloss.state_loss(INF, 30, hand, 3, 0, "R"),
                    polloss.state_loss(INF, 30, "linear", 3, 0, "R"))
    assert np.isnan(polloss.state_loss(3, 0, "linear", 3, 0, "R"))
    with pytest.raises(ValueError, match=r"^state_loss: unusable pair \(xmit_ar_db=3, "
                                         r"xmit_tilt_deg=0, xmit_hand='linear', recr_ar_db=3, "
                                         r"recr_tilt_deg=0, recr_hand='RHCP'\): a finite axial "
                                         r"ratio needs a hand"):
        polloss.state_loss(3, 0, "linear", 3, 0, "R", errors="raise")


@pytest.mark.parametrize("hand, error, message", [
    ("V", ValueError, "'V' names no hand"),
    (["R", "circular"], ValueError, "'circular' names no hand"),
    ("", ValueError, "names no hand"),
    (True, TypeError, "xmit_hand must be hand words"),
    (1, TypeError, "xmit_hand must be hand words"),
    (np.array(["R", None], dtype=object), TypeError, "xmit_hand must be hand words"),
])
def test_hands_that_name_nothing_are_refused(hand, error, message):
    with pytest.raises(error, match=message):
        polloss.state_loss(3, 0, hand, 3, 0, "R")


def test_six_operands_broadcast_as_numpy_does():
    xmit_ratio = np.array([[0.0], [3.0], [INF]])
    recr_tilt = np.array([0.0, 30.0, 90.0, 135.0])
    hands = np.array(["R", "L", "R", "L"])
    got = polloss.state_loss(xmit_ratio, 10.0, "RHCP", 6.0, recr_tilt, hands)
    assert got.shape == (3, 4) and got.dtype == np.float32
    for i, j in np.ndindex(got.shape):
        same_floats(got[i, j], polloss.state_loss(float(xmit_ratio[i, 0]), 10.0, "RHCP", 6.0,
                                                  float(recr_tilt[j]), str(hands[j])))
    # The same, by the pair calls at the relative tilt (exact here).
    same = hands == "R"
    same_floats(got, polloss.loss_at_tilt(xmit_ratio, 6.0, same, 10.0 - recr_tilt))
    with pytest.raises(ValueError, match="broadcast"):
        polloss.state_loss([1, 2], 0, "R", [1, 2, 3], 0, "R")


def test_a_receivers_data_sheet_tilt_is_negated_into_the_link_frame():
    tilts = np.array([-45.0, 0.0, 10.0, 45.0, 80.0])
    for ratio, hand in ((INF, "linear"), (3.0, "L"), (0.5, "R")):
        data_sheet = polloss.state_loss(INF, 45, "linear", ratio, tilts, hand,
                                        recr_frame="data_sheet")
        same_floats(data_sheet, polloss.state_loss(INF, 45, "linear", ratio, -tilts, hand))
    # Two linear antennas at +45 degrees on their data sheets face each other crossed.
    crossed = polloss.state_loss(INF, 45, "linear", INF, 45, "linear", recr_frame="data_sheet",
                                 with_null=True)
    assert crossed.loss_db == -INF and crossed.cross_polar_null
    with pytest.raises(ValueError, match="recr_frame must be 'link' or 'data_sheet'"):
        polloss.state_loss(3, 0, "R", 3, 0, "R", recr_frame="sheet")


def test_the_null_flag_is_a_keywords_third_field_and_old_unpacking_still_works():
    lo, hi = polloss.loss_bounds(3, 3, False)
    assert isinstance(polloss.loss_bounds(3, 3, False), polloss.LossBounds)
    ratios = np.array([0.5, 3.0, 3.0, 0.0, 9.542425, np.nan])
    others = np.array([0.5, 3.001, 3.0, 0.0, 9.542425, 3.0])
    same = np.array([False, False, True, False, False, False])
    flagged = polloss.loss_bounds(ratios, others, same, with_null=True)
    assert isinstance(flagged, polloss.LossBoundsWithNull)
    assert flagged.cross_polar_null.dtype == bool
    assert flagged.cross_polar_null.tolist() == [True, False, False, True, True, False]
    plain = polloss.loss_bounds(ratios, others, same)
    same_floats(flagged.min_loss_db, plain.min_loss_db)
    same_floats(flagged.max_loss_db, plain.max_loss_db)
    assert np.array_equal(polloss.cross_polar_null(ratios, others, same), flagged.cross_polar_null)
    assert type(polloss.cross_polar_null(0.5, 0.5, False)) is np.bool_
    _, hi_scalar, null_scalar = polloss.loss_bounds(0.5, 0.5, False, with_null=True)
    assert null_scalar and float(hi_scalar) == pytest.approx(-182.18, abs=0.01)
    assert (lo, hi) == tuple(polloss.loss_bounds(3, 3, False))


def test_physical_limits_instead_of_nan_in_every_call():
    # Opposite circular antennas: -inf everywhere, a null.
    bounds = polloss.loss_bounds(0, 0, False, with_null=True)
    assert bounds == (-INF, -INF, True)
    assert polloss.loss_at_tilt(0, 0, False, [0, 33, 90]).tolist() == [-INF] * 3
    assert polloss.mean_loss(0, 0, False) == -INF
    assert polloss.loss_quantile(0, 0, False, [0, 0.5, 1]).tolist() == [-INF] * 3
    assert polloss.probability_worse(0, 0, False, [-INF, -300, 0]).tolist() == [0, 1, 1]
    # Linear (inf, or beyond the float's overflow) against 3 dB.
    for linear in (INF, 800.0):
        limit = polloss.loss_bounds(linear, 3, True)
        assert (round(float(limit.min_loss_db), 6), round(float(limit.max_loss_db), 6)) == (
            -1.764349, -4.764349)
        assert float(polloss.mean_loss(linear, 3, False)) == pytest.approx(-3.0103, abs=1e-4)
    # NaN in, NaN out; raised on request.
    assert np.isnan(polloss.loss_bounds(np.nan, 3, True).min_loss_db)
    with pytest.raises(ValueError, match="the plus factor is NaN"):
        polloss.loss_bounds(np.nan, 3, True, errors="raise")
    # A limit is a value: a linear antenna computes; a complete null is a
    # zero factor, named as the zero factor of 9.542425 dB / 9.542425 dB is.
    polloss.loss_bounds(INF, 3.0, False, errors="raise")
    with pytest.raises(ValueError, match=r"\(xmit_db=0, recr_db=0, same_sense=False\): the "
                                         r"plus factor is zero"):
        polloss.loss_bounds(0, 0, False, errors="raise")


def test_the_distribution_ends_at_the_bounds_and_its_median_is_the_mean():
    generator = np.random.default_rng(4)
    xmit = np.concatenate([generator.uniform(0, 30, 500), [INF, INF, 0]])
    recr = np.concatenate([generator.uniform(0, 30, 500), [INF, 3, 6]])
    same = generator.integers(0, 2, xmit.size).astype(bool)
    bounds = polloss.loss_bounds(xmit, recr, same)
    same_floats(polloss.loss_quantile(xmit, recr, same, 0), np.fmin(*bounds))
    same_floats(polloss.loss_quantile(xmit, recr, same, 1), np.fmax(*bounds))
    same_floats(polloss.median_loss(xmit, recr, same), polloss.mean_loss(xmit, recr, same))
    same_floats(polloss.loss_quantile(xmit, recr, same, 0.5), polloss.mean_loss(xmit, recr, same))
    same_floats(polloss.factor_quantile(xmit, recr, same, 0.5), polloss.mean_factor(xmit, recr, same))
    q = np.linspace(0, 1, 11)
    rising = polloss.loss_quantile(xmit[:, None], recr[:, None], same[:, None], q)
    assert np.all(np.diff(rising, axis=1) >= 0)


def test_the_probability_is_the_fraction_of_orientations_worse_than_the_level():
    # A uniform grid of relative tilts stands in for a random orientation:
    # the fraction of them worse than a level is the probability to 1/n.
    n = 20000
    tilts = (np.arange(n) + 0.5) * (180.0 / n)
    cases = [(3, 3, False, -20.0), (3, 3, False, -10.0), (INF, INF, True, -20.0),
             (INF, INF, False, -3.0103), (1, 12, True, -0.2), (10, 10, True, -3.0)]
    for xmit, recr, same, level in cases:
        losses = polloss.loss_at_tilt(xmit, recr, same, tilts)
        fraction = np.mean(losses < np.float32(level))
        assert polloss.probability_worse(xmit, recr, same, level) == pytest.approx(
            fraction, abs=2.0 / n + 1e-6), (xmit, recr, same, level)
        q = float(polloss.probability_worse(xmit, recr, same, level))
        if 0 < q < 1:
            assert float(polloss.loss_quantile(xmit, recr, same, q)) == pytest.approx(
                level, abs=1e-3)
    assert float(polloss.probability_worse(INF, INF, True, -20)) == pytest.approx(
        2 / math.pi * math.asin(0.1), abs=1e-7)


def test_probabilities_and_levels_that_are_no_numbers():
    assert np.isnan(polloss.loss_quantile(3, 3, False, [-0.1, 1.5, np.nan])).all()
    with pytest.raises(ValueError, match=r"^loss_quantile: unusable pair at index \(1,\) "
                                         r"\(xmit_db=3, recr_db=3, same_sense=False, q=1.5\): "
                                         r"the probability is outside \[0, 1\]"):
        polloss.loss_quantile(3, 3, False, [0.5, 1.5], errors="raise")
    assert np.isnan(polloss.probability_worse(3, 3, False, np.nan))
    with pytest.raises(ValueError, match="the loss level is NaN"):
        polloss.probability_worse(3, 3, False, np.nan, errors="raise")
    with pytest.raises(ValueError, match=r"q at index \(0,\) is 1e\+39, beyond the float range"):
        polloss.loss_quantile(3, 3, False, [1e39])


SQRT_HALF = math.sqrt(0.5)


@pytest.mark.parametrize("handedness, right, left", [
    ("ieee", [SQRT_HALF, -1j * SQRT_HALF], [SQRT_HALF, 1j * SQRT_HALF]),
    ("optics", [SQRT_HALF, 1j * SQRT_HALF], [SQRT_HALF, -1j * SQRT_HALF]),
])
def test_handedness_self_test_table(handedness, right, left):
    vectors = polloss.jones_of_state(0, 0, ["RHCP", "LHCP"], handedness=handedness)
    assert vectors.shape == (2, 2) and vectors.dtype == np.complex128
    assert np.allclose(vectors, [right, left], atol=1e-15)
    states = polloss.state_of_jones([right, left], handedness=handedness)
    assert states.hand.tolist() == ["RHCP", "LHCP"]
    assert states.axial_ratio_db.tolist() == [0, 0]
    stokes = polloss.stokes_of_jones([right, left], handedness=handedness)
    assert np.allclose(stokes, [[1, 0, 0, 1], [1, 0, 0, -1]], atol=1e-15)
    assert np.array_equal(polloss.stokes_of_state(0, 0, ["R", "L"]), [[1, 0, 0, 1], [1, 0, 0, -1]])


def test_states_survive_the_trip_through_their_vectors():
    ratio, tilt, hand = random_states(500, 5)
    tilt = np.mod(tilt + 90, 180) - 90  # the range the vectors give back
    for handedness in ("ieee", "optics"):
        back = polloss.state_of_jones(polloss.jones_of_state(ratio, tilt, hand,
                                                             handedness=handedness),
                                      handedness=handedness)
        assert back.hand.tolist() == hand.tolist()
        losses = polloss.state_loss(ratio, tilt, hand, *back)
        assert np.all(losses > -1e-4)
    back = polloss.state_of_stokes(polloss.stokes_of_state(ratio, tilt, hand))
    assert back.hand.tolist() == hand.tolist()
    assert np.all(polloss.state_loss(ratio, tilt, hand, *back) > -1e-4)
    # Partial polarization and any scale: the polarized part's state.
    half = polloss.state_of_stokes([10, 0, 0, -5])
    assert (half.axial_ratio_db, half.tilt_deg, half.hand) == (0, 0, "LHCP")


@pytest.mark.parametrize("call, message", [
    (lambda: polloss.state_of_jones([0, 0]), r"state_of_jones: jones: the vector has no polarized"),
    (lambda: polloss.state_of_jones([[1, 0], [np.nan, 0]]),
     r"state_of_jones: jones at index \(1,\): a vector component is NaN"),
    (lambda: polloss.state_of_stokes([1, 0, 0, 2]), r"s0 is below the length"),
    (lambda: polloss.state_of_jones([1, 0, 0]), r"jones must have 2 components"),
    (lambda: polloss.state_of_stokes([[1, 0, 0]]), r"stokes must have 4 components"),
    (lambda: polloss.jones_of_state(-1, 0, "R"), r"jones_of_state: state: an axial ratio is NaN"),
    (lambda: polloss.jones_of_state(0, 0, "R", handedness="IEEE"), r"handedness must be"),
    (lambda: polloss.stokes_of_state(3, np.inf, "R"), r"a tilt is NaN or infinite"),
])
def test_vectors_and_states_that_have_no_counterpart_are_refused(call, message):
    with pytest.raises(ValueError, match=message):
        call()


def test_the_documented_c_state_example_prints_what_it_says(library, tmp_path):
    root = pathlib.Path(__file__).resolve().parents[2]
    readme = (root / "docs/library.md").read_text()
    start = readme.index("    #include <math.h>\n    #include <polloss/polloss.h>")
    block = readme[start:readme.index("\n    }\n", start) + 6]
    source = "\n".join(line[4:] for line in block.splitlines())
    printed = re.search(r"/\* prints (.*) \*/", source).group(1)
    (tmp_path / "example.c").write_text(source + "\n")
    folder = pathlib.Path(os.environ["POLLOSS_LIBRARY"]).parent
    subprocess.run(["cc", "-std=c99", "-Wall", "-Werror", "-I", str(root / "api/include"),
                    str(tmp_path / "example.c"), "-o", str(tmp_path / "example"),
                    os.environ["POLLOSS_LIBRARY"], "-lm", f"-Wl,-rpath,{folder}"], check=True)
    run = subprocess.run([str(tmp_path / "example")], capture_output=True, text=True, check=True)
    assert run.stdout == printed + "\n"
