"""Checks an installed polloss from the command line.

    python3 -m polloss --version     the version and where it is installed
    python3 -m polloss --self-test   runs the docstring examples against it
"""
import argparse
import doctest
import sys

import polloss


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(prog="python3 -m polloss",
                                     description="Check the installed polloss module.")
    parser.add_argument("--version", action="store_true",
                        help="print the version and the module's location")
    parser.add_argument("--self-test", action="store_true",
                        help="run the module's docstring examples (exit status 1 on a failure)")
    options = parser.parse_args(argv)
    if not (options.version or options.self_test):
        parser.print_usage(sys.stderr)
        return 2
    if options.version:
        print(f"polloss {polloss.__version__} ({polloss.__file__})")
    if options.self_test:
        result = doctest.testmod(polloss, optionflags=doctest.ELLIPSIS)
        print(f"polloss self-test: {result.attempted} examples, {result.failed} failed")
        return 1 if result.failed or not result.attempted else 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
