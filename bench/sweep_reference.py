#!/usr/bin/env python3
"""The sweep's arithmetic in plain Python, as a yardstick for polloss's speed.

Reads the same records as polloss (axial ratios "a,b", then two sense codes)
and writes the same result lines, but computes in double throughout, so its
fields may differ from polloss's in the last printed digit."""
import math
import sys

PROMPTS = ("Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Enter Xmit Pol. Sense (RI,LE)  "
           "Enter Recr Pol. Sense (RI,LE)  ")


def field(value):
    text = "%7.2f" % value
    return "   0.00" if text == "  -0.00" else text


def loss_bounds(db_xmit, db_recr, same_sense):
    rho_x = (10 ** (db_xmit / 20) - 1) / (10 ** (db_xmit / 20) + 1)
    rho_r = (10 ** (db_recr / 20) - 1) / (10 ** (db_recr / 20) + 1)
    if not same_sense:
        if db_xmit < db_recr:
            rho_r = 1 / rho_r
        else:
            rho_x = 1 / rho_x
    norm = (rho_r * rho_r + 1) * (rho_x * rho_x + 1)
    p = rho_x * rho_r
    return 10 * math.log10((p + 1) ** 2 / norm), 10 * math.log10((1 - p) ** 2 / norm)


def main():
    lines = sys.stdin.buffer.read().split(b"\n")
    out = ["Maximum & Minimum Polarization Loss\r\n\r\n"]
    i = 0
    while True:
        a, b = (float(v) for v in lines[i].split(b","))
        if a + b <= 0:
            break
        sense_x, sense_r = lines[i + 1][:2].ljust(2), lines[i + 2][:2].ljust(2)
        low, high = loss_bounds(a, b, sense_x == sense_r)
        out.append(PROMPTS + "Minimum Loss (dB) = " + field(low) + "   Maximum Loss (dB) = "
                   + field(high) + "\r\n")
        i += 3
    out.append("Enter Axial Ratios (dB) Xmit, Recr (0,0 stop)  Stop - Program terminated.\r\n")
    sys.stdout.write("".join(out))


main()
