"""Digits of complex tan, asin, acos and atan and of their derivatives,
against mpmath: large and small |z|, near the branch cuts and on each side of
them, zero parts of either sign.

A result at precision P is right when each part is within 10^-(P-4) of
|result|, times the condition number |z f'(z) / f(z)| where that exceeds 1.
Rows marked "each" hold every part to P-4 digits of its own size: there a
part far smaller than the other (the tiny imaginary part of asin(0.5+1e-30i),
the exact small real part of tan far from the real axis) must be right too.

Truths are computed at the value the module stored for the argument (read
back at 2P+40 digits), at a working precision that grows with the argument's
exponents, and checked for stability at a higher one: mpmath's own complex
asin and atan drop a tiny imaginary part unless given far more digits than P.
A zero part of the stored argument selects its side of a cut as the limit
from that side, through an offset far below the tolerance."""

import re

import mpmath
import pytest

from _quarnel import Quarnel

LOW = (16, 64)
ALL = (16, 64, 1024)

# Arguments are expressions. `2-0*i` is 2 with imaginary part +0, as 0 - 0 is
# +0; a product or quotient with a negative real factor makes a -0: `(0-2)*
# (0-1+0*i)` is 2 - 0i, `1/(0-0.5+0*i)` is -2 - 0i, and `x*(0-1+0*i)*(0-1+0*i)`
# is x - 0i and differentiates to 1.
UPPER_2 = "2+0*i"
LOWER_2 = "(0-2)*(0-1+0*i)"
UPPER_M2 = "0-2+0*i"
LOWER_M2 = "1/(0-0.5+0*i)"

# (argument, precisions, each part to its own size)
ARC_CASES = [
    # large |z|: row 1 of the report, and both half-planes
    ("700+i", ALL, False),
    ("1e22+i", LOW, True),
    ("1e5*i", LOW, True),
    ("1e9*i", ALL, True),
    ("0-1e9*i", LOW, True),
    ("0-700-i", LOW, False),
    ("1e300-3e299*i", LOW, True),
    # small |z|
    ("1e-30*i", ALL, True),
    ("1e-20*i", LOW, True),
    ("1e-300+1e-300*i", LOW, True),
    ("0.5+1e-30*i", LOW, True),
    ("0-1e-10-2e-10*i", LOW, True),
    ("0*i", LOW, False),
    # near the cuts and the branch points
    ("1+1e-20*i", LOW, True),
    ("2+1e-25*i", LOW, True),
    ("0-1-1e-30*i", LOW, True),
    ("1.0000001+1e-20*i", LOW, False),
    ("0.9999999+1e-20*i", LOW, True),
    ("1.25+0.75*i", LOW, False),
    # on the cuts, each side
    (UPPER_2, ALL, True),
    (LOWER_2, ALL, True),
    (UPPER_M2, LOW, True),
    (LOWER_M2, LOW, True),
    ("1e30+0*i", LOW, True),
    ("0.5+0*i", LOW, True),
    # ordinary points
    ("0.5+0.25*i", LOW, False),
    ("0-2+i", LOW, False),
    ("3-4*i", LOW, False),
]

ATAN_CASES = [
    ("700+i", ALL, True),
    ("1e22+i", LOW, True),
    ("1e9*i", LOW, True),
    ("1e300+1e300*i", LOW, True),
    ("1e-30*i", ALL, True),
    ("1e-20+1e-20*i", LOW, True),
    ("0.3-1e-25*i", LOW, True),
    ("0*i", LOW, False),
    # near the branch points +-i
    ("1e-20+i", LOW, False),
    ("1e-30+(1+1e-20)*i", LOW, False),
    ("0-1e-30-i", LOW, False),
    ("0.001+0.999*i", LOW, False),
    # on the cuts of the imaginary axis: the real part's zero picks the side
    ("2*i", ALL, True),
    ("1/(0-0.5*i)", LOW, True),
    ("0-2*i", LOW, True),
    ("(0-1+0*i)*(2*i)", LOW, True),
    ("1e30*i", LOW, True),
    ("0.5*i", LOW, True),
    ("0.5+0.25*i", LOW, False),
    ("0-2+i", LOW, False),
    ("3-4*i", LOW, False),
]

TAN_CASES = [
    # far from the real axis: +-i and the exact small real part (row 3)
    ("2e9*i", ALL, True),
    ("1+25*i", LOW, True),
    ("0.5+30*i", LOW, True),
    ("0-1-1e3*i", ALL, True),
    ("1+1e10*i", LOW, False),
    ("0.7-50*i", (64,), True),
    # small |z|
    ("1e-30+1e-30*i", ALL, True),
    ("1e-30*i", LOW, True),
    ("0*i", LOW, False),
    # near a pole
    ("1.5707963267948966+1e-20*i", LOW, False),
    ("0.5+0.25*i", LOW, False),
    ("0-2+i", LOW, False),
    ("3-4*i", LOW, True),
    ("100+0.5*i", LOW, True),
]

FUNCTIONS = {
    "asin": (mpmath.asin, lambda z: 1 / (mpmath.sqrt(1 - z) * mpmath.sqrt(1 + z))),
    "acos": (mpmath.acos, lambda z: -1 / (mpmath.sqrt(1 - z) * mpmath.sqrt(1 + z))),
    "atan": (mpmath.atan, lambda z: 1 / (1 + z * z)),
    "tan": (mpmath.tan, lambda z: 1 / mpmath.cos(z) ** 2),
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


def condition_number(name, z, precision):
    f, d = FUNCTIONS[name]
    with mpmath.workdps(2 * precision + 40):
        value = f(z)
        return abs(z * d(z) / value) if value else mpmath.mpf(1)


def cases(table, names):
    return [
        pytest.param(name, argument, precision, each, id=f"{name}({argument})@{precision}")
        for name in names
        for argument, precisions, each in table
        for precision in precisions
    ]


@pytest.mark.parametrize(
    "name, argument, precision, each",
    cases(ARC_CASES, ("asin", "acos")) + cases(ATAN_CASES, ("atan",)) + cases(TAN_CASES, ("tan",)),
)
def test_function_digits(name, argument, precision, each):
    argument_parts = stored_argument(argument, precision)
    truth, z = truth_at(name, FUNCTIONS[name][0], argument_parts, precision)
    got = value_parts(Quarnel(f"{name}({argument})", precision).get({}, precision + 5))
    check_digits(got, truth, condition_number(name, z, precision), precision, each)


# The derivative is taken in x at x = `x`, with `rest` added to the argument.
LOWER_X = "x*(0-1+0*i)*(0-1+0*i)"

# (function, argument in x, value of x, precisions, each part to its own size)
DERIVATIVE_CASES = [
    ("asin", "x+i", "700", ALL, False),
    ("asin", "x+1e9*i", "0", LOW, True),
    ("asin", "x+1e-30*i", "0.5", LOW, True),
    ("asin", "x+1e-20*i", "1", LOW, False),
    ("asin", "x+0*i", "2", ALL, True),
    ("asin", LOWER_X, "2", ALL, True),
    ("asin", "x+0*i", "-2", LOW, True),
    ("asin", LOWER_X, "-2", LOW, True),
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
    truth, z = truth_at(name, FUNCTIONS[name][1], argument_parts, precision)
    got = derivative_parts(Quarnel(f"{name}({argument})", precision).get_derivative("x", values, precision + 5))
    if abs(truth) < mpmath.mpf(10) ** -700_000_000:
        # below the smallest number of the part type: zero, not NaN
        assert got[0][0] == 0 and got[1][0] == 0
        return
    with mpmath.workdps(2 * precision + 40):
        condition = DERIVATIVE_CONDITION[name](z)
    check_digits(got, truth, condition, precision, each)


# The sides of the cuts, as signs of the result parts: log and sqrt already
# put a +0 imaginary part on the upper side, and these follow them.
SIDES = [
    ("log(0-2+0*i)", (1, 1)),
    ("sqrt(0-4+0*i)", (None, 1)),
    ("asin(2+0*i)", (1, 1)),
    ("asin(2-0*i)", (1, 1)),
    (f"asin({LOWER_2})", (1, -1)),
    (f"asin({UPPER_M2})", (-1, 1)),
    (f"asin({LOWER_M2})", (-1, -1)),
    ("acos(2+0*i)", (None, -1)),
    (f"acos({LOWER_2})", (None, 1)),
    (f"acos({UPPER_M2})", (1, -1)),
    (f"acos({LOWER_M2})", (1, 1)),
    ("atan(2*i)", (1, 1)),
    ("atan(1/(0-0.5*i))", (-1, 1)),
    ("atan(0-2*i)", (1, -1)),
    ("atan((0-1+0*i)*(2*i))", (-1, -1)),
]


@pytest.mark.parametrize("expression, signs", SIDES)
@pytest.mark.parametrize("precision", (16, 1024))
def test_cut_sides(expression, signs, precision):
    parts = value_parts(Quarnel(expression, precision).get({}, 10))
    for (value, _), sign in zip(parts, signs):
        if sign is not None:
            assert mpmath.sign(value) == sign, (expression, parts)


def test_stored_arguments_of_the_side_expressions():
    """The argument expressions above carry the zeros they are meant to."""
    for argument, re_sign, im_sign in [
        (UPPER_2, 1, 1),
        (LOWER_2, 1, -1),
        ("2-0*i", 1, 1),
        (UPPER_M2, -1, 1),
        (LOWER_M2, -1, -1),
        ("1/(0-0.5*i)", -1, 1),
        ("(0-1+0*i)*(2*i)", -1, -1),
        ("2*i", 1, 1),
    ]:
        (re_value, re_zero), (im_value, im_zero) = stored_argument(argument, 16)
        assert (re_zero or mpmath.sign(re_value)) == re_sign, argument
        assert (im_zero or mpmath.sign(im_value)) == im_sign, argument
    (_, zero) = stored_argument(LOWER_X, 16, {"x": "2"})[1]
    assert zero == -1


# Huge finite arguments stay finite and keep their digits' order of size.
@pytest.mark.parametrize(
    "expression, expected",
    [
        ("asin(1e300000000*i)", ("0", "690775528.591360886")),
        ("acos(1e300000000+i)", ("0", "-690775528.591360886")),
        ("atan(1e300000000+i)", ("1.5707963267948966", "0")),
        ("tan(1e300000000*i)", ("0", "1")),
        ("tan(0-2e9*i)", ("0", "-1")),
    ],
)
def test_huge_arguments_give_finite_results(expression, expected):
    (re_value, _), (im_value, _) = value_parts(Quarnel(expression, 16).get({}, 16))
    for got, want in ((re_value, expected[0]), (im_value, expected[1])):
        want = mpmath.mpf(want)
        assert mpmath.isfinite(got)
        assert abs(got - want) <= max(abs(want), 1) * mpmath.mpf(10) ** -12
