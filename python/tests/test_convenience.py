"""The package's layer over the extension: hand words for the senses, real
signatures, pandas and xarray containers, float64 results, and the command
line. Every result is compared by its bits with the extension's own."""
import inspect
import pathlib
import subprocess
import sys

import numpy as np
import pandas as pd
import pytest

import polloss
from polloss import _polloss

PAIR_CALLS = ["loss_bounds", "loss_factors", "cross_polar_null", "loss_at_tilt",
              "factor_at_tilt", "mean_loss", "mean_factor", "loss_quantile",
              "factor_quantile", "median_loss", "probability_worse"]
FOURTH = {"loss_at_tilt": 30.0, "factor_at_tilt": 30.0, "loss_quantile": 0.1,
          "factor_quantile": 0.1, "probability_worse": -12.0}


def call(name, module, xmit, recr, sense, **keywords):
    fourth = (FOURTH[name],) if name in FOURTH else ()
    return getattr(module, name)(xmit, recr, sense, *fourth, **keywords)


def same_bits(a, b):
    a, b = tuple(a) if isinstance(a, tuple) else (a,), tuple(b) if isinstance(b, tuple) else (b,)
    assert len(a) == len(b)
    for x, y in zip(a, b):
        x, y = np.asarray(x), np.asarray(y)
        assert x.dtype == y.dtype and x.shape == y.shape
        assert x.tobytes() == y.tobytes(), (x, y)


@pytest.mark.parametrize("name", PAIR_CALLS)
@pytest.mark.parametrize("sense, recr_hand, same", [
    ("RHCP", None, True),          # one hand names both antennas
    ("lhcp", None, True),
    (" Left ", "l", True),
    ("R", "LHCP", False),
    (b"RI", "LE", False),
    ("same", None, True),
    ("Opposite", None, False),
    (np.array(["R", "L", "RHCP"]), "R", [True, False, True]),
    (["opposite", "RH", "same"], None, [False, True, True]),
])
def test_hand_words_give_the_bits_of_the_same_sense_flag(name, sense, recr_hand, same):
    xmit, recr = np.array([0.5, 3.0, 20.0]), np.float32(3.0)
    words = call(name, polloss, xmit, recr, sense, recr_hand=recr_hand)
    flags = call(name, _polloss, xmit, recr, np.broadcast_to(same, xmit.shape))
    same_bits(words, flags)


def test_linear_is_a_hand_only_of_an_infinite_axial_ratio():
    inf = float("inf")
    for recr_hand in ("R", "L"):
        same_bits(polloss.loss_bounds(inf, 3, "linear", recr_hand=recr_hand),
                  _polloss.loss_bounds(inf, 3, True))
    same_bits(polloss.loss_at_tilt(inf, inf, "linear", 45), _polloss.loss_at_tilt(inf, inf, 1, 45))
    with pytest.raises(ValueError, match="'linear' is an antenna without a hand.*xmit_db.*not 3"):
        polloss.loss_bounds(3, inf, "linear", recr_hand="linear")
    with pytest.raises(ValueError, match="recr_hand.*recr_db.*not 10"):
        polloss.loss_bounds(inf, [inf, 10], "R", recr_hand="linear")


@pytest.mark.parametrize("sense, recr_hand, error, message", [
    ("up", None, ValueError, "same_sense: 'up' names no hand"),
    ("R", "sideways", ValueError, "recr_hand: 'sideways' names no hand"),
    (True, "R", TypeError, "same_sense must be a hand word when recr_hand is given, not bool"),
    ("R", 1, TypeError, "recr_hand must be hand words .*, not int$"),
    (2.0, None, TypeError, "same_sense must be bool .*, not float$"),
    ([None], None, TypeError, "not NoneType$"),
])
def test_senses_that_are_neither_flags_nor_words_are_refused(sense, recr_hand, error, message):
    with pytest.raises(error, match=message):
        polloss.loss_bounds(3, 3, sense, recr_hand=recr_hand)


def test_state_hands_name_the_python_type_they_refuse():
    with pytest.raises(TypeError, match="xmit_hand must be hand words .*, not bool$"):
        polloss.state_loss(3, 0, True, 3, 0, "R")
    with pytest.raises(TypeError, match="recr_hand must be hand words .*, not int$"):
        polloss.state_loss(3, 0, "R", 3, 0, np.array([1, 2]))
    with pytest.raises(TypeError, match="hand must be hand words .*, not float$"):
        polloss.jones_of_state(3, 0, 1.0)


def test_every_public_call_has_a_signature_whose_parameters_are_documented():
    public = [name for name in polloss.__all__ if not isinstance(getattr(polloss, name), type)]
    assert {"LossBounds", "State", "__version__"} & set(polloss.__all__) == {"LossBounds", "State"}
    assert set(PAIR_CALLS) <= set(public)
    for name in public:
        function = getattr(polloss, name)
        if inspect.isbuiltin(function):
            continue  # a call the package does not wrap yet
        parameters = inspect.signature(function).parameters
        assert "Parameters\n----------" in function.__doc__, name
        for parameter in parameters:
            assert f"\n{parameter}: " in function.__doc__, (name, parameter)
    assert list(inspect.signature(polloss.loss_at_tilt).parameters) == [
        "xmit_db", "recr_db", "same_sense", "tilt_deg", "recr_hand", "errors", "dtype"]


def test_the_package_ships_type_stubs_and_the_typed_marker():
    folder = pathlib.Path(polloss.__file__).parent
    assert (folder / "py.typed").is_file()
    stub = (folder / "_polloss.pyi").read_text()
    for name in PAIR_CALLS + ["state_loss", "state_of_jones"]:
        assert f"def {name}(" in stub, name


@pytest.mark.parametrize("name", PAIR_CALLS + ["state_loss"])
def test_float64_results_are_the_float32_bits_widened(name):
    xmit = np.linspace(0, 40, 101)
    if name == "state_loss":
        narrow = polloss.state_loss(xmit, 10, "R", 3, 80, "L")
        wide = polloss.state_loss(xmit, 10, "R", 3, 80, "L", dtype=np.float64)
    elif name == "cross_polar_null":
        return  # a flag: no dtype
    else:
        narrow = call(name, polloss, xmit, 3, False)
        wide = call(name, polloss, xmit, 3, False, dtype="float64")
    for n, w in zip(narrow if isinstance(narrow, tuple) else [narrow],
                    wide if isinstance(wide, tuple) else [wide]):
        assert w.dtype == np.float64
        same_bits(w.astype(np.float32), n)
    scalar = polloss.loss_at_tilt(3, 3, False, 30, dtype=np.float64)
    assert type(scalar) is np.float64 and scalar == np.float64(np.float32(-10.819333))
    with pytest.raises(ValueError, match="dtype must be float32 or float64, not int32"):
        polloss.mean_loss(3, 3, False, dtype=np.int32)


def test_a_series_gives_series_on_its_index_and_na_gives_nan():
    index = pd.Index(["up", "down", "x", "y"], name="link")
    xmit = pd.Series([3.0, None, 10.0, 1.0], index=index, dtype="Float64")
    recr = pd.Series([3, 3, pd.NA, 2], index=index, dtype="Int64")
    hands = pd.Series(["R", "L", "R", None], index=index)
    bounds = polloss.loss_bounds(xmit, recr, hands, recr_hand="R", with_null=True)
    assert isinstance(bounds.max_loss_db, pd.Series) and bounds.max_loss_db.index.equals(index)
    assert bounds.max_loss_db.name == "max_loss_db"
    expected = _polloss.loss_bounds(3.0, 3.0, True, with_null=True)
    same_bits(bounds.max_loss_db.iloc[0], expected.max_loss_db)
    assert bounds.max_loss_db.iloc[1:].isna().all()  # NA in each of the three arguments
    assert bounds.cross_polar_null.tolist() == [False, False, False, False]
    flags = pd.Series([True, pd.NA, False], dtype="boolean")
    tilt = polloss.loss_at_tilt(3, 3, flags, pd.Series([0.0, 0.0, 30.0]))
    same_bits(tilt.to_numpy()[[0, 2]], _polloss.loss_at_tilt(3, 3, [True, False], [0, 30]))
    assert np.isnan(tilt.iloc[1])
    objects = pd.Series([True, None, False], dtype=object)  # booleans with a missing one
    same_bits(polloss.mean_loss(3, 10, objects).to_numpy()[[0, 2]],
              _polloss.mean_loss(3, 10, [True, False]))


def test_series_on_other_indexes_or_shapes_are_refused():
    with pytest.raises(ValueError, match="indexes differ"):
        polloss.mean_loss(pd.Series([1.0, 2.0]), pd.Series([1.0, 2.0], index=[5, 6]), True)
    with pytest.raises(ValueError, match="a Series of 2 broadcasts to shape"):
        polloss.mean_loss(pd.Series([1.0, 2.0]), np.ones((3, 1)), True)


def test_data_arrays_give_data_arrays_with_their_coordinates():
    xarray = pytest.importorskip("xarray")
    xmit = xarray.DataArray([0.0, 3.0, 10.0], dims="xmit", coords={"xmit": [0, 3, 10]})
    recr = xarray.DataArray([1.0, 2.0], dims="recr", coords={"recr": [1, 2]})
    bounds = polloss.loss_bounds(xmit, recr, "R", recr_hand="L")
    assert bounds.max_loss_db.dims == ("xmit", "recr")
    assert bounds.max_loss_db.coords["recr"].values.tolist() == [1, 2]
    same_bits(bounds.max_loss_db.values,
              _polloss.loss_bounds(xmit.values[:, None], recr.values, False).max_loss_db)
    loss = polloss.state_loss(3, xmit, "R", 3, 0, "R", dtype=np.float64)
    assert loss.dims == ("xmit",) and loss.dtype == np.float64


def test_the_command_line_reports_the_version_and_runs_the_examples():
    run = subprocess.run([sys.executable, "-m", "polloss", "--version"],
                         capture_output=True, text=True, check=True)
    assert run.stdout == f"polloss {polloss.__version__} ({polloss.__file__})\n"
    run = subprocess.run([sys.executable, "-m", "polloss", "--self-test"],
                         capture_output=True, text=True, check=True)
    assert run.stdout.startswith("polloss self-test: ") and run.stdout.endswith(" 0 failed\n")
    run = subprocess.run([sys.executable, "-m", "polloss"], capture_output=True, text=True)
    assert run.returncode == 2 and run.stderr.startswith("usage: python3 -m polloss")


def test_the_documented_package_session_runs_as_shown():
    import doctest

    text = (pathlib.Path(__file__).resolve().parents[2] / "docs/python.md").read_text()
    section = text[text.index("## The package"):text.index("## Installing and checking")]
    session = "\n".join(line[4:] for line in section.splitlines() if line.startswith("    "))
    test = doctest.DocTestParser().get_doctest(session, {"polloss": polloss}, "python.md",
                                               "docs/python.md", 0)
    runner = doctest.DocTestRunner()
    runner.run(test)
    assert runner.summarize(verbose=False) == (0, len(test.examples))
    assert len(test.examples) >= 2
