"""Real sums, differences, products and quotients against mpmath, and the
class of x+y and x-y for NaN and infinite operands. (Powers are judged with
the functions, in test_function_digits.)

The truth is computed at 2P+20 digits (more for operands with many integer
digits) at the exact value of the decimal operands. A result is right when
it loses at most 4 of its P digits, plus log10 of the condition number of a
sum or difference that cancels."""

import decimal
import math
import sys

import mpmath
import pytest

from _quarnel import Quarnel


def parse(text):
    t = text.lower()
    if "nan" in t:
        return mpmath.nan
    if t in ("inf", "-inf"):
        return mpmath.inf if t == "inf" else -mpmath.inf
    return mpmath.mpf(t)


def kind(v):
    if mpmath.isnan(v):
        return "nan"
    if mpmath.isinf(v):
        return "+inf" if v > 0 else "-inf"
    return "finite"


def assert_right(text, want, p, cond=1):
    """The digits rule and the class agreement for one result text."""
    got = parse(text)
    assert kind(got) == kind(want), (text, want)
    if kind(want) != "finite":
        return
    limit = sys.get_int_max_str_digits()
    sys.set_int_max_str_digits(0)
    try:
        if want == 0:
            assert got == 0, text
            return
        error = abs(got - want) / abs(want)
        allowed = 4 + math.log10(max(cond, 1))
        lost = p + float(mpmath.log10(error)) if error else 0.0
        assert lost <= allowed, f"{text} loses {lost:.1f} of {p} digits; truth {mpmath.nstr(want, p + 5)}"
    finally:
        sys.set_int_max_str_digits(limit)


def dps(p, *texts):
    """mpmath digits for truths at precision p: 2P+20, and as many more as
    the largest operand has integer digits, so that it is read exactly."""
    exponents = [decimal.Decimal(t).adjusted() for t in texts if decimal.Decimal(t).is_finite()]
    return 2 * p + 20 + max([0] + exponents)


def evaluate(expression, values, p):
    return Quarnel(expression, p).get(values, p + 10)


# A NaN operand gives NaN, however infinite the other one is.
NAN_OPERANDS = [
    ("inf", "nan"), ("-inf", "nan"), ("nan", "inf"), ("nan", "-inf"), ("1", "nan"), ("nan", "0"),
    ("-1", "nan"), ("0", "nan"),
]


@pytest.mark.parametrize("p", [16, 64, 1024])
@pytest.mark.parametrize("op", ["+", "-"])
def test_nan_operands_propagate(op, p):
    for a, b in NAN_OPERANDS:
        assert evaluate(f"x{op}y", {"x": a, "y": b}, p) == "nan", (a, b)


FINITE_OPERANDS = ["0.1", "-3", "1e-30", "7.25", "1e22", "-123456789.987654321"]


@pytest.mark.parametrize("p", [16, 64])
@pytest.mark.parametrize("op", ["+", "-", "*", "/"])
def test_finite_operators_keep_their_digits(op, p):
    for a in FINITE_OPERANDS:
        for b in FINITE_OPERANDS:
            with mpmath.workdps(dps(p, a, b)):
                x, y = mpmath.mpf(a), mpmath.mpf(b)
                want = {"+": x + y, "-": x - y, "*": x * y, "/": x / y}[op]
                cond = 1
                if op in "+-" and want != 0:
                    cond = (abs(x) + abs(y)) / abs(want)
                assert_right(evaluate(f"x{op}y", {"x": a, "y": b}, p), want, p, cond)
