"""What the module's tests share."""
import numpy as np
import pytest


def _sweep_or_limit(module, sweep, xmit, recr):
    """The module's float32 results against polloss-sweep's: the same bits,
    except where the sweep writes polloss's NaN (its DOMAIN error) and the
    module gives the physical limit instead: an axial ratio beyond the
    float's overflow (770.63684 dB, linear) or two circular antennas. A NaN
    input stays NaN in both."""
    module = np.asarray(module, dtype=np.float32)
    sweep = np.asarray(sweep, dtype=np.float64).astype(np.float32)
    xmit = np.broadcast_to(np.asarray(xmit, dtype=np.float64), module.shape)
    recr = np.broadcast_to(np.asarray(recr, dtype=np.float64), module.shape)
    assert module.shape == sweep.shape
    limit = np.isnan(sweep) & ~np.isnan(xmit) & ~np.isnan(recr)
    assert not np.isnan(module[limit]).any()
    overflow = (xmit > 770.63684) | (recr > 770.63684)
    circular = (np.abs(xmit) < 1e-6) | (np.abs(recr) < 1e-6)
    assert (overflow | circular)[limit].all(), (xmit[limit], recr[limit])
    both_nan = np.isnan(module) & np.isnan(sweep)
    differ = (module.view(np.uint32) != sweep.view(np.uint32)) & ~both_nan & ~limit
    assert not differ.any(), (
        f"{differ.sum()} differ, first at {np.argwhere(differ)[0]}: "
        f"{module[differ][0]!r} vs {sweep[differ][0]!r}")
    return int(limit.sum())


@pytest.fixture
def sweep_or_limit():
    return _sweep_or_limit
