#!/usr/bin/python3
"""The loss over a random orientation, against its closed form in high precision.

Runs the printer named by the first argument (distribution_values), which
prints, for a table of antenna pairs and 200 random ones, the model's terms,
bounds, mean and median, and its quantiles and probabilities, all as
hexadecimal floats. Each is compared with the closed form evaluated by mpmath
at 60 digits from the very floats printed:

    F(tau) = A + B cos(2 tau),  A = (1 + p^2) / N,  B = 2 p / N,  p = rhoXmit rhoRecr
    quantile(q) = A - |B| cos(pi q)                 (0 and 1: the bounds, bit for bit)
    P(F < f)    = (2/pi) asin(sqrt((f - lo) / (hi - lo)))
    median      = A, bit for bit the model's mean

within a tolerance worked out for each value from what the model rounds: the
final rounding to float, a few double roundings, the float tilt that a
quantile is taken at (its effect computed exactly), and for a level in dB the
double rounding of 10^(level/10) (the probability's range over it computed
exactly). Exit status 0 when every value agrees, 1 otherwise; 77 (skipped)
when mpmath is missing, unless the second argument is 1 (required).
"""
import struct
import subprocess
import sys


def to_float32(value):
    """A double rounded to the nearest float, as the C++ cast does."""
    return struct.unpack("f", struct.pack("f", value))[0]


class Checker:
    def __init__(self, mpmath):
        self.mp = mpmath
        self.failures = []
        self.counts = {"terms": 0, "quantile": 0, "below": 0, "worse": 0}
        self.worst = 0.0  # the largest error as a share of its tolerance
        self.terms = None

    def agree(self, kind, actual, expected, tolerance, context, moved=0):
        """|actual - expected| within moved (what the model's rounded inputs
        move the closed form by, computed exactly) plus tolerance (its own
        roundings); worst keeps the largest share of the latter used."""
        mp = self.mp
        error = abs(mp.mpf(actual) - expected)
        if tolerance > 0:
            self.worst = max(self.worst, float(max(error - moved, 0) / tolerance))
        if error > moved + tolerance:
            self.failures.append(
                f"{kind} {context}: {actual!r} against {mp.nstr(expected, 20)}, "
                f"error {mp.nstr(error, 5)} above {mp.nstr(tolerance, 5)}")

    def exact(self, kind, actual, expected, context):
        if actual != expected:
            self.failures.append(f"{kind} {context}: {actual!r}, not exactly {expected!r}")

    def read_terms(self, values):
        mp = self.mp
        rho_xmit, rho_recr, norm, lo, hi, lo_db, hi_db, mean, median = values
        p = mp.mpf(rho_xmit) * mp.mpf(rho_recr)
        if norm == float("inf"):
            a = b = mp.mpf(0)  # the complete null: every factor 0
        else:
            a = (1 + p * p) / mp.mpf(norm)
            b = 2 * p / mp.mpf(norm)
        self.terms = dict(p=p, a=a, b=b, lo=lo, hi=hi, lo_db=lo_db, hi_db=hi_db,
                          context=f"(rho {rho_xmit!r}, {rho_recr!r}, norm {norm!r})")
        self.counts["terms"] += 1
        ctx = self.terms["context"]
        # meanFactor: 1 + p*p and the division in double, then float.
        self.agree("mean", mean, a, a * mp.mpf(2) ** -23, ctx)
        self.exact("median", median, mean, ctx)

    def factor_at(self, tilt_degrees):
        mp = self.mp
        t = self.terms
        return t["a"] + t["b"] * mp.cos(2 * mp.mpf(tilt_degrees) * mp.pi / 180)

    def check_quantile(self, q, factor):
        mp = self.mp
        t = self.terms
        ctx = f"{t['context']} q {q!r}"
        self.counts["quantile"] += 1
        if q == 0:
            return self.exact("quantile", factor, t["lo"], ctx)
        if q == 1:
            return self.exact("quantile", factor, t["hi"], ctx)
        expected = t["a"] - abs(t["b"]) * mp.cos(mp.pi * mp.mpf(q))
        # The tilt the model uses: 90 (1 - q) (90 q when p < 0) in double,
        # rounded to float; the closed form's change between the two tilts
        # is part of the tolerance.
        fraction = q if t["p"] < 0 else 1.0 - q
        exact_tilt = 90 * (1 - mp.mpf(q)) if t["p"] >= 0 else 90 * mp.mpf(q)
        tilt = to_float32(90.0 * fraction)
        moved = abs(self.factor_at(tilt) - self.factor_at(exact_tilt))
        tolerance = expected * mp.mpf(2) ** -23 + t["a"] * mp.mpf(2) ** -47
        self.agree("quantile", factor, expected, tolerance, ctx, moved)

    def probability(self, f):
        """The closed form's P(F < f), 0 and 1 beyond the bounds."""
        mp = self.mp
        lo = mp.mpf(self.terms["lo"])
        hi = mp.mpf(self.terms["hi"])
        if f <= lo:
            return mp.mpf(0)
        if f >= hi:
            return mp.mpf(1)
        return 2 / mp.pi * mp.asin(mp.sqrt((f - lo) / (hi - lo)))

    def check_below(self, level, probability):
        mp = self.mp
        t = self.terms
        ctx = f"{t['context']} below {level!r}"
        self.counts["below"] += 1
        if level <= t["lo"]:
            return self.exact("below", probability, 0.0, ctx)
        if level >= t["hi"]:
            return self.exact("below", probability, 1.0, ctx)
        expected = self.probability(mp.mpf(level))
        # Two distances, their square roots, atan2 and 2/pi in double, then
        # float.
        self.agree("below", probability, expected,
                   expected * mp.mpf(2) ** -23 + mp.mpf(2) ** -50, ctx)

    def check_worse(self, level_db, probability):
        mp = self.mp
        t = self.terms
        ctx = f"{t['context']} worse than {level_db!r} dB"
        self.counts["worse"] += 1
        if level_db <= t["lo_db"]:
            return self.exact("worse", probability, 0.0, ctx)
        if level_db >= t["hi_db"]:
            return self.exact("worse", probability, 1.0, ctx)
        f = mp.power(10, mp.mpf(level_db) / 10)
        expected = self.probability(f)
        # 10^(level/10) in double: level/10 rounded (2^-53 of it, times ln 10
        # in f) and pow itself (under an ulp). The probability may move by
        # as much as the closed form does over that range of f.
        slack = f * (mp.mpf(2) ** -52 + mp.log(10) * abs(mp.mpf(level_db)) / 10 * mp.mpf(2) ** -53)
        moved = max(abs(self.probability(f + 2 * slack) - expected),
                    abs(self.probability(f - 2 * slack) - expected))
        self.agree("worse", probability, expected, expected * mp.mpf(2) ** -23 + mp.mpf(2) ** -50,
                   ctx, moved)

    def read(self, line):
        fields = line.split()
        kind, values = fields[0], [float.fromhex(v) for v in fields[1:]]
        if kind == "terms":
            self.read_terms(values)
        elif kind == "quantile":
            self.check_quantile(*values)
        elif kind == "below":
            self.check_below(*values)
        elif kind == "worse":
            self.check_worse(*values)
        else:
            self.failures.append(f"unknown record {line!r}")


def main(argv):
    if len(argv) < 2:
        print("usage: distribution_mpmath_check.py PRINTER [REQUIRED]", file=sys.stderr)
        return 2
    required = len(argv) > 2 and argv[2] == "1"
    try:
        import mpmath
    except ImportError:
        print("mpmath not found: install Debian's python3-mpmath")
        return 1 if required else 77
    mpmath.mp.dps = 60

    printed = subprocess.run([argv[1]], check=True, capture_output=True, text=True).stdout
    checker = Checker(mpmath)
    for line in printed.splitlines():
        checker.read(line)
    for failure in checker.failures[:40]:
        print(failure)
    counts = checker.counts
    print(f"{counts['terms']} pairs: {counts['quantile']} quantiles, {counts['below']} "
          f"probabilities below a factor, {counts['worse']} worse than a level in dB; "
          f"largest error {checker.worst:.3f} of its tolerance; "
          f"{len(checker.failures)} disagree")
    if counts["terms"] < 200 or counts["quantile"] < 14 * counts["terms"]:
        print("the printer's output was cut short")
        return 1
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
