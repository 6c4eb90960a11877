"""Digits of every function and of ^, real and complex, against mpmath.

At precision P every part of a result has at least P-1 correct significant
digits of the truth, taken by mpmath at 3P+120 digits at the value that the
module stored for each argument (see mp_reference). Complex arguments have
dyadic parts, so that the binary parts hold them exactly. A part that is
zero in the limit is checked by class, and on a branch cut (and where annex
G of C99 fixes it through a signed zero) by its sign; infinities and NaN by
class. Trigonometric arguments are reduced with every digit up to the bound
of the reduction (arguments near 2^2097152), and give NaN beyond it.
"""

import math

import mpmath
import pytest

from _quarnel import Quarnel
from mp_reference import (
    assert_digits,
    assert_kinds,
    complex_atan,
    decimal_digits,
    dyadic,
    on_branch_cut,
    read_derivative,
    read_value,
    stored,
    truth,
    working_digits,
)

LOW = (16, 24, 48, 64)
WIDE = LOW + (1024,)
TOP = WIDE + (2048,)
LADDER = (16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 2048, 3072, 4096, 6144, 8192)


def near_pi(multiple):
    """multiple * pi/2 to the digits of the precision, as a decimal text."""
    return lambda p: decimal_digits(lambda: multiple * mpmath.pi / 2, p)


def text_of(argument, precision):
    return argument(precision) if callable(argument) else argument


def label_of(argument):
    return getattr(argument, "label", argument)


def labelled(label, argument):
    argument.label = label
    return argument


HALF_PI = labelled("pi/2 to P digits", near_pi(1))
PI = labelled("pi to P digits", near_pi(2))
PI_TIMES_1000 = labelled("1000 pi to P digits", near_pi(2000))
# Within 2e-19 of 10^20 pi/2 and held exactly from 16 digits up.
NEAR_HALF_PI_MULTIPLE = "157079632679489661923.13216916397514421"

# ================================================================ real

REAL = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "asin": mpmath.asin, "acos": mpmath.acos,
    "atan": mpmath.atan, "log": mpmath.log, "sqrt": mpmath.sqrt, "exp": mpmath.exp,
}

# (argument, precisions); the argument is a text or a text of the precision.
TRIGONOMETRIC = [
    ("0", WIDE),
    ("1e-30", LOW),
    ("-1e-300", LOW),
    ("0.7", TOP),
    ("-0.5", LOW),
    ("1.5", LOW),
    ("3", LOW),
    ("-3.5", LOW),
    ("10", LOW),
    ("355", LOW),  # 113 pi - 3e-5
    ("-1e5", LOW),
    ("123456789.123456789", LOW),
    ("1e22", WIDE),
    ("-1e22", LOW),
    ("7e99", WIDE),
    (NEAR_HALF_PI_MULTIPLE, WIDE),
    (HALF_PI, TOP),
    (PI, LOW + (1024,)),
    (PI_TIMES_1000, LOW),
    # beyond 10^100
    ("1e100", (16, 24, 48, 1024, 2048)),
    ("-3.25e100", LOW),
    ("1e300", LOW),
    ("-7e5000", (16, 64)),
    ("1e10000", (16, 24)),
    ("-1.5e100000", (16,)),
]

INVERSE_SINE = [
    ("0", WIDE),
    ("1e-30", LOW),
    ("-1e-300", LOW),
    ("0.5", TOP),
    ("-0.7", LOW),
    ("0.70710678118654752440084436210484903928483593768847", LOW),
    ("0.999999999", LOW),
    ("-0.999999999", WIDE),
    ("0.99999999999999999999999999999999999999", LOW),
    ("1", WIDE),
    ("-1", LOW),
]

ARGUMENTS = {
    "sin": TRIGONOMETRIC,
    "cos": TRIGONOMETRIC,
    "tan": TRIGONOMETRIC,
    "asin": INVERSE_SINE,
    "acos": INVERSE_SINE,
    "atan": [
        ("0", LOW),
        ("1e-30", LOW),
        ("-1e-300", LOW),
        ("0.5", TOP),
        ("1", LOW),
        ("-1", LOW),
        ("2", LOW),
        ("-123456.789", LOW),
        ("1e22", WIDE),
        ("-1e300", LOW),
        ("1e100000", (16, 64)),
        ("inf", (16, 1024)),
        ("-inf", (16,)),
    ],
    "log": [
        ("1e-300", LOW),
        ("3e-30", LOW),
        ("0.5", LOW),
        ("0.7", TOP),
        ("0.999999999", LOW),
        ("0." + "9" * 48, (24, 48, 64)),  # -1e-48
        ("1", WIDE),
        ("1.000000001", WIDE),
        ("1." + "0" * 30 + "1", LOW),
        ("2", LOW),
        ("10", LOW),
        ("123456.789", LOW),
        ("1e22", LOW),
        ("1e300", LOW),
        ("1e-100000", (16, 64)),
        ("7.5e100000", (16,)),
    ],
    "sqrt": [
        ("0", LOW),
        ("1e-300", LOW),
        ("1e-301", LOW),
        ("0.5", LOW),
        ("2", TOP),
        ("3", LOW),
        ("123456.789", LOW),
        ("1e22", LOW),
        ("2.5e-100001", (16, 64)),
    ],
    "exp": [
        ("-1e5", LOW),
        ("-230258.5", LOW),
        ("-1", LOW),
        ("-1e-300", LOW),
        ("0", LOW),
        ("1e-30", LOW),
        ("0.5", TOP),
        ("1", LOW),
        ("100", WIDE),
        ("1e5", LOW),
        ("999999.5", LOW),
        ("1000000", (16, 1024)),
    ],
}


def cases(table):
    return [
        pytest.param(name, argument, p, id=f"{name}({label_of(argument)})@{p}")
        for name, rows in table.items()
        for argument, precisions in rows
        for p in precisions
    ]


@pytest.mark.parametrize("name, argument, precision", cases(ARGUMENTS))
def test_real_functions(name, argument, precision):
    x = text_of(argument, precision)
    want = truth(REAL[name], [stored("x", {"x": x}, precision)], precision)
    assert_digits(Quarnel(f"{name}(x)", precision).get({"x": x}, precision + 5), want, precision)


# (base, exponent, precisions)
POWERS = [
    ("0.7", "2.5", WIDE),
    ("1.7", "1.7", LOW),
    ("2", "0.5", TOP),
    ("123.456", "-3.75", LOW),
    ("1e-100", "0.125", LOW),
    ("0.6", "1e-7", LOW),
    ("7", "0.1", LOW),
    ("10", "-300", LOW),
    ("1.5", "-1000.25", LOW),
    ("1.0000001", "10000000.5", LOW),
    ("1.00000000000000000001", "1e20", LOW),
    ("1.00000001", "1e15", (16, 48, 1024)),
    ("3", "5", LOW),
    ("1e300", "1e5", LOW),
    # negative bases with integer exponents, below and beyond 2^64
    ("-7.5", "3", LOW),
    ("-2", "-75", LOW),
    ("-1", "1e20", LOW),
    ("-1", "100000000000000000001", LOW),
    ("-1", "-1e22", LOW),
    ("-1", "-100000000000000000001", LOW),
    ("-1", "18446744073709551617", LOW),
    ("-2", "75", LOW),
    ("-1.000000000001", "100000000000000000000", LOW),
    ("-0.999999999999", "100000000000000000001", WIDE),
]

# Every pair of these whose power is real and within the decimal range.
OPERANDS = ["0.1", "-3", "1e-30", "7.25", "1e22", "-123456789.987654321"]
POWERS += [
    (x, y, (16, 64))
    for x in OPERANDS
    for y in OPERANDS
    if not (x.startswith("-") and not float(y).is_integer()) and abs(float(y) * math.log(abs(float(x)))) < 1e6
]


@pytest.mark.parametrize(
    "base, exponent, precision",
    [pytest.param(x, y, p, id=f"{x}^{y}@{p}") for x, y, precisions in POWERS for p in precisions],
)
def test_real_powers(base, exponent, precision):
    values = {"x": base, "y": exponent}
    want = truth(mpmath.power, [stored("x", values, precision), stored("y", values, precision)], precision)
    assert_digits(Quarnel("x^y", precision).get(values, precision + 5), want, precision)


# Results that the number type holds: every digit is right, so that the text
# at any length is the exact value.
EXACT = [
    ("4^0.5", "2"),
    ("100^1.5", "1000"),
    ("9^0.5", "3"),
    ("0.25^0.5", "0.5"),
    ("2^10", "1024"),
    ("2^(0-2)", "0.25"),
    ("(0-2)^3", "-8"),
    ("(-1)^1e20", "1"),
    ("(-1)^(1e20+1)", "-1"),
    ("(-1)^(-1e22)", "1"),
    ("sqrt(0.25)", "0.5"),
    ("sqrt(144)", "12"),
    ("exp(0)", "1"),
    ("log(1)", "0"),
    ("cos(0)", "1"),
    ("acos(1)", "0"),
    ("abs(0-2.5)", "2.5"),
]


@pytest.mark.parametrize("expression, expected", EXACT)
def test_exact_results_at_every_precision(expression, expected):
    for p in LADDER:
        q = Quarnel(expression, p)
        assert (q.get({}, p), q.get({}, working_digits(p))) == (expected, expected), p


# IEEE 754 results: out of the domain, infinite and NaN operands, and the
# trigonometric functions beyond the bound of their reduction.
IEEE_RESULTS = [
    *[(f"{f}(x)", x, "nan") for f in ("sin", "cos", "tan") for x in ("inf", "-inf", "nan", "1e700000", "-2e700000")],
    ("asin(x)", "1.0000001", "nan"),
    ("asin(x)", "-inf", "nan"),
    ("acos(x)", "-1.5", "nan"),
    ("acos(x)", "nan", "nan"),
    ("atan(x)", "nan", "nan"),
    ("log(x)", "0", "-inf"),
    ("log(x)", "-1", "nan"),
    ("log(x)", "-1e-300", "nan"),
    ("log(x)", "inf", "inf"),
    ("log(x)", "-inf", "nan"),
    ("log(x)", "nan", "nan"),
    ("sqrt(x)", "-1", "nan"),
    ("sqrt(x)", "inf", "inf"),
    ("sqrt(x)", "-inf", "nan"),
    ("sqrt(x)", "nan", "nan"),
    ("exp(x)", "inf", "inf"),
    ("exp(x)", "-inf", "0"),
    ("exp(x)", "nan", "nan"),
    ("exp(x)", "1e100", "inf"),
    ("exp(x)", "-1e100", "0"),
    ("abs(x)", "-inf", "inf"),
    ("abs(x)", "nan", "nan"),
    ("abs(x)", "-1e-300", "1e-300"),
    ("sign(x)", "-inf", "-1"),
    ("sign(x)", "inf", "1"),
    ("sign(x)", "0", "0"),
    ("sign(x)", "-2.5", "-1"),
    ("sign(x)", "1e-300", "1"),
    # x^0 is 1 and 1^y is 1 whatever the other operand
    *[("x^0", x, "1") for x in ("nan", "inf", "-inf", "0", "-5", "1e300")],
    *[("1^x", y, "1") for y in ("nan", "inf", "-inf", "-1e300")],
    ("x^1", "nan", "nan"),
    ("2^x", "nan", "nan"),
    ("x^2.5", "-1", "nan"),
    ("x^0.5", "-8", "nan"),
    ("x^(0-1)", "0", "inf"),
    ("x^2", "0", "0"),
    ("x^(0-1)", "inf", "0"),
    ("x^3", "-inf", "-inf"),
    ("x^(0-3)", "-inf", "0"),
    ("x^100000000000000000001", "-inf", "-inf"),
    ("(0-1)^x", "inf", "1"),
    ("(0-2)^x", "-inf", "0"),
    ("0.5^x", "inf", "0"),
    ("2^x", "inf", "inf"),
    ("2^x", "-inf", "0"),
    # past the decimal type's exponent range
    ("(0-3)^x", "100000000000000000001", "-inf"),
    ("x^1e15", "1.0001", "inf"),
]


# A NaN operand of ^ gives NaN, however infinite the other one is.
NAN_POWERS = [("inf", "nan"), ("-inf", "nan"), ("nan", "inf"), ("nan", "-inf"), ("-1", "nan"), ("0", "nan")]
IEEE_RESULTS += [("x^y", {"x": x, "y": y}, "nan") for x, y in NAN_POWERS]


@pytest.mark.parametrize("precision", (16, 64, 1024))
@pytest.mark.parametrize(
    "expression, x, expected",
    IEEE_RESULTS,
    ids=[f"{e} at {x if isinstance(x, str) else ', '.join(x.values())}" for e, x, _ in IEEE_RESULTS],
)
def test_real_results_of_ieee_rules(expression, x, expected, precision):
    values = x if isinstance(x, dict) else {"x": x}
    assert Quarnel(expression, precision).get(values, 20) == expected


def test_sign_of_nan_is_one_or_minus_one():
    assert Quarnel("sign(x)", 16).get({"x": "nan"}) in ("1", "-1")


# ================================================================ complex

COMPLEX = {
    "exp": mpmath.exp, "log": mpmath.log, "sqrt": mpmath.sqrt, "sin": mpmath.sin, "cos": mpmath.cos,
    "tan": mpmath.tan, "asin": mpmath.asin, "acos": mpmath.acos, "atan": complex_atan,
    "abs": lambda z: mpmath.mpc(abs(z)),
}

# Arguments with a signed zero part. `x+0*i` is x + 0i; the products and
# quotients give -0: (x, -0) for x > 0 and x < 0, (-0, y) and (+0, -y).
UPPER = "x+0*i"
LOWER = "x*(0-1+0*i)*(0-1+0*i)"
LOWER_NEGATIVE = "1/(1/x+0*i)"
RIGHT = "y*i"
LEFT = "1/(0-1/y*i)"
RIGHT_DOWN = "0-y*i"
LEFT_DOWN = "(0-1+0*i)*(y*i)"

SIGNED_ZEROS = [
    (UPPER, {"x": "2"}, ("finite", "+0")),
    (UPPER, {"x": "-2"}, ("finite", "+0")),
    (LOWER, {"x": "2"}, ("finite", "-0")),
    (LOWER_NEGATIVE, {"x": "-2"}, ("finite", "-0")),
    (LOWER_NEGATIVE, {"x": "-4"}, ("finite", "-0")),
    (RIGHT, {"y": "2"}, ("+0", "finite")),
    (LEFT, {"y": "2"}, ("-0", "finite")),
    (RIGHT_DOWN, {"y": "2"}, ("+0", "finite")),
    (LEFT_DOWN, {"y": "2"}, ("-0", "finite")),
    ("2-0*i", {}, ("finite", "+0")),
    ("(0-2)*(0-1+0*i)", {}, ("finite", "-0")),
]


@pytest.mark.parametrize("expression, values, kinds", SIGNED_ZEROS)
def test_argument_expressions_carry_their_zeros(expression, values, kinds):
    for p in (16, 2048):
        assert_kinds(Quarnel(expression, p).get(values), kinds)


def test_dyadic_parts_are_stored_exactly():
    for p in (16, 24, 2048):
        for mantissa, exponent in [(1, -133), (3, -1075), (1999999, -1), (-3, 993), (1, 73), ((1 << 41) - 1, -41)]:
            text = dyadic(mantissa, exponent)
            digits = len(text) + 10
            re, im = read_value(Quarnel("x+y*i", p).get({"x": text, "y": text}, digits), digits)
            assert re.value == im.value == mpmath.ldexp(mantissa, exponent), (text.label, p)


class Z:
    """A complex argument: an expression in x and y with the values, and the
    parts of the result that are zero in the limit ("0", "+0", "-0")."""

    def __init__(self, x, y=None, precisions=LOW, zeros=(), expression="x+y*i", label=None):
        self.values = {"x": x} if y is None else {"x": x, "y": y}
        if expression in (RIGHT, LEFT, RIGHT_DOWN, LEFT_DOWN):
            self.values = {"y": y}
        self.expression = expression
        self.precisions = precisions
        self.zeros = zeros
        self.label = label or (complex_label(x, y) if expression == "x+y*i" else f"{expression} at {self.values}")


def complex_label(x, y):
    return f"{label_of(x)}{'' if y.startswith('-') else '+'}{label_of(y)}i"


def upper(x, precisions=LOW, zeros=()):
    return Z(x, precisions=precisions, zeros=zeros, expression=UPPER, label=f"{label_of(x)}+0i")


def lower(x, precisions=LOW, zeros=()):
    expression = LOWER if not x.startswith("-") else LOWER_NEGATIVE
    return Z(x, precisions=precisions, zeros=zeros, expression=expression, label=f"{label_of(x)}-0i")


def on_imaginary_axis(y, expression, precisions=LOW, zeros=()):
    sign = "-" if expression in (LEFT, LEFT_DOWN) else "+"
    direction = "-" if expression in (RIGHT_DOWN, LEFT_DOWN) else "+"
    return Z("0", y, precisions, zeros, expression, label=f"{sign}0{direction}{label_of(y)}i")


PI_53 = "3.141592653589793115997963468544185161590576171875"  # the double nearest pi
HALF_PI_53 = "1.5707963267948965579989817342720925807952880859375"
TINY = dyadic(1, -100)
BIG = dyadic(1, 73)  # about 9.4e21
HUGE = dyadic(1, 996)  # about 6.7e299

# Ordinary arguments shared by all functions that stay finite there.
ORDINARY = [
    Z("0.75", "0.5", WIDE),
    Z("-3", "4"),
    Z("0.5", "-0.25", TOP),
    Z("-0.75", "-0.125"),
    Z("1", dyadic(1, -10)),
    Z(dyadic(1, -16), "1"),
    Z("-1", dyadic(1, -16)),
    Z("1024", "0.5"),
    Z("3", "-20"),
    Z(TINY, dyadic(-3, -101)),
]

COMPLEX_ARGUMENTS = {
    "exp": ORDINARY + [
        Z("-1000.25", "3000.5"),
        Z("700.5", "-0.25"),
        Z("123456.5", "0.125"),
        Z("-2", HALF_PI_53),  # real part the small cosine
        Z("0.5", BIG),
        Z("0.5", "1e100", (16, 48, 1024)),
        Z("-0.125", "1e10000", (24,)),
        upper("999999.5", (16, 24, 1024), zeros=(None, "+0")),
        upper("2", LOW, zeros=(None, "+0")),
        lower("2", (16, 1024), zeros=(None, "-0")),
        upper("-3.5", LOW, zeros=(None, "+0")),
    ],
    "log": ORDINARY + [
        Z("-1000.25", "3000.5"),
        Z("1", dyadic(1, -133), (16, 48, 1024)),  # real part 4.2e-81
        Z(dyadic((1 << 41) - 1, -41), dyadic(1, -20)),  # |z|^2 = 1 + 2^-82
        Z("0", "1", zeros=("0", None)),
        Z(HUGE, dyadic(1, 995)),
        Z(dyadic(1, -1074), dyadic(3, -1075)),
        Z("1e500000000", "1", (16, 1024)),  # |z|^2 beyond the exponent range
        Z("1e-500000000", "1e-500000000", (16,)),
        Z("-3e600000000", "2e600000000", (64,)),
        upper("0.5", LOW, zeros=(None, "+0")),
        upper("-2", (16, 24, 1024)),
        lower("-2", (16, 24, 1024)),
        upper("-1", LOW, zeros=("0", None)),
        upper("2", (16, 48), zeros=(None, "+0")),
        lower("2", (16, 48, 1024), zeros=(None, "-0")),
    ],
    "sqrt": ORDINARY + [
        Z("-1000.25", "3000.5"),
        Z("0", "2"),
        Z("-1", dyadic(1, -60)),
        Z("-2", dyadic(-1, -60)),
        Z(HUGE, dyadic(-1, 995)),
        Z(dyadic(1, -1074), dyadic(3, -1075)),
        upper("-4", (16, 24, 1024), zeros=("+0", None)),
        lower("-4", (16, 24, 1024), zeros=("+0", None)),  # -2i
        upper("4", LOW, zeros=(None, "+0")),
        lower("4", (16, 64), zeros=(None, "-0")),
        upper("0.25", LOW, zeros=(None, "+0")),
        upper(TINY, (16,), zeros=(None, "+0")),
    ],
}

TRIGONOMETRIC_COMPLEX = ORDINARY + [
    Z("-1000.25", "300.5"),
    Z("0.5", "-30"),
    Z(BIG, "0.25"),
    Z(dyadic(-1, 100), "-0.25"),
    Z(PI_53, "0.5"),  # sine's real part the small distance to pi
    Z("-0.125", HALF_PI_53),
    Z("1e100", "0.5", (16, 24, 48, 1024)),
    Z("-1e100", "-2", (16,)),
    Z("1e10000", "0.5", (24,)),
    upper(HALF_PI, (16, 24, 1024, 2048), zeros=(None, "0")),
    upper("0.7", LOW, zeros=(None, "0")),
    upper("1e22", (16, 64), zeros=(None, "0")),
]

COMPLEX_ARGUMENTS["sin"] = TRIGONOMETRIC_COMPLEX + [Z("0", "2", zeros=("0", None))]
COMPLEX_ARGUMENTS["cos"] = TRIGONOMETRIC_COMPLEX + [Z("0", "2", zeros=(None, "0"))]
COMPLEX_ARGUMENTS["tan"] = TRIGONOMETRIC_COMPLEX + [
    # far from the real axis: the real part is tiny and all its digits count
    Z("1", "25"),
    Z("0.7", "-50"),
    Z("0.75", dyadic(1, 20)),
    Z("0", dyadic(1, 31), zeros=("0", None)),
    Z("0", "-2e9", zeros=("0", None)),
    Z("0", "1e300000000", (16,), zeros=("0", None)),
    Z(HALF_PI_53, dyadic(1, -60)),  # near a pole
    Z("100", "0.5"),
    Z("-1", "-1000", WIDE),
    Z("1", "1e10", zeros=("0", None)),  # the real part, about 1e-8685889640, is below the range
    Z("0", TINY, zeros=("0", None)),
    Z("0", "0", zeros=("0", "0")),
]


def arc(axis_zero):
    """Arguments of asin and acos; `axis_zero` names the zero part of the
    result on the imaginary axis (asin's real part; acos has pi/2 there)."""
    return ORDINARY + [
        Z("700", "1", WIDE),
        Z(BIG, "1"),
        Z("0", dyadic(1, 17), zeros=axis_zero),
        Z("0", dyadic(1, 30), WIDE, zeros=axis_zero),
        Z("0", dyadic(-1, 30), zeros=axis_zero),
        Z("-700", "-1"),
        Z(HUGE, dyadic(-3, 993)),
        Z("0", TINY, WIDE, zeros=axis_zero),
        Z(dyadic(1, -1000), dyadic(1, -1000)),
        Z("0.5", TINY),
        Z(dyadic(-1, -33), dyadic(-1, -32)),
        # near the branch points and the cuts
        Z("1", dyadic(1, -66)),
        Z("2", dyadic(1, -83)),
        Z("-1", dyadic(-1, -100)),
        Z(dyadic((1 << 23) + 1, -23), dyadic(1, -66)),
        Z(dyadic((1 << 23) - 1, -23), dyadic(1, -66)),
        Z("1.25", "0.75"),
        Z("-2", "1"),
    ]


COMPLEX_ARGUMENTS["asin"] = arc(("0", None)) + [
    Z("0", "0", zeros=("0", "0")),
    Z("0", "1e4900", (16,), zeros=("0", None)),
    upper("2", (16, 24, 1024)),
    lower("2", (16, 24, 1024)),
    upper("-2", LOW),
    lower("-2", LOW),
    upper(dyadic(1, 100), (16,)),
    upper("0.5", LOW, zeros=(None, "0")),
]
COMPLEX_ARGUMENTS["acos"] = arc(()) + [
    Z("0", "0", zeros=(None, "0")),
    Z("1e4900", "1", (16,)),
    upper("2", (16, 24, 1024), zeros=("+0", None)),
    lower("2", (16, 24, 1024), zeros=("+0", None)),
    upper("-2", LOW),
    lower("-2", LOW),
    upper(dyadic(1, 100), (16,), zeros=("+0", None)),
    upper("0.5", LOW, zeros=(None, "0")),
]
COMPLEX_ARGUMENTS["atan"] = ORDINARY + [
    Z("700", "1", WIDE),
    Z(BIG, "1"),
    Z(HUGE, HUGE),
    Z("1e4900", "1", (16,)),
    Z("0", "0", zeros=("0", "0")),
    Z("0", TINY, zeros=("0", None)),
    Z(dyadic(1, -66), dyadic(1, -66)),
    Z("0.3125", dyadic(-1, -83)),
    # near the branch points +-i
    Z(dyadic(1, -66), "1"),
    Z(dyadic(1, -100), dyadic((1 << 60) + 1, -60)),
    Z(dyadic(-1, -100), "-1"),
    Z(dyadic(1, -10), dyadic((1 << 10) - 1, -10)),
    # on the cuts: the real part's zero picks the side
    on_imaginary_axis("2", RIGHT, (16, 24, 1024)),
    on_imaginary_axis("2", LEFT, (16, 24, 1024)),
    on_imaginary_axis("2", RIGHT_DOWN),
    on_imaginary_axis("2", LEFT_DOWN),
    on_imaginary_axis(dyadic(1, 100), RIGHT, (16,)),
    on_imaginary_axis(dyadic(1, 30), RIGHT, LOW),
    on_imaginary_axis("0.5", RIGHT, LOW, zeros=("0", None)),
    Z("-2", "1"),
]
COMPLEX_ARGUMENTS["abs"] = [
    Z("3", "4", TOP, zeros=(None, "0")),
    Z("0.75", "-1", LOW, zeros=(None, "0")),
    Z("0.75", "0.5", WIDE, zeros=(None, "0")),
    Z(TINY, dyadic(-1, -100), LOW, zeros=(None, "0")),
    Z(HUGE, HUGE, LOW, zeros=(None, "0")),
    upper("-2.5", LOW, zeros=(None, "0")),
]


def complex_cases():
    return [
        pytest.param(name, z, p, id=f"{name}({z.label})@{p}")
        for name, rows in COMPLEX_ARGUMENTS.items()
        for z in rows
        for p in z.precisions
    ]


def values_at(z, precision):
    return {k: text_of(v, precision) for k, v in z.values.items()}


@pytest.mark.parametrize("name, z, precision", complex_cases())
def test_complex_functions(name, z, precision):
    values = values_at(z, precision)
    argument = stored(z.expression, values, precision)
    want = truth(COMPLEX[name], [argument], precision, cuts=[0] if on_branch_cut(name, argument) else [])
    text = Quarnel(f"{name}({z.expression})", precision).get(values, precision + 5)
    assert_digits(text, want, precision, z.zeros)


# (base, exponent, precisions, zeros): each an expression in x, y and u, v
COMPLEX_POWERS = [
    ("0-2+0*i", "2+0*i", (16, 64, 1024), (None, "0")),
    ("i", "2+0*i", (16, 64, 1024), (None, "0")),
    ("2+0*i", "1000000.5", (16, 48), (None, "0")),
    ("x+y*i", "u+v*i", LOW, ()),
    ("0-2+0*i", "0.5+0*i", (16, 64), ("0", None)),
    ("1/(0-0.5+0*i)", "0.5+0*i", (16, 64), ("0", None)),
    ("0-2+0*i", "u+v*i", LOW, ()),
    ("1/(0-0.5+0*i)", "u+v*i", LOW, ()),
    ("0-2+0*i", "3+0*i", LOW, (None, "0")),
    ("1/(0-0.5+0*i)", "3+0*i", LOW, (None, "0")),
    ("x+y*i", "3+0*i", LOW, ()),
]

BASES = [("0.75", "0.5"), ("-3", "4"), ("-1", dyadic(1, -16)), ("1024", "0.5"), (TINY, dyadic(-3, -101))]
EXPONENTS = [("2.5", "0.25"), ("-0.5", "1"), ("0.125", "-1000.5")]


def complex_power_cases():
    params = []
    for base, exponent, precisions, zeros in COMPLEX_POWERS:
        grid = [({}, "")]
        if "x" in base:
            grid = [({"x": x, "y": y}, f" at {complex_label(x, y)}") for x, y in BASES]
        if "u" in exponent:
            grid = [
                ({**values, "u": u, "v": v}, f"{shown}, {complex_label(u, v)}")
                for values, shown in grid
                for u, v in EXPONENTS
            ]
        for values, shown in grid:
            for p in precisions:
                params.append(pytest.param(base, exponent, values, zeros, p, id=f"({base})^({exponent}){shown}@{p}"))
    return params


@pytest.mark.parametrize("base, exponent, values, zeros, precision", complex_power_cases())
def test_complex_powers(base, exponent, values, zeros, precision):
    arguments = [stored(base, values, precision), stored(exponent, values, precision)]
    want = truth(mpmath.power, arguments, precision, cuts=[0] if on_branch_cut("pow", arguments[0]) else [])
    text = Quarnel(f"({base})^({exponent})", precision).get(values, precision + 5)
    assert_digits(text, want, precision, zeros)


COMPLEX_CLASSES = [
    ("log(0*i)", ("-inf", "0")),
    ("sqrt(0*i)", ("0", "0")),
    ("exp(1e10+0.5*i)", ("inf", "inf")),
    ("exp(0-1e10+0.5*i)", ("0", "0")),
    # beyond the bound of the trigonometric reduction
    ("exp(0.5+1e700000*i)", ("nan", "nan")),
    ("sin(1e700000+0.5*i)", ("nan", "nan")),
    ("cos(0-1e700000+0.5*i)", ("nan", "nan")),
    ("tan(1e700000-0.5*i)", ("nan", "nan")),
    # huge parts give finite inverse functions (their digits are checked
    # in test_extreme_inverse.py)
    ("asin(1e5000*i)", ("+0", "finite")),
    ("acos(1e5000+i)", ("finite", "finite")),
    ("atan(0.5-1e5000*i)", ("finite", "finite")),
]


@pytest.mark.parametrize("precision", (16, 1024))
@pytest.mark.parametrize("expression, kinds", COMPLEX_CLASSES, ids=[e for e, _ in COMPLEX_CLASSES])
def test_complex_result_classes(expression, kinds, precision):
    assert_kinds(Quarnel(expression, precision).get({}, 20), kinds)


def test_complex_overflows():
    # A power of a base whose square leaves the exponent range overflows to
    # an infinite part, and raises nothing.
    parts = read_value(Quarnel("(1e500000000+i)^(2.5+0.5*i)", 64).get())
    assert any(p.kind in ("inf", "-inf") for p in parts)
    with pytest.raises(OverflowError):
        Quarnel("abs(x+i)", 16).get({"x": "inf"})


# ================================================================ derivatives

# (expression, value of x, precisions, derivative in closed form)
DERIVATIVES = [
    *[
        (f"{name}(x)", x, (16, 64), derivative)
        for name, derivative in [
            ("sin", mpmath.cos),
            ("cos", lambda x: -mpmath.sin(x)),
            ("tan", lambda x: 1 / mpmath.cos(x) ** 2),
        ]
        for x in ("123456789.123456789", "1e22", "-7e99", "1e100")
    ],
    ("exp(x)", "-230258.5", (16, 64), mpmath.exp),
    ("log(x)", "1e-300", (16, 64), lambda x: 1 / x),
    ("atan(x)", "1e22", (16, 64), lambda x: 1 / (1 + x * x)),
    ("sqrt(x)", "1e-301", (16, 64), lambda x: 1 / (2 * mpmath.sqrt(x))),
    ("asin(x)", "0.999999999", (16, 64), lambda x: 1 / mpmath.sqrt(1 - x * x)),
    ("acos(x)", "-0.5", (16, 64), lambda x: -1 / mpmath.sqrt(1 - x * x)),
    ("sin(x+0.5*i)", "1e22", (16, 64), lambda z: mpmath.cos(z)),
    ("exp(0.5+x*i)", "1e22", (16, 64), lambda z: 1j * mpmath.exp(z)),
    ("log(1+x*i)", dyadic(1, -133), (16, 48), lambda z: 1j / z),
    ("atan(x+0.5*i)", "0.75", (16, 64), lambda z: 1 / (1 + z * z)),
    ("sqrt(x+0.5*i)", "-0.75", (16, 64), lambda z: 1 / (2 * mpmath.sqrt(z))),
    ("asin(x+0.5*i)", "0.75", (16, 64), lambda z: 1 / mpmath.sqrt(1 - z * z)),
]


@pytest.mark.parametrize(
    "expression, x, precision, derivative",
    [pytest.param(e, x, p, d, id=f"{e}' at {x}@{p}") for e, x, precisions, d in DERIVATIVES for p in precisions],
)
def test_derivatives_at_hard_points(expression, x, precision, derivative):
    argument = expression[expression.index("(") + 1 : -1]
    want = truth(derivative, [stored(argument, {"x": x}, precision)], precision)
    text = Quarnel(expression, precision).get_derivative("x", {"x": x}, precision + 5)
    if isinstance(want, mpmath.mpc) and not text.startswith("("):
        text = f"({text},0)"  # a complex derivative with a zero imaginary part is written alone
    assert_digits(text, want, precision, need=precision - 2)


def test_derivative_of_a_power_with_a_negative_base():
    # d(x^y)/dx = y*x^(y-1), at x = -1 and y = 1e20: -1e20.
    assert Quarnel("x^y", 16).get_derivative("x", {"x": "-1", "y": "1e20"}, 16) == "-1e+20"


def test_the_checker_counts_digits():
    with mpmath.workdps(40):
        third = mpmath.mpf(1) / 3
    assert_digits("0.3333333333333333", third, 16)
    assert_digits("0.3333333333333333+i*(0)", mpmath.mpc(third, 0), 16, zeros=(None, "+0"))
    for wrong, zeros in [("0.3333333333333433", ()), ("0.3333333333333333+i*(-0)", (None, "+0"))]:
        with pytest.raises(AssertionError):
            assert_digits(wrong, third if "i" not in wrong else mpmath.mpc(third, 0), 16, zeros)
    assert read_derivative("(1,-0)")[1].kind == "-0"


# sin, tan, asin and atan of an argument whose cube lies far below its last
# bit are the argument itself; the number library would otherwise round the
# cube in at a precision that grows with the exponent and not finish.
@pytest.mark.parametrize("name", ("sin", "tan", "asin", "atan"))
def test_tiny_arguments_of_odd_functions_are_themselves(run_isolated, name):
    result = run_isolated(
        f"""
        import _quarnel
        for p in (16, 1024):
            stored = _quarnel.Quarnel("x+x*i", p).get({{"x": "1e-10000"}}, p + 5)
            value = _quarnel.Quarnel("{name}(x+x*i)", p).get({{"x": "1e-10000"}}, p + 5)
            assert value == stored, (p, value, stored)
        """,
        timeout=60,
    )
    assert result.returncode == 0, result.stderr
