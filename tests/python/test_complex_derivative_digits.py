"""Digits of the derivatives of complex tan, asin, acos and atan against
mpmath: large and small |z|, near the branch cuts and on each side of them.
(The functions themselves are judged in test_function_digits.)

A derivative at precision P is right when each part is within 10^-(P-4) of
|result|, times the condition number |z f''(z) / f'(z)| where that exceeds 1.
Rows marked "each" hold every part to P-4 digits of its own size.

Truths are computed at the value the module stored for the argument (read
back at 2P+40 digits), at a working precision that grows with the argument's
exponents, and checked for stability at a higher one. A zero part of the
stored argument selects its side of a cut as the limit from that side,
through an offset far below the tolerance."""

import re

import mpmath
import pytest

from _quarnel import Quarnel

LOW = (16, 64)
ALL = (16, 64, 1024)

# The derivatives in closed form.
DERIVATIVES = {
    "asin": lambda z: 1 / (mpmath.sqrt(1 - z) * mpmath.sqrt(1 + z)),
    "acos": lambda z: -1 / (mpmath.sqrt(1 - z) * mpmath.sqrt(1 + z)),
    "atan": lambda z: 1 / (1 + z * z),
    "tan": lambda z: 1 / mpmath.cos(z) ** 2,
}

# |z f''(z) / f'(z)|
DERIVATIVE_CONDITION = {
    "asin": lambda z: abs(z * z / (1 - z * z)),
    "acos": lambda z: abs(z * z / (1 - z * z)),
    "atan": lambda z: abs(2 * z * z / (1 + z * z)),
    "tan": lambda z: abs(2 * z * mpmath.tan(z)),
}

NUMBER = re.compile(r"^-?(nan|inf|[0-9.]+(e[-+]?[0-9]+)?)$")


def part(text):
    """An mpmath value and the sign of a zero (or None) from a part's text."""
    assert NUMBER.match(text), text
    with mpmath.workdps(len(text) + 10):
        value = mpmath.mpf(text)
    return value, (None if value else (-1 if text.startswith("-") else 1))


def value_parts(text):
    """The parts of a value text "re+i*(im)"."""
    real, _, imag = text.partition("+i*(")
    return part(real), part(imag.rstrip(")"))


def derivative_parts(text):
    """The parts of a derivative text, "(re,im)" or a lone real part."""
    if text.startswith("("):
        real, _, imag = text[1:-1].partition(",")
        return part(real), part(imag)
    return part(text), part("0")


def working_digits(precision, *parts):
    scale = max([abs(int(mpmath.log10(abs(p)))) for p in parts if p and mpmath.isfinite(p)] + [0])
    return 2 * precision + 40 + 2 * scale


def on_cut(name, x, y):
    if name in ("asin", "acos"):
        return y == 0 and abs(x) > 1
    if name == "atan":
        return x == 0 and abs(y) > 1
    return False


def truth_at(name, f, parts, precision):
    """f at the stored argument, on a cut as the limit from the side that the
    sign of the zero part selects, stable at a higher working precision."""
    (x, x_zero), (y, y_zero) = parts
    values = []
    for extra in (0, 40):
        with mpmath.workdps(working_digits(precision, x, y) + extra):
            z = mpmath.mpc(x, y)
            if on_cut(name, x, y):
                offset = mpmath.mpf(10) ** -(3 * precision + 60)
                z = mpmath.mpc(x + (x_zero or 0) * offset, y + (y_zero or 0) * offset)
            values.append((f(z), z))
    (value, z), (check, _) = values
    with mpmath.workdps(precision + 20):
        assert abs(value - check) <= abs(check) * mpmath.mpf(10) ** -(precision + 10)
    return value, z


def stored_argument(argument, precision, values=None):
    digits = 2 * precision + 40
    return value_parts(Quarnel(argument, precision).get(values or {}, digits))


def check_digits(got, truth, condition, precision, each):
    (re_got, _), (im_got, _) = got
    with mpmath.workdps(precision + 40):
        size = abs(truth)
        allowed = mpmath.mpf(10) ** -(precision - 4) * max(1, condition)
        for got_part, true_part in ((re_got, truth.real), (im_got, truth.imag)):
            assert mpmath.isfinite(got_part), (got_part, true_part)
            # a part that only the side offset of a cut makes non-zero is zero
            floor = size * mpmath.mpf(10) ** -(2 * precision + 10)
            scale = max(abs(true_part), floor) if each else size
            assert abs(got_part - true_part) <= allowed * scale, (
                f"got {mpmath.nstr(got_part, 30)}, truth {mpmath.nstr(true_part, 30)}"
            )


# The derivative is taken in x at x = `x`. `x*(0-1+0*i)*(0-1+0*i)` is x - 0i
# for x > 0, and `1/(1/x+0*i)` for x < 0 (test_function_digits checks that
# they are); both differentiate to 1.
LOWER_X = "x*(0-1+0*i)*(0-1+0*i)"
LOWER_NEGATIVE_X = "1/(1/x+0*i)"

# (function, argument in x, value of x, precisions, each part to its own size)
DERIVATIVE_CASES = [
    ("asin", "x+i", "700", ALL, False),
    ("asin", "x+1e9*i", "0", LOW, True),
    ("asin", "x+1e-30*i", "0.5", LOW, True),
    ("asin", "x+1e-20*i", "1", LOW, False),
    ("asin", "x+0*i", "2", ALL, True),
    ("asin", LOWER_X, "2", ALL, True),
    ("asin", "x+0*i", "-2", LOW, True),
    ("asin", LOWER_NEGATIVE_X, "-2", LOW, True),
    ("acos", "x+0*i", "2", LOW, True),
    ("acos", LOWER_X, "2", LOW, True),
    ("acos", "x+1e22*i", "1", LOW, False),
    ("acos", "x+0.25*i", "0.5", LOW, False),
    ("atan", "x+i", "1e-20", LOW, False),
    ("atan", "x+2*i", "0", LOW, True),
    ("atan", "x+1e-30*i", "1e22", LOW, False),
    ("atan", "x+0.25*i", "0.5", LOW, False),
    ("tan", "x+1e9*i", "1", LOW, False),
    ("tan", "x+300*i", "0.5", LOW, False),
    ("tan", "x+1e-30*i", "1e-30", LOW, True),
    ("tan", "x-4*i", "3", LOW, False),
]


@pytest.mark.parametrize(
    "name, argument, x, precision, each",
    [
        pytest.param(name, argument, x, precision, each, id=f"{name}'({argument}, x={x})@{precision}")
        for name, argument, x, precisions, each in DERIVATIVE_CASES
        for precision in precisions
    ],
)
def test_derivative_digits(name, argument, x, precision, each):
    values = {"x": x}
    argument_parts = stored_argument(argument, precision, values)
    truth, z = truth_at(name, DERIVATIVES[name], argument_parts, precision)
    got = derivative_parts(Quarnel(f"{name}({argument})", precision).get_derivative("x", values, precision + 5))
    if abs(truth) < mpmath.mpf(10) ** -700_000_000:
        # below the smallest number of the part type: zero, not NaN
        assert got[0][0] == 0 and got[1][0] == 0
        return
    with mpmath.workdps(2 * precision + 40):
        condition = DERIVATIVE_CONDITION[name](z)
    check_digits(got, truth, condition, precision, each)
