#!/usr/bin/env python3
"""Print the table heun must produce, derived independently of main.cpp.

The nine Heun steps are carried out in exact rational arithmetic, with every
constant taken as the decimal it is written as, and each value is then rounded
to six decimals. Any value that lay within 1e-12 of a rounding boundary would
make the sixth decimal depend on the floating-point evaluation, so the script
refuses to print then; in fact the nearest value is about 1e-7 away.

    python3 tests/derive.py > tests/expected.txt
"""

import math
import sys
from fractions import Fraction as F


def f(x, y):
    return F("0.4") * y + F("0.002") * x * (1 - F("0.2") * x)


def six_decimals(v):
    scaled = v * 10**6
    if abs(scaled - math.floor(scaled) - F(1, 2)) < F(1, 10**6):
        sys.exit(f"{float(v)!r} is too close to a rounding boundary")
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

sys.stdout.write("".join(f"\n y({six_decimals(x)}) = {six_decimals(y)}" for x, y in points))
