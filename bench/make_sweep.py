#!/usr/bin/env python3
"""Writes a sweep of N passes (axial ratios, two sense codes) and the stop line."""
import sys

passes = int(sys.argv[1])
rows = []
for i in range(passes):
    xmit = (i % 400) / 10
    recr = (i * 7 % 300) / 10 + 0.5
    # Opposite senses only for unequal ratios: equal ones can meet a zero factor.
    opposite = i % 3 == 1 and xmit != recr
    rows.append("%g,%g\nRI\n%s\n" % (xmit, recr, "LE" if opposite else "RI"))
rows.append("0,0\n")
sys.stdout.write("".join(rows))
