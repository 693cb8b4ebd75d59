#!/usr/bin/env python3
"""Print the table heun must produce, derived independently of main.cpp.

The nine Heun steps are carried out in exact rational arithmetic, with every
constant taken as the decimal it is written as, and each value is then rounded
to six decimals. A value near a rounding boundary would make the sixth
decimal depend on how the floating-point evaluation rounds, which moves a
value by about 1e-15; the script refuses to print a table with a value within
1e-9 of a boundary, and reports on standard error how far the nearest one is.

    python3 tests/derive.py >tests/expected.new && mv tests/expected.new tests/expected.txt
"""

import math
import sys
from fractions import Fraction as F


def f(x, y):
    return F("0.4") * y + F("0.002") * x * (1 - F("0.2") * x)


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


x, y, h = F("0.1"), F("1.0408"), F("0.1")
points = [(x, y)]
for _ in range(9):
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
