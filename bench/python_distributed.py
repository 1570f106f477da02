"""The module's loss_bounds on a grid of 10^7 pairs in this one process and
on a dask LocalCluster of worker processes (dask.array.map_blocks), wall
time, best of three each after a warm-up; prints: pairs, workers, seconds in
one process, seconds on the cluster."""
import sys
import time

import numpy as np

import polloss

try:
    import dask.array as da
    from distributed import Client, LocalCluster
except ImportError:
    print("missing")
    sys.exit(0)


def bounds_block(xmit, recr):
    low, high = polloss.loss_bounds(xmit, recr, False)
    return np.stack([low, high])


def best_wall(function, runs=3):
    function()
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        function()
        best = min(best, time.perf_counter() - start)
    return best


def main():
    side = 3163
    axis = np.linspace(0.0, 40.0, side, dtype=np.float32)
    xmit, recr = np.meshgrid(axis, axis, indexing="ij")
    workers = int(sys.argv[1]) if len(sys.argv) > 1 else 2
    single = best_wall(lambda: bounds_block(xmit, recr))
    with LocalCluster(n_workers=workers, threads_per_worker=1, processes=True,
                      dashboard_address=None) as cluster, Client(cluster) as client:
        chunks = (side // (2 * workers) + 1, side)
        x = client.scatter(xmit, broadcast=True)
        r = client.scatter(recr, broadcast=True)
        x_chunks = da.from_delayed(x, xmit.shape, np.float32).rechunk(chunks)
        r_chunks = da.from_delayed(r, recr.shape, np.float32).rechunk(chunks)
        runs = iter(range(1000))

        def on_cluster():
            # A new name each run: the scheduler would hand back a result it
            # still holds under the same key instead of computing it again.
            lazy = da.map_blocks(bounds_block, x_chunks, r_chunks, new_axis=0, dtype=np.float32,
                                 name=f"bounds-{next(runs)}")
            return client.compute(lazy).result()

        cluster_time = best_wall(on_cluster)
    print(f"{xmit.size} {workers} {single:.4f} {cluster_time:.4f}")


if __name__ == "__main__":
    main()
