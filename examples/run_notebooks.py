"""Executes the gallery's notebooks, as CI does: each in a fresh kernel
(Debian's python3-ipykernel) through python3-nbclient, in this folder, with
the figures written to a folder of the caller's choosing. A notebook asserts
its own results; a cell that raises fails the run, naming the notebook.

    run_notebooks.py [--figures DIR] [--require[=0|1]] [NOTEBOOK...]

--figures docs/images regenerates the documentation's copies (by default a
temporary folder, removed afterwards). Without nbclient, ipykernel or
matplotlib the run is skipped (exit 77, saying which) unless --require."""
import argparse
import os
import pathlib
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--figures", type=pathlib.Path)
    parser.add_argument("--require", type=int, choices=(0, 1), nargs="?", const=1, default=0)
    parser.add_argument("notebooks", nargs="*", type=pathlib.Path)
    options = parser.parse_args()
    try:
        import matplotlib  # noqa: F401  (the notebooks plot)
        import nbclient
        import nbformat
    except ImportError as missing:
        print(f"notebooks skipped: {missing} (install python3-nbclient python3-ipykernel "
              "python3-matplotlib)")
        return 1 if options.require else 77
    notebooks = [path if path.exists() else HERE / path for path in options.notebooks]
    notebooks = notebooks or sorted(HERE.glob("*.ipynb"))
    with tempfile.TemporaryDirectory() as scratch:
        figures = (options.figures or pathlib.Path(scratch)).resolve()
        figures.mkdir(parents=True, exist_ok=True)
        # The kernel inherits this environment: the module on PYTHONPATH, no display.
        os.environ.update(POLLOSS_FIGURES=str(figures), MPLBACKEND="Agg",
                          PYDEVD_DISABLE_FILE_VALIDATION="1", PYTHONDONTWRITEBYTECODE="1")
        failed = 0
        for path in notebooks:
            book = nbformat.read(path, as_version=4)
            client = nbclient.NotebookClient(book, timeout=600, kernel_name="python3",
                                             resources={"metadata": {"path": str(HERE)}})
            try:
                client.execute()
            except nbclient.exceptions.CellExecutionError as error:
                failed += 1
                print(f"{path.name}: FAILED\n{error}", file=sys.stderr)
                continue
            cells = sum(cell.cell_type == "code" for cell in book.cells)
            print(f"{path.name}: {cells} cells ran, their assertions held")
        made = sorted(figure.name for figure in figures.glob("*.png"))
        print(f"figures: {', '.join(made) or 'none'}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
