"""The Python module on a million pairs against the same formulas written by
hand in vectorized NumPy (float64), the yardstick a Python user would
otherwise write: the bounds (loss_bounds), the loss at a tilt
(loss_at_tilt), the mean over a random tilt (mean_loss), the loss between two polarization states (state_loss), a
quantile of the loss over a random orientation (loss_quantile) and the
probability of a worse loss (probability_worse). Prints one line per
function: module CPU seconds, NumPy CPU seconds (best of five each, process
CPU time), how many of the NumPy results differ from polloss's float32 bits,
and the largest difference (dB, or probability) where both are finite."""
import sys
import time

import numpy as np

import polloss


def numpy_terms(xmit_db, recr_db, same_sense):
    """p and the normalising product, as a NumPy user writes them."""
    ratio_x = 10.0 ** (xmit_db / 20.0)
    ratio_r = 10.0 ** (recr_db / 20.0)
    rho_x = (ratio_x - 1.0) / (ratio_x + 1.0)
    rho_r = (ratio_r - 1.0) / (ratio_r + 1.0)
    # Opposite senses: the antenna with the larger axial ratio takes 1/rho.
    recr_larger = xmit_db < recr_db
    rho_x = np.where(~same_sense & ~recr_larger, 1.0 / rho_x, rho_x)
    rho_r = np.where(~same_sense & recr_larger, 1.0 / rho_r, rho_r)
    return rho_x * rho_r, (rho_x * rho_x + 1.0) * (rho_r * rho_r + 1.0)


def numpy_bounds(xmit_db, recr_db, same_sense):
    p, norm = numpy_terms(xmit_db, recr_db, same_sense)
    return 10.0 * np.log10((1.0 + p) ** 2 / norm), 10.0 * np.log10((1.0 - p) ** 2 / norm)


def numpy_at_tilt(xmit_db, recr_db, same_sense, tilt_deg):
    p, norm = numpy_terms(xmit_db, recr_db, same_sense)
    tilt = np.radians(tilt_deg)
    return (10.0 * np.log10(((1.0 + p) ** 2 * np.cos(tilt) ** 2
                             + (1.0 - p) ** 2 * np.sin(tilt) ** 2) / norm),)


def numpy_mean(xmit_db, recr_db, same_sense):
    p, norm = numpy_terms(xmit_db, recr_db, same_sense)
    return (10.0 * np.log10((1.0 + p * p) / norm),)


def numpy_factors(xmit_db, recr_db, same_sense):
    p, norm = numpy_terms(xmit_db, recr_db, same_sense)
    return (1.0 - p) ** 2 / norm, (1.0 + p) ** 2 / norm


def numpy_quantile(xmit_db, recr_db, same_sense, q):
    first, second = numpy_factors(xmit_db, recr_db, same_sense)
    low, high = np.minimum(first, second), np.maximum(first, second)
    return (10.0 * np.log10(low + (high - low) * np.sin(np.pi * q / 2.0) ** 2),)


def numpy_probability(xmit_db, recr_db, same_sense, level_db):
    first, second = numpy_factors(xmit_db, recr_db, same_sense)
    low, high = np.minimum(first, second), np.maximum(first, second)
    where = np.clip((10.0 ** (level_db / 10.0) - low) / (high - low), 0.0, 1.0)
    return (2.0 / np.pi * np.arcsin(np.sqrt(where)),)


def best_cpu(function, runs=5):
    best = float("inf")
    for _ in range(runs):
        start = time.process_time()
        result = function()
        best = min(best, time.process_time() - start)
    return best, result


def compare(ours_all, theirs_all):
    differ = 0
    largest = 0.0
    for ours, theirs in zip(ours_all, theirs_all):
        theirs32 = theirs.astype(np.float32)
        differ += int(np.count_nonzero(ours.view(np.uint32) != theirs32.view(np.uint32)))
        finite = np.isfinite(ours) & np.isfinite(theirs)
        largest = max(largest, float(np.max(np.abs(ours[finite] - theirs[finite]))))
    return differ, largest


def main():
    pairs = int(sys.argv[1]) if len(sys.argv) > 1 else 1_000_000
    generator = np.random.default_rng(2026)
    xmit = generator.uniform(0.0, 40.0, pairs)
    recr = generator.uniform(0.0, 40.0, pairs)
    same = generator.integers(0, 2, pairs).astype(bool)
    tilt = generator.uniform(-180.0, 180.0, pairs)
    recr_tilt = generator.uniform(-180.0, 180.0, pairs)
    # Hands as one word per antenna, broadcast: the same sense where equal.
    recr_hand = np.where(same, "RHCP", "LHCP")
    q = generator.uniform(0.0, 1.0, pairs)
    level = generator.uniform(-40.0, 0.0, pairs)
    cases = [
        ("bounds", lambda: polloss.loss_bounds(xmit, recr, same),
         lambda: numpy_bounds(xmit, recr, same)),
        ("tilt", lambda: (polloss.loss_at_tilt(xmit, recr, same, tilt),),
         lambda: numpy_at_tilt(xmit, recr, same, tilt)),
        ("mean", lambda: (polloss.mean_loss(xmit, recr, same),),
         lambda: numpy_mean(xmit, recr, same)),
        ("state", lambda: (polloss.state_loss(xmit, tilt, "RHCP", recr, recr_tilt, recr_hand),),
         lambda: numpy_at_tilt(xmit, recr, same, tilt - recr_tilt)),
        ("quantile", lambda: (polloss.loss_quantile(xmit, recr, same, q),),
         lambda: numpy_quantile(xmit, recr, same, q)),
        ("probability", lambda: (polloss.probability_worse(xmit, recr, same, level),),
         lambda: numpy_probability(xmit, recr, same, level)),
    ]
    for name, ours, theirs in cases:
        module_cpu, our_results = best_cpu(ours)
        with np.errstate(all="ignore"):
            numpy_cpu, their_results = best_cpu(theirs)
        differ, largest = compare(our_results, their_results)
        print(f"{name} {module_cpu:.4f} {numpy_cpu:.4f} {differ} {largest:.3g}")


if __name__ == "__main__":
    main()
