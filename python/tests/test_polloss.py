"""The Python module against polloss-sweep's output, NumPy's broadcasting
rules and its own documented behaviour. Run by ctest with the Python the
module was built for; POLLOSS_SWEEP names the polloss-sweep binary."""
import csv
import ctypes
import doctest
import io
import os
import pathlib
import platform
import random
import subprocess
import tracemalloc
import warnings

import numpy as np
import pytest

import polloss


def bits(values):
    """The float32 bit patterns of values, for exact comparison."""
    return np.asarray(values, dtype=np.float32).view(np.uint32)


def same_floats(actual, expected):
    """Equal bits; NaN matches NaN whatever its payload."""
    actual = np.asarray(actual, dtype=np.float32)
    expected = np.asarray(expected, dtype=np.float32)
    assert actual.shape == expected.shape
    both_nan = np.isnan(actual) & np.isnan(expected)
    differ = (bits(actual) != bits(expected)) & ~both_nan
    assert not differ.any(), (
        f"{differ.sum()} differ, first at {np.argwhere(differ)[0]}: "
        f"{actual[differ][0]!r} vs {expected[differ][0]!r}")


def sweep(*arguments, stdin=None):
    """polloss-sweep's CSV rows, read with Python's csv module."""
    binary = os.environ.get("POLLOSS_SWEEP")
    assert binary, "POLLOSS_SWEEP must name the polloss-sweep binary"
    run = subprocess.run([binary, *arguments, "--format", "csv"], input=stdin,
                         capture_output=True, text=True, check=False)
    assert run.returncode in (0, 3), run.stderr
    return list(csv.DictReader(io.StringIO(run.stdout)))


def column(rows, name):
    return np.array([float(row[name]) for row in rows], dtype=np.float32)


def test_docstring_examples_run():
    result = doctest.testmod(polloss, optionflags=doctest.ELLIPSIS)
    assert result.attempted >= 10
    assert result.failed == 0


def test_a_grid_of_20402_pairs_is_polloss_sweeps_to_the_bit(sweep_or_limit):
    rows = sweep("--xmit", "0:10:0.1", "--recr", "0:10:0.1", "--senses", "both")
    assert len(rows) == 101 * 101 * 2
    xmit = np.array([float(row["xmit_ar_db"]) for row in rows])
    recr = np.array([float(row["recr_ar_db"]) for row in rows])
    same = np.array([row["senses"] == "same" for row in rows])
    bounds = polloss.loss_bounds(xmit, recr, same)
    # Where the sweep writes polloss's NaN (0 dB / 0 dB of opposite senses),
    # the module gives the physical limit, -inf.
    for name, ours in (("min_loss_db", bounds.min_loss_db), ("max_loss_db", bounds.max_loss_db)):
        assert sweep_or_limit(ours, column(rows, name), xmit, recr) <= 1
    circular = (xmit == 0) & (recr == 0) & ~same
    assert bounds.min_loss_db[circular] == -np.inf and bounds.max_loss_db[circular] == -np.inf
    # The same grid, broadcast from its two axes rather than listed.
    axis = np.array([float(row["xmit_ar_db"]) for row in rows[:101 * 101:101]])
    grid = polloss.loss_bounds(axis[:, None], axis[None, :], True)
    same_floats(grid.max_loss_db.ravel(), column(rows[:101 * 101], "max_loss_db"))


def decimal_texts():
    """Decimals where reading them as float32 is delicate: values on and
    next to the midpoint between two floats, many digits, range edges."""
    generator = random.Random(12)
    texts = ["0.1", "3", "9.542425", "1e-3", "-3.5", "200", "0.00000052", "1e-45", "-0",
             "3.00000011920928955078125", "3.0000001192092896", "3.0000001192092897",
             "1.00000005960464477539062500001", "16777217", "340282346638528859811704183484516925440"]
    for _ in range(300):
        value = np.float32(generator.uniform(-40, 200))
        upper = np.nextafter(value, np.float32(np.inf))
        middle = (float(value) + float(upper)) / 2  # exact in double
        texts += [repr(middle), f"{middle:.17g}", f"{middle:.25g}", f"{middle:.8e}"]
    return texts


def test_a_decimal_is_read_as_polloss_reads_it(sweep_or_limit):
    # The decimals typed into polloss-sweep's list (polloss's reader) and the
    # same decimals as Python floats: the same results, bit for bit. A list
    # refuses a ratio below 0 dB unless --signed-ratios makes its sign the
    # hand: every pair goes through that, the others through a plain list.
    texts = decimal_texts()
    pairs = [(texts[i], texts[(i * 7 + 3) % len(texts)]) for i in range(len(texts))]
    plain = [(x, r) for x, r in pairs if np.float32(float(x)) >= 0 and np.float32(float(r)) >= 0]
    assert 0 < len(plain) < len(pairs)
    listing = "".join(f"{x},{r},RI,{'RI' if i % 2 else 'LE'}\n" for i, (x, r) in enumerate(plain))
    rows = sweep("--input", "-", stdin=listing)
    assert len(rows) == len(plain)
    xmit = [float(x) for x, _ in plain]
    recr = [float(r) for _, r in plain]
    same = [i % 2 == 1 for i in range(len(plain))]
    bounds = polloss.loss_bounds(xmit, recr, same)
    sweep_or_limit(bounds.min_loss_db, column(rows, "min_loss_db"), xmit, recr)
    sweep_or_limit(bounds.max_loss_db, column(rows, "max_loss_db"), xmit, recr)

    signed = sweep("--input", "-", "--signed-ratios",
                   stdin="".join(f"{x},{r}\n" for x, r in pairs))
    assert len(signed) == len(pairs)
    left = [[np.signbit(np.float32(float(t))) for t in pair] for pair in pairs]
    bounds = polloss.loss_bounds([abs(float(x)) for x, _ in pairs],
                                 [abs(float(r)) for _, r in pairs],
                                 [x_left == r_left for x_left, r_left in left])
    assert [row["xmit_sense"] for row in signed] == ["LHCP" if x else "RHCP" for x, _ in left]
    magnitudes = ([abs(float(x)) for x, _ in pairs], [abs(float(r)) for _, r in pairs])
    sweep_or_limit(bounds.min_loss_db, column(signed, "min_loss_db"), *magnitudes)
    sweep_or_limit(bounds.max_loss_db, column(signed, "max_loss_db"), *magnitudes)


def test_scalars_give_float32_scalars_and_arrays_float32_arrays():
    bounds = polloss.loss_bounds(3, 3, False)
    assert isinstance(bounds, polloss.LossBounds)
    assert type(bounds.min_loss_db) is np.float32
    assert type(bounds.max_loss_db) is np.float32
    zero_d = polloss.loss_bounds(np.array(3.0), np.float32(3), np.array(False))
    assert type(zero_d.max_loss_db) is np.float32
    same_floats(zero_d.max_loss_db, bounds.max_loss_db)
    listed = polloss.loss_bounds([3], 3, False)
    assert listed.max_loss_db.dtype == np.float32 and listed.max_loss_db.shape == (1,)
    factors = polloss.loss_factors(3, 3, True)
    assert isinstance(factors, polloss.LossFactors)
    assert type(factors.factor_plus) is np.float32
    assert polloss.__version__.count(".") == 2


@pytest.mark.parametrize("shapes", [
    [(3, 1), (1, 4), ()],
    [(2, 3, 4), (4,), (2, 1, 1)],
    [(5,), (5,), (5,)],
    [(), (6,), (2, 1)],
    [(0, 3), (3,), ()],
    [(1, 1, 1), (), (3,)],
])
def test_broadcasting_is_numpys_and_each_element_its_pairs(shapes):
    generator = np.random.default_rng(7)
    xmit = generator.uniform(-5, 40, shapes[0])
    recr = generator.uniform(-5, 40, shapes[1]).astype(np.float32)
    same = generator.integers(0, 2, shapes[2]).astype(bool)
    bounds = polloss.loss_bounds(xmit, recr, same)
    shape = np.broadcast_shapes(*shapes)
    assert bounds.min_loss_db.shape == shape
    x, r, s = np.broadcast_arrays(xmit, recr, same)
    for index in np.ndindex(shape):
        one = polloss.loss_bounds(float(x[index]), r[index], bool(s[index]))
        same_floats(bounds.min_loss_db[index], one.min_loss_db)
        same_floats(bounds.max_loss_db[index], one.max_loss_db)


def test_views_of_any_layout_give_the_same_results():
    generator = np.random.default_rng(3)
    base = generator.uniform(0, 30, (6, 8))
    reversed_rows = base[::-1]
    expected = polloss.loss_bounds(base.copy(), reversed_rows.copy(), False)
    fortran = np.asfortranarray(base)
    views = [
        (fortran, np.ascontiguousarray(reversed_rows)),
        (base, reversed_rows),
        (base.T.copy().T, reversed_rows.copy()),
    ]
    for xmit, recr in views:
        got = polloss.loss_bounds(xmit, recr, False)
        same_floats(got.min_loss_db, expected.min_loss_db)
        same_floats(got.max_loss_db, expected.max_loss_db)
    strided = polloss.loss_bounds(base[:, ::3], base[::2, ::3][[0, 0, 1, 1, 2, 2]], True)
    reference = polloss.loss_bounds(base[:, ::3].copy(), base[::2, ::3][[0, 0, 1, 1, 2, 2]].copy(), True)
    same_floats(strided.max_loss_db, reference.max_loss_db)
    unaligned = np.frombuffer(b"\0" + np.arange(5.0).tobytes(), dtype=np.float64, offset=1)
    same_floats(polloss.loss_bounds(unaligned, 3, False).max_loss_db,
                polloss.loss_bounds(np.arange(5.0), 3, False).max_loss_db)
    swapped = np.arange(5.0).astype(">f8")
    same_floats(polloss.loss_bounds(swapped, 3, False).max_loss_db,
                polloss.loss_bounds(np.arange(5.0), 3, False).max_loss_db)


def test_float64_is_rounded_as_a_decimal_and_float32_used_as_it_is():
    generator = np.random.default_rng(11)
    doubles = generator.uniform(-10, 60, 1000)
    singles = doubles.astype(np.float32)  # round to nearest, ties to even
    same_floats(polloss.loss_bounds(doubles, 3, False).max_loss_db,
                polloss.loss_bounds(singles, np.float32(3), False).max_loss_db)
    # A float32 reaches the model unchanged: 0.1f is not the float64 0.1's
    # neighbour it would become through another rounding.
    tenth = np.float32(0.1)
    assert float(tenth) != 0.1
    same_floats(polloss.loss_bounds(tenth, 3, False), polloss.loss_bounds(0.1, 3, False))
    # Integers, float16 and booleans are read as the decimals they are.
    same_floats(polloss.loss_bounds(np.int16(3), 6, False), polloss.loss_bounds(3.0, 6.0, False))
    same_floats(polloss.loss_bounds(np.float16(0.5), 6, False), polloss.loss_bounds(0.5, 6, False))
    same_floats(polloss.loss_bounds(True, 6, False), polloss.loss_bounds(1.0, 6, False))


def test_float64_beyond_the_float_range_is_refused_as_polloss_refuses_it():
    largest = float.fromhex("0x1.fffffefffffffp+127")
    same_floats(polloss.loss_bounds(largest, 3, False),
                polloss.loss_bounds(np.finfo(np.float32).max, 3, False))
    with pytest.raises(ValueError, match=r"^loss_bounds: recr_db at index \(2,\) is "
                                         r"3\.4028235677973366e\+38, beyond the float range"):
        polloss.loss_bounds(3, [1.0, 2.0, float.fromhex("0x1.ffffffp+127")], True)
    with pytest.raises(ValueError, match=r"^loss_factors: xmit_db is -1e\+39, beyond"):
        polloss.loss_factors(-1e39, 3, True)


def test_nan_and_infinities_are_computed_as_polloss_computes_them():
    inf = float("inf")
    for xmit, recr in [(float("nan"), 3), (inf, 3), (-inf, 200), (3, -inf), (inf, inf)]:
        for same in (True, False):
            got = polloss.loss_bounds(xmit, recr, same)
            as_float32 = polloss.loss_bounds(np.float32(xmit), np.float32(recr), same)
            same_floats(got, as_float32)
    assert np.isnan(polloss.loss_bounds(float("nan"), 3, True).min_loss_db)
    # -inf dB (ratio 0) against a ratio whose rho is 1: a zero plus factor.
    assert polloss.loss_bounds(-inf, 200, True).min_loss_db == -inf


def test_degenerate_pairs_give_inf_and_nan_or_the_first_of_them_raised():
    xmit = np.array([[3.0, np.nan, 9.542425], [9.542425, 3.0, 200.0]])
    recr = np.array([[3.0, 3.0, 9.542425], [9.542425, 3.0, 200.0]])
    same = np.array([[False, True, False], [False, False, True]])
    bounds = polloss.loss_bounds(xmit, recr, same)
    assert np.isnan(bounds.min_loss_db[0, 1]) and np.isnan(bounds.max_loss_db[0, 1])
    assert bounds.max_loss_db[0, 2] == -np.inf and np.isfinite(bounds.min_loss_db[0, 2])
    assert bounds.min_loss_db[1, 2] == 0 and bounds.max_loss_db[1, 2] == -np.inf
    assert np.isfinite(bounds.min_loss_db[0, 0])

    with pytest.raises(ValueError) as raised:
        polloss.loss_bounds(xmit, recr, same, errors="raise")
    assert str(raised.value) == (
        "loss_bounds: degenerate pair at index (0, 1) (xmit_db=nan, recr_db=3, "
        "same_sense=True): the plus factor is NaN (log10: DOMAIN error)")
    # -200 dB against 200 dB: rho -1 and 1, a zero plus factor.
    with pytest.raises(ValueError, match=r"at index \(1, 2\) .*the plus factor is zero"):
        polloss.loss_bounds([[3.0, 3.0, 3.0], [3.0, 3.0, -200.0]], 200, True, errors="raise")

    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        warned = polloss.loss_bounds(xmit, recr, same, errors="warn")
    assert [str(w.message).split(";")[0] for w in caught] == ["4 degenerate pair(s)"]
    assert caught[0].category is RuntimeWarning
    same_floats(warned.max_loss_db, bounds.max_loss_db)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        polloss.loss_bounds(xmit, recr, same)  # the default neither warns nor raises


def test_factors_are_the_bounds_before_the_logarithm():
    generator = np.random.default_rng(5)
    xmit = generator.uniform(0, 40, 500)
    recr = generator.uniform(0, 40, 500)
    same = generator.integers(0, 2, 500)  # integers: nonzero for the same sense
    factors = polloss.loss_factors(xmit, recr, same)
    bounds = polloss.loss_bounds(xmit, recr, same.astype(bool))
    for factor, loss in [(factors.factor_plus, bounds.min_loss_db),
                         (factors.factor_minus, bounds.max_loss_db)]:
        assert np.allclose(10 * np.log10(factor.astype(np.float64)), loss, rtol=1e-6, atol=1e-5)
    assert polloss.loss_factors(9.542425, 9.542425, False).factor_minus == 0


@pytest.mark.parametrize("arguments, error, message", [
    (([1, 2], [1, 2, 3], True), ValueError, "broadcast"),
    # Python's type names, not NumPy's (str32, complex128).
    ((["3"], 3, True), TypeError, "xmit_db must be real numbers .*, not str$"),
    ((3, np.array([1, None], dtype=object), True), TypeError,
     "recr_db must be real numbers .*, not NoneType$"),
    ((3 + 1j, 3, True), TypeError, "xmit_db .*, not complex$"),
    ((None, 3, True), TypeError, "xmit_db .*, not NoneType$"),
    ((3, [b"3"], True), TypeError, "recr_db .*, not bytes$"),
    ((3, 3, 0.5), TypeError, "same_sense must be bool .*, not float$"),
    ((3, 3, [1.5 + 1j]), TypeError, "same_sense must be bool .*, not complex$"),
    ((3, 3, "yes"), ValueError, "same_sense: 'yes' names no hand"),
    ((np.datetime64("2026-01-01"), 3, True), TypeError, "xmit_db .*, not datetime64$"),
])
def test_bad_arguments_raise_clear_errors(arguments, error, message):
    with pytest.raises(error, match=message):
        polloss.loss_bounds(*arguments)


def test_errors_argument_is_checked_and_keyword_only():
    with pytest.raises(ValueError, match="errors must be 'ignore', 'warn' or 'raise'"):
        polloss.loss_bounds(3, 3, True, errors="strict")
    with pytest.raises(TypeError):
        polloss.loss_bounds(3, 3, True, "raise")


def test_a_million_pairs_allocate_their_results_and_nothing_more():
    # NumPy reports its buffers to tracemalloc: float64 and float32 inputs
    # are read in place, integers are converted once, and nothing is
    # allocated per pair.
    count = 1_000_000
    results = 2 * 4 * count
    cases = [(np.linspace(0, 20, count), np.full(count, 3, dtype=np.float32), 0),
             (np.arange(count, dtype=np.int32) % 40, 3.0, 8 * count)]
    for xmit, recr, conversion in cases:
        before = xmit.copy()
        tracemalloc.start()
        polloss.loss_bounds(xmit, recr, False)
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
        assert results + conversion <= peak < results + conversion + 100_000
        assert np.array_equal(xmit, before)


def test_the_readme_session_runs_as_shown():
    readme = (pathlib.Path(__file__).resolve().parents[2] / "README.md").read_text()
    section = readme[readme.index("\n## Python"):]
    section = section[:section.index("\n## ", 1)]
    session = "\n".join(line[4:] for line in section.splitlines() if line.startswith("    "))
    test = doctest.DocTestParser().get_doctest(session, {}, "README", "README.md", 0)
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.summarize(verbose=False) == (0, len(test.examples))
    assert len(test.examples) >= 5


def test_the_documented_polarization_session_runs_as_shown():
    readme = (pathlib.Path(__file__).resolve().parents[2] / "docs/python.md").read_text()
    section = readme[readme.index("**Polarization states.**"):]
    section = section[:section.index("`make test` builds it")]
    session = "\n".join(line[4:] for line in section.splitlines() if line.startswith("    "))
    test = doctest.DocTestParser().get_doctest(session, {"np": np, "polloss": polloss},
                                               "python.md", "docs/python.md", 0)
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.summarize(verbose=False) == (0, len(test.examples))
    assert len(test.examples) >= 8


def grid_with_degenerate_pairs():
    axis = np.array([0.0, 0.5, 3.0, 9.542425, 20.0, 200.0, -200.0, 800.0, np.nan])
    return axis[:, None, None], axis[None, :, None], np.array([True, False])[None, None, :]


def test_the_loss_at_every_quadrant_is_the_bound_to_the_bit():
    xmit, recr, same = grid_with_degenerate_pairs()
    bounds = polloss.loss_bounds(xmit, recr, same)
    for tilt in (0.0, 180.0, -180.0, 360.0, -0.0):
        same_floats(polloss.loss_at_tilt(xmit, recr, same, tilt), bounds.min_loss_db)
    for tilt in (90.0, -90.0, 270.0, -270.0, 450.0):
        same_floats(polloss.loss_at_tilt(xmit, recr, same, tilt), bounds.max_loss_db)
    factors = polloss.loss_factors(xmit, recr, same)
    same_floats(polloss.factor_at_tilt(xmit, recr, same, 90), factors.factor_minus)
    same_floats(polloss.factor_at_tilt(xmit, recr, same, 0), factors.factor_plus)


def test_the_loss_at_a_tilt_is_even_and_of_period_180_degrees():
    generator = np.random.default_rng(17)
    xmit = generator.uniform(0, 30, 200)
    recr = generator.uniform(0, 30, 200)
    same = generator.integers(0, 2, 200).astype(bool)
    # Multiples of 1/64 degree, so that t + 180 is exact in float32.
    tilt = (np.round(generator.uniform(-89, 89, 200) * 64) / 64).astype(np.float32)
    at = polloss.loss_at_tilt(xmit, recr, same, tilt)
    same_floats(polloss.loss_at_tilt(xmit, recr, same, -tilt), at)
    shifted = (tilt + np.float32(180)).astype(np.float32)
    assert np.array_equal(shifted - np.float32(180), tilt)  # exact in float32
    same_floats(polloss.loss_at_tilt(xmit, recr, same, shifted), at)
    bounds = polloss.loss_bounds(xmit, recr, same)
    assert np.all((bounds.max_loss_db <= at + 1e-5) & (at <= bounds.min_loss_db + 1e-5))


def test_the_mean_is_the_average_over_tilts_and_lies_between_the_bounds():
    xmit, recr, same = grid_with_degenerate_pairs()
    xmit, recr = xmit[:6], recr[:, :6]  # the pairs that have finite factors
    tilts = np.arange(0, 180, 0.25, dtype=np.float32)
    over_tilts = polloss.factor_at_tilt(xmit[..., None], recr[..., None], same[..., None], tilts)
    mean = polloss.mean_factor(xmit, recr, same)
    assert np.allclose(over_tilts.astype(np.float64).mean(axis=-1), mean, rtol=1e-5, atol=1e-12,
                       equal_nan=True)
    mean_db = polloss.mean_loss(xmit, recr, same)
    bounds = polloss.loss_bounds(xmit, recr, same)
    finite = np.isfinite(bounds.max_loss_db)
    assert np.all(mean_db[finite] <= bounds.min_loss_db[finite])
    assert np.all(mean_db[finite] >= bounds.max_loss_db[finite])
    assert type(polloss.mean_loss(3, 3, False)) is np.float32


def test_tilt_broadcasts_and_is_rounded_and_checked_as_the_ratios_are():
    xmit = np.array([[0.0], [3.0], [10.0]])
    tilts = np.array([0.1, 30.0, 45.0, 91.5])
    got = polloss.loss_at_tilt(xmit, 3, False, tilts)
    assert got.shape == (3, 4) and got.dtype == np.float32
    for i, j in np.ndindex(got.shape):
        same_floats(got[i, j], polloss.loss_at_tilt(float(xmit[i, 0]), 3.0, False,
                                                    np.float32(tilts[j])))
    with pytest.raises(ValueError, match=r"^loss_at_tilt: tilt_deg at index \(1,\) is 1e\+39, beyond"):
        polloss.loss_at_tilt(3, 3, False, [0.0, 1e39])
    assert np.isnan(polloss.loss_at_tilt(3, 3, False, np.inf))
    with pytest.raises(ValueError) as raised:
        polloss.loss_at_tilt(3, 3, False, [10.0, np.nan], errors="raise")
    assert str(raised.value) == (
        "loss_at_tilt: degenerate pair at index (1,) (xmit_db=3, recr_db=3, same_sense=False, "
        "tilt_deg=nan): the factor is NaN (log10: DOMAIN error)")
    with pytest.raises(ValueError, match=r"^mean_loss: degenerate pair \(xmit_db=nan, "):
        polloss.mean_loss(np.nan, 3, True, errors="raise")
    with pytest.raises(TypeError, match="tilt_deg must be real numbers"):
        polloss.loss_at_tilt(3, 3, False, "30")


# <fenv.h>'s rounding directions, which differ by processor (glibc's values).
ROUNDING_DIRECTIONS = {
    "x86_64": {"nearest": 0x000, "downward": 0x400, "upward": 0x800, "toward zero": 0xC00},
    "aarch64": {"nearest": 0x000000, "upward": 0x400000, "downward": 0x800000,
                "toward zero": 0xC00000},
}


def environment_inputs():
    """Pairs where the rounding direction shows (the opposite-sense nulls
    above all), degenerate ones, float64 ratios (rounded to float32 by the
    library) and float32 ones, and tilts."""
    generator = np.random.default_rng(29)
    xmit = generator.uniform(0, 40, 3000)
    recr = np.where(np.arange(3000) % 3 == 0, xmit, generator.uniform(0, 40, 3000))
    special = np.array([3.0, 9.542425, 200.0, 800.0, -200.0, np.nan, np.inf, 1e-30, 0.0])
    xmit = np.concatenate([xmit, special, special])
    recr = np.concatenate([recr, special, special[::-1]])
    same = np.arange(xmit.size) % 2 == 0
    tilt = generator.uniform(-720, 720, xmit.size)
    # Rounded here, in round to nearest: NumPy's astype follows the direction.
    singles = xmit.astype(np.float32), recr.astype(np.float32)
    return xmit, recr, same, tilt, singles


def every_result(xmit, recr, same, tilt, singles):
    return [polloss.loss_bounds(xmit, recr, same), polloss.loss_factors(xmit, recr, same),
            polloss.loss_at_tilt(xmit, recr, same, tilt), polloss.factor_at_tilt(xmit, recr, same, tilt),
            polloss.mean_loss(xmit, recr, same), polloss.mean_factor(xmit, recr, same),
            polloss.loss_bounds(*singles, same), polloss.mean_loss(*singles, same)]


def test_every_function_gives_polloss_bits_whatever_rounding_the_caller_set():
    directions = ROUNDING_DIRECTIONS.get(platform.machine())
    assert directions, f"the rounding directions of {platform.machine()} are not known here"
    libm = ctypes.CDLL("libm.so.6")
    inputs = environment_inputs()
    expected = every_result(*inputs)
    one, three, ten = float("1"), float("3"), float("10")
    nearest_quotients = (one / three, one / ten)
    for name, direction in directions.items():
        if name == "nearest":
            continue
        assert libm.fesetround(direction) == 0, name
        try:
            # Python's own arithmetic follows the direction: it took effect.
            quotients = (one / three, one / ten)
            results = every_result(*inputs)
            kept = libm.fegetround()
        finally:
            libm.fesetround(directions["nearest"])
        assert quotients != nearest_quotients, name
        assert kept == direction, f"{name}: the module left the rounding direction {kept:#x}"
        for got, want in zip(results, expected):
            same_floats(got, want)
