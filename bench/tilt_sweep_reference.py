"""A tilt sweep in plain vectorized NumPy (float64), the yardstick for
polloss-sweep --tilt: the same grid (transmit and receive axial ratios, both
sense relations, the tilt varying fastest), the same columns (the two
bounds, the loss at the tilt and the mean loss, in dB), written as CSV.

    tilt_sweep_reference.py RATIO_START RATIO_STOP RATIO_STEP TILT_START TILT_STOP TILT_STEP
        [SWEEP_CSV]

(one axis of axial ratios for both antennas)

Prints one line: the CPU seconds of the computation and of writing its CSV
(to /dev/null; best of three, process CPU time, after NumPy is imported),
the rows, and, given polloss-sweep's CSV of the same grid, the largest
difference of its loss_db column from NumPy's where both are above -100 dB
(nulls are rounding noise in either)."""
import sys
import time

import numpy as np


def axis(start, stop, step):
    # The decimals as polloss reads them: float32 values.
    count = int(round((stop - start) / step)) + 1
    return (start + np.arange(count) * step).astype(np.float32).astype(np.float64)


def grid(ratio_start, ratio_stop, ratio_step, tilt_start, tilt_stop, tilt_step):
    xmit = recr = axis(ratio_start, ratio_stop, ratio_step)
    tilt = axis(tilt_start, tilt_stop, tilt_step)
    same = np.array([True, False])
    s, x, r, t = np.meshgrid(same, xmit, recr, tilt, indexing="ij")
    return x.ravel(), r.ravel(), s.ravel(), t.ravel()


def columns(xmit_db, recr_db, same_sense, tilt_deg):
    ratio_x = 10.0 ** (xmit_db / 20.0)
    ratio_r = 10.0 ** (recr_db / 20.0)
    rho_x = (ratio_x - 1.0) / (ratio_x + 1.0)
    rho_r = (ratio_r - 1.0) / (ratio_r + 1.0)
    recr_larger = xmit_db < recr_db
    with np.errstate(divide="ignore", invalid="ignore"):
        rho_x = np.where(~same_sense & ~recr_larger, 1.0 / rho_x, rho_x)
        rho_r = np.where(~same_sense & recr_larger, 1.0 / rho_r, rho_r)
        p = rho_x * rho_r
        norm = (rho_x * rho_x + 1.0) * (rho_r * rho_r + 1.0)
        plus = (1.0 + p) ** 2 / norm
        minus = (1.0 - p) ** 2 / norm
        angle = np.radians(tilt_deg)
        at_tilt = plus * np.cos(angle) ** 2 + minus * np.sin(angle) ** 2
        mean = (1.0 + p * p) / norm
        return [10.0 * np.log10(f) for f in (plus, minus, at_tilt, mean)]


def write(path, xmit_db, recr_db, same_sense, tilt_deg, losses):
    senses = np.where(same_sense, "same", "opposite")
    table = np.column_stack([xmit_db, recr_db, senses, tilt_deg] + losses)
    with open(path, "w") as out:
        out.write("xmit_ar_db,recr_ar_db,senses,tilt_deg,min_loss_db,max_loss_db,loss_db,"
                  "mean_loss_db\n")
        np.savetxt(out, table, fmt="%s", delimiter=",")


def best_of_three(work):
    best = None
    for _ in range(3):
        start = time.process_time()
        result = work()
        spent = time.process_time() - start
        best = spent if best is None else min(best, spent)
    return best, result


def largest_difference(sweep_csv, loss_db):
    theirs = np.loadtxt(sweep_csv, delimiter=",", skiprows=1, usecols=6)
    both = (theirs > -100) & (loss_db > -100) & np.isfinite(theirs) & np.isfinite(loss_db)
    return float(np.max(np.abs(theirs[both] - loss_db[both]))) if both.any() else float("nan")


def main():
    points = grid(*[float(v) for v in sys.argv[1:7]])
    compute, losses = best_of_three(lambda: columns(*points))
    writing, _ = best_of_three(lambda: write("/dev/null", *points, losses))
    largest = largest_difference(sys.argv[7], losses[2]) if len(sys.argv) > 7 else float("nan")
    print(f"{compute:.6f} {writing:.6f} {len(points[0])} {largest:.3g}")


main()
