#!/usr/bin/env python3
"""Print the table heun must produce, derived independently of main.cpp.

The nine Heun steps are carried out in exact rational arithmetic, with every
constant taken as the decimal it is written as, and each value is then rounded
to six decimals. A value near a rounding boundary would make the sixth
decimal depend on how the floating-point evaluation rounds, which moves a
value by about 1e-15; the script refuses to print a table with a value within
1e-9 of a boundary, and reports on standard error how far the nearest one is.

    python3 tests/derive.py >tests/expected.new && mv tests/expected.new tests/expected.txt

With --problem it prints instead the problem it solves, in the words and
notation of the README and heun(1): the equation and its starting value on
one line, the interval and the steps on the next.
"""

import math
import sys
from fractions import Fraction as F


# The problem, each constant as the decimal it is written as.
GROWTH, FORCING, SHRINK = "0.4", "0.002", "0.2"
X0, Y0, H, STEPS = "0.1", "1.0408", "0.1", 9


def f(x, y):
    return F(GROWTH) * y + F(FORCING) * x * (1 - F(SHRINK) * x)


def decimal(v):
    """v, a fraction with a finite decimal form, as it is written."""
    for places in range(10):
        if v * 10**places == int(v * 10**places):
            return f"{float(v):.{places}f}"
    sys.exit(f"{v} has no short decimal form")


if sys.argv[1:] == ["--problem"]:
    words = "zero one two three four five six seven eight nine ten".split()
    end = F(X0) + STEPS * F(H)
    print(f"y' = {GROWTH} y + {FORCING} x (1 - {SHRINK} x),    y({X0}) = {Y0}")
    print(f"from x = {X0} to x = {decimal(end)} in {words[STEPS]} steps of h = {H}")
    sys.exit(0)


margin = F(1)


def six_decimals(v):
    global margin
    scaled = v * 10**6
    distance = abs(scaled - math.floor(scaled) - F(1, 2)) / 10**6
    if distance < F(1, 10**9):
        sys.exit(f"{float(v)!r} is too close to a rounding boundary")
    margin = min(margin, distance)
    n = math.floor(scaled + F(1, 2))
    return f"{n // 10**6}.{n % 10**6:06d}"


x, y, h = F(X0), F(Y0), F(H)
points = [(x, y)]
for _ in range(STEPS):
    k1 = f(x, y)
    yz = y + h * k1
    k2 = f(x + h, yz)
    y = y + h / 2 * (k1 + k2)
    x = x + h
    points.append((x, y))

table = "".join(f"\n y({six_decimals(x)}) = {six_decimals(y)}" for x, y in points)
mantissa, exponent = f"{float(margin):.2e}".split("e")
print(f"every value lies at least {mantissa}e{int(exponent)} from a rounding boundary",
      file=sys.stderr)
sys.stdout.write(table)
