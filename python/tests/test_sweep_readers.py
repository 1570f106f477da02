"""polloss-sweep's CSV as pandas reads it with its defaults: every row whole,
the losses as float64 columns that round to polloss's float32 bits, -inf and
nan as numbers, and the row notes as text (pandas takes an empty field and
words such as "null" or "NA" for missing values)."""
import io
import os
import subprocess

import numpy as np
import pandas as pd

import polloss


def run_sweep(*arguments, stdin=None, summary_file=None):
    binary = os.environ.get("POLLOSS_SWEEP")
    assert binary, "POLLOSS_SWEEP must name the polloss-sweep binary"
    extra = ["--summary-file", str(summary_file)] if summary_file else []
    run = subprocess.run([binary, *arguments, "--format", "csv", *extra], input=stdin,
                         capture_output=True, check=False)
    assert run.returncode == 0, run.stderr  # a zero factor is a limit: no run is degenerate
    return run.stdout


def same_bits(column, expected):
    actual = column.to_numpy(dtype=np.float64).astype(np.float32)
    expected = np.asarray(expected, dtype=np.float32)
    both_nan = np.isnan(actual) & np.isnan(expected)
    assert ((actual.view(np.uint32) == expected.view(np.uint32)) | both_nan).all()


def test_a_grid_with_nulls_and_limits_reads_as_numbers_and_notes(tmp_path):
    summary = tmp_path / "summary.csv"
    rows = pd.read_csv(io.BytesIO(run_sweep("-x", "0:6:0.5", "-r", "0:6:1.5", "-s", "both",
                                            summary_file=summary)))
    assert rows.shape == (13 * 5 * 2, 6)
    for name in ("xmit_ar_db", "recr_ar_db", "min_loss_db", "max_loss_db"):
        assert rows[name].dtype == np.float64, name
    same = (rows["senses"] == "same").to_numpy()
    expected = polloss.loss_bounds(rows["xmit_ar_db"].to_numpy(), rows["recr_ar_db"].to_numpy(),
                                   same, errors="ignore", with_null=True)
    # The sweep writes the library's limits: the same bits everywhere,
    # 0 dB against 0 dB of opposite senses included (-inf, read as a float).
    same_bits(rows["min_loss_db"], expected.min_loss_db)
    same_bits(rows["max_loss_db"], expected.max_loss_db)
    # Equal ratios of opposite senses are cross-polar nulls, 0 dB against
    # 0 dB (both bounds -inf) among them; the module flags the same rows.
    notes = rows["note"].fillna("")
    assert ((notes == "xpol_null").to_numpy() == np.asarray(expected.cross_polar_null)).all()
    opposite_equal = (~same) & (rows["xmit_ar_db"] == rows["recr_ar_db"])
    assert set(notes[opposite_equal]) == {"xpol_null"}
    circular = opposite_equal & (rows["xmit_ar_db"] == 0)
    assert circular.sum() == 1
    assert np.isneginf(rows.loc[circular, ["min_loss_db", "max_loss_db"]].to_numpy()).all()
    assert set(notes[~opposite_equal]) == {""}

    cases = pd.read_csv(summary)
    assert list(cases["case"]) == ["best", "worst", "best", "worst", "xpol_null"]
    assert cases["loss_db"].dtype == np.float64 and np.isnan(cases["loss_db"].iloc[4])
    assert (cases["degenerate_rows"] == 0).all()


def test_a_list_carries_quoted_utf8_columns_through_to_pandas():
    listing = ("\ufeffsite,xmit_ar_db,recr_ar_db,xmit_sense,recr_sense\n"
               "\"M\u00fcnchen, roof\",3,3,RHCP,LHCP\n"
               "\"say \"\"hi\"\"\",1.5,2,left,L\n").encode("utf-8")
    rows = pd.read_csv(io.BytesIO(run_sweep("-i", "-", stdin=listing)))
    assert list(rows.columns) == ["xmit_ar_db", "recr_ar_db", "xmit_sense", "recr_sense",
                                  "min_loss_db", "max_loss_db", "note", "site"]
    assert list(rows["site"]) == ["M\u00fcnchen, roof", "say \"hi\""]
    assert list(rows["recr_sense"]) == ["LHCP", "LHCP"]
    assert rows["note"].iloc[0] == "xpol_null"
    expected = polloss.loss_bounds([3.0, 1.5], [3.0, 2.0], [False, True])
    same_bits(rows["min_loss_db"], expected.min_loss_db)
