"""The module on a real distributed engine: a dask LocalCluster of worker
processes computes the bounds of a grid of 10^7 pairs through
dask.array.map_blocks, and a link-budget CSV through
dask.dataframe.map_partitions; every bit is compared with the same call in
this one process. Run by ctest as python.distributed; exits 77 (skipped,
saying why) without Debian's python3-distributed unless told that it must
run (first argument 1)."""
import os
import sys
import tempfile

import numpy as np

import polloss

try:
    import dask.array as da
    import dask.dataframe as dd
    import pandas as pd
    from distributed import Client, LocalCluster
except ImportError as missing:
    print(f"python.distributed skipped: {missing} (install python3-distributed)")
    sys.exit(1 if len(sys.argv) > 1 and sys.argv[1] == "1" else 77)

SIDE = 3163  # SIDE * SIDE > 10^7 pairs


def grid():
    """A grid of axial ratios from 0 to 40 dB on both axes, float32 as the
    module computes, opposite senses (the case with nulls and limits)."""
    axis = np.linspace(0.0, 40.0, SIDE, dtype=np.float32)
    return np.meshgrid(axis, axis, indexing="ij")


def bounds_block(xmit, recr):
    """One block's bounds, stacked so map_blocks returns one array."""
    low, high = polloss.loss_bounds(xmit, recr, False)
    return np.stack([low, high])


def check_grid(client):
    xmit, recr = grid()
    assert xmit.size >= 10**7
    expected = bounds_block(xmit, recr)
    chunks = (SIDE // 4 + 1, SIDE)
    lazy = da.map_blocks(bounds_block, da.from_array(xmit, chunks=chunks),
                         da.from_array(recr, chunks=chunks), new_axis=0,
                         chunks=((2,),) + da.from_array(xmit, chunks=chunks).chunks,
                         dtype=np.float32)
    got = client.compute(lazy).result()
    assert got.dtype == np.float32 and got.shape == expected.shape
    differ = got.view(np.uint32) != expected.view(np.uint32)
    assert not differ.any(), f"{int(differ.sum())} of {differ.size} bounds differ"
    workers = len(client.scheduler_info()["workers"])
    print(f"{xmit.size} pairs on {workers} worker processes: every bit as in one process")


def budget_partition(frame):
    low, high = polloss.loss_bounds(frame["xmit_ar_db"].to_numpy(np.float32),
                                    frame["recr_ar_db"].to_numpy(np.float32),
                                    frame["xmit_sense"].to_numpy() == frame["recr_sense"].to_numpy())
    return frame.assign(min_loss_db=low, max_loss_db=high)


def check_budget(client):
    rows = 200_000
    generator = np.random.default_rng(2026)
    frame = pd.DataFrame({
        "link": [f"L{i}" for i in range(rows)],
        "xmit_ar_db": generator.uniform(0, 6, rows).round(2),
        "recr_ar_db": generator.uniform(0, 6, rows).round(2),
        "xmit_sense": generator.choice(["R", "L"], rows),
        "recr_sense": generator.choice(["R", "L"], rows),
    })
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "budget.csv")
        frame.to_csv(path, index=False)
        lazy = dd.read_csv(path, blocksize=1_000_000)
        assert lazy.npartitions > 1
        got = client.compute(lazy.map_partitions(budget_partition)).result()
        expected = budget_partition(pd.read_csv(path))
    for column in ("min_loss_db", "max_loss_db"):
        ours = got[column].to_numpy(np.float32).view(np.uint32)
        theirs = expected[column].to_numpy(np.float32).view(np.uint32)
        assert (ours == theirs).all(), f"{column} differs"
    print(f"a {rows}-row budget CSV in {lazy.npartitions} partitions: every bit as in one process")


def main():
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        check_grid(client)
        check_budget(client)


if __name__ == "__main__":
    main()
