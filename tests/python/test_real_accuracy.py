"""Real results against mpmath: digits kept and the class (finite, infinite,
NaN) of every result.

The truth is computed at 2P+20 digits at the exact value of the decimal
input. A result is right when it loses at most 4 of its P digits, plus
log10 of the condition number where the function is ill-conditioned at that
input. Trigonometric arguments are exact, so their reduction modulo pi/2
must not cost digits however large they are (below 10^100)."""

import decimal
import math
import sys

import mpmath
import pytest

from _quarnel import Quarnel

FUNCTIONS = {
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "asin": mpmath.asin, "acos": mpmath.acos,
    "atan": mpmath.atan, "log": mpmath.log, "sqrt": mpmath.sqrt, "exp": mpmath.exp, "abs": abs,
    "sign": mpmath.sign,
}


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


def held(text, p):
    """The value the module holds for a decimal text at precision p: the text
    itself unless its digits overflow the number type."""
    return Quarnel("x", p).get({"x": text}, p + 40)


def truth(name, text):
    """mpmath's value of a real function at a decimal text, with the IEEE
    results for arguments out of the domain and non-finite ones."""
    x = parse(text)
    if mpmath.isnan(x):
        return mpmath.nan
    if name in ("asin", "acos") and abs(x) > 1 or name in ("log", "sqrt") and x < 0:
        return mpmath.nan
    if name in ("sin", "cos", "tan") and mpmath.isinf(x):
        return mpmath.nan
    if name == "log" and x == 0:
        return -mpmath.inf
    return FUNCTIONS[name](x)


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
    the largest argument has integer digits, so that it is read exactly."""
    exponents = [decimal.Decimal(t).adjusted() for t in texts if decimal.Decimal(t).is_finite()]
    return 2 * p + 20 + max([0] + exponents)


def evaluate(expression, values, p):
    return Quarnel(expression, p).get(values, p + 10)


# -------------------------------------------------------- trigonometry

# Near a multiple of pi/2 (157079632679489661923.13216916397514421 is within
# 2e-19 of 10^20*pi/2, and held exactly from 16 digits up) the result is
# tiny, and all of its digits are still expected: the reduction works with
# enough extra digits to absorb the cancellation.
NEAR_HALF_PI_MULTIPLE = "157079632679489661923.13216916397514421"

TRIG_ARGUMENTS = [
    "0", "1e-30", "0.5", "-0.999", "1.5", "3", "-3.5", "10", "710", "-1e5",
    "123456789.123456789", "1e16", "1e22", "-1e22", "1e50", "7e99",
    NEAR_HALF_PI_MULTIPLE, "inf", "-inf", "nan",
]


@pytest.mark.parametrize("p", [16, 64])
@pytest.mark.parametrize("name", ["sin", "cos", "tan"])
def test_trigonometric_functions_keep_their_digits(name, p):
    for argument in TRIG_ARGUMENTS:
        with mpmath.workdps(dps(p, argument)):
            assert_right(evaluate(f"{name}(x)", {"x": argument}, p), truth(name, held(argument, p)), p)


@pytest.mark.parametrize("name", ["sin", "cos", "tan"])
@pytest.mark.parametrize("argument", ["3", "1e22", "7e99", NEAR_HALF_PI_MULTIPLE])
def test_trigonometric_functions_at_1024_digits(name, argument):
    with mpmath.workdps(dps(1024, argument)):
        assert_right(evaluate(f"{name}(x)", {"x": argument}, 1024), truth(name, held(argument, 1024)), 1024)


def test_the_largest_precision_reduces_with_pi_beyond_its_own_digits():
    # 8192 digits plus the argument's exponent need more digits of pi than
    # the constant `pi` has.
    with mpmath.workdps(8192 + 150):
        assert_right(Quarnel("sin(7e99)", 8192).get({}, 8192), mpmath.sin(mpmath.mpf("7e99")), 8192)


# The expressions of the issue, printed to 16 digits.
@pytest.mark.parametrize(
    "expression, expected",
    [("sin(1e22)", "-0.8522008497671888"), ("cos(1e16)", "-0.6261681981330862"), ("tan(1e22)", "-1.628778225606899")],
)
def test_large_arguments_as_written(expression, expected):
    assert Quarnel(expression, 16).get({}, 16) == expected


@pytest.mark.parametrize("p", [16, 64])
@pytest.mark.parametrize(
    "name, derivative",
    [
        ("sin", lambda x: mpmath.cos(x)),
        ("cos", lambda x: -mpmath.sin(x)),
        ("tan", lambda x: 1 / mpmath.cos(x) ** 2),
    ],
)
@pytest.mark.parametrize("argument", ["1e22", "-7e99", "123456789.123456789"])
def test_trigonometric_derivatives_reduce_as_the_functions_do(name, derivative, argument, p):
    with mpmath.workdps(dps(p, argument)):
        want = derivative(mpmath.mpf(argument))
        text = Quarnel(f"{name}(x)", p).get_derivative("x", {"x": argument}, p + 10)
        assert_right(text, want, p)


# -------------------------------------------------------- the other functions

# name: arguments; infinities, NaN and arguments out of the domain check the class.
FUNCTION_ARGUMENTS = {
    "asin": ["0", "1e-30", "0.5", "-0.999999999", "0.9999999999999999999999", "1", "-1", "1.5", "inf", "nan"],
    "acos": ["0", "1e-30", "0.5", "-0.999999999", "0.9999999999999999999999", "1", "-1", "-1.5", "-inf", "nan"],
    "atan": ["0", "1e-30", "0.5", "-2", "1e22", "inf", "-inf", "nan"],
    "log": ["1e-300", "0.5", "1.000000001", "2", "1e22", "0", "-1", "inf", "-inf", "nan"],
    "sqrt": ["0", "1e-300", "2", "1e22", "-1", "inf", "-inf", "nan"],
    "exp": ["-1e5", "-1", "1e-30", "1", "100", "1e5", "inf", "-inf", "nan"],
    "abs": ["0", "-2.5", "1e-300", "-1e300", "inf", "-inf", "nan"],
    "sign": ["0", "-2.5", "1e-300", "7", "inf", "-inf"],
}


def condition(name, x, value):
    """|x f'(x) / f(x)|, for the functions that have ill-conditioned points."""
    if value == 0 or not mpmath.isfinite(value) or not mpmath.isfinite(x):
        return 1
    if name in ("asin", "acos") and abs(x) < 1:
        return abs(x / (mpmath.sqrt(1 - x * x) * value))
    if name == "log":
        return abs(1 / value)
    if name == "exp":
        return abs(x)
    return 1


@pytest.mark.parametrize("p", [16, 64])
@pytest.mark.parametrize("name", list(FUNCTION_ARGUMENTS))
def test_functions_keep_their_digits(name, p):
    for argument in FUNCTION_ARGUMENTS[name]:
        with mpmath.workdps(dps(p, argument)):
            want = truth(name, held(argument, p))
            cond = condition(name, parse(argument), want)
            assert_right(evaluate(f"{name}(x)", {"x": argument}, p), want, p, cond)


@pytest.mark.parametrize("name", ["asin", "acos", "atan", "log", "sqrt", "exp"])
def test_functions_at_1024_digits(name):
    argument = {"asin": "-0.999999999", "acos": "0.5", "atan": "1e22", "log": "1.000000001",
                "sqrt": "2", "exp": "100"}[name]
    with mpmath.workdps(dps(1024, argument)):
        want = truth(name, held(argument, 1024))
        assert_right(evaluate(f"{name}(x)", {"x": argument}, 1024), want, 1024,
                     condition(name, parse(argument), want))


def test_sign_of_nan_is_one_or_minus_one():
    assert evaluate("sign(x)", {"x": "nan"}, 16) in ("1", "-1")


# -------------------------------------------------------- operators

# (left, right): the class and, where finite, the value of x+y, x-y and x^y.
# A NaN operand gives NaN, however infinite the other one is; x^0 and 1^y are
# 1 whatever the other operand.
NAN_OPERANDS = [
    ("inf", "nan"), ("-inf", "nan"), ("nan", "inf"), ("nan", "-inf"), ("1", "nan"), ("nan", "0"),
    ("1", "nan"), ("-1", "nan"), ("0", "nan"),
]


def ieee(op, a, b):
    x, y = float(a), float(b)
    if op == "+":
        return x + y
    if op == "-":
        return x - y
    if y == 0 or x == 1:
        return 1.0
    return math.nan if math.isnan(x) or math.isnan(y) else math.pow(x, y)


@pytest.mark.parametrize("p", [16, 64, 1024])
@pytest.mark.parametrize("op", ["+", "-", "^"])
def test_nan_operands_propagate(op, p):
    for a, b in NAN_OPERANDS:
        text = evaluate(f"x{op}y", {"x": a, "y": b}, p)
        assert_right(text, mpmath.mpf(ieee(op, a, b)), p)


# A negative base with an integer exponent: the power of the magnitude with
# the sign of the exponent's parity, for exponents beyond 2^64 as for small ones.
NEGATIVE_BASES = [
    ("-1", "1e20"), ("-1", "100000000000000000001"), ("-1", "-1e22"), ("-1", "-100000000000000000001"),
    ("-1", "18446744073709551617"), ("-1.000000000001", "100000000000000000000"),
    ("-0.999999999999", "100000000000000000001"), ("-2", "75"), ("-2", "-75"), ("-7.5", "3"),
    ("-3", "100000000000000000001"), ("-inf", "100000000000000000001"), ("-inf", "-3"),
    ("-1", "2.5"), ("-1", "inf"), ("-2", "-inf"),
]


def power_truth(a, b):
    x, y = parse(a), parse(b)
    if mpmath.isinf(y):
        return mpmath.mpf(ieee("^", a, b))
    if x == -mpmath.inf:
        odd = mpmath.isint(y) and int(y) % 2 == 1
        return (-1 if odd else 1) * (mpmath.inf if y > 0 else mpmath.mpf(0))
    if not mpmath.isint(y):
        return mpmath.nan
    value = mpmath.power(x, y)
    # Past the decimal type's exponent range (10^(2^26)) the result is infinite.
    if mpmath.mag(value) * math.log10(2) > 2**26:
        return mpmath.inf if value > 0 else -mpmath.inf
    return value


@pytest.mark.parametrize("p", [16, 64, 1024])
def test_negative_base_with_integer_exponent(p):
    for a, b in NEGATIVE_BASES:
        with mpmath.workdps(dps(p, a, b)):
            want = power_truth(a, b)
            # x^y for a huge y is as ill-conditioned in x as y is large.
            cond = abs(parse(b)) if mpmath.isfinite(parse(b)) else 1
            assert_right(evaluate("x^y", {"x": a, "y": b}, p), want, p, cond)


@pytest.mark.parametrize("expression, expected", [("(-1)^1e20", "1"), ("(-1)^(1e20+1)", "-1"), ("(-1)^(-1e22)", "1")])
def test_powers_of_minus_one_as_written(expression, expected):
    for p in (16, 64):
        assert Quarnel(expression, p).get({}, p) == expected


def test_derivative_of_a_power_with_a_negative_base():
    # d(x^y)/dx = y*x^(y-1), at x = -1 and y = 1e20: -1e20.
    assert Quarnel("x^y", 16).get_derivative("x", {"x": "-1", "y": "1e20"}, 16) == "-1e+20"


# Sums, differences, products, quotients and powers of finite operands stay
# correctly rounded (products and quotients) or within the rule.
FINITE_OPERANDS = ["0.1", "-3", "1e-30", "7.25", "1e22", "-123456789.987654321"]


@pytest.mark.parametrize("p", [16, 64])
@pytest.mark.parametrize("op", ["+", "-", "*", "/", "^"])
def test_finite_operators_keep_their_digits(op, p):
    for a in FINITE_OPERANDS:
        for b in FINITE_OPERANDS:
            with mpmath.workdps(dps(p, a, b)):
                x, y = mpmath.mpf(a), mpmath.mpf(b)
                if op == "^" and (x < 0 and not mpmath.isint(y) or abs(y * mpmath.log(abs(x))) > 1e6):
                    continue
                want = {"+": x + y, "-": x - y, "*": x * y, "/": x / y}.get(op) if op != "^" else mpmath.power(x, y)
                cond = 1
                if op in "+-" and want != 0:
                    cond = (abs(x) + abs(y)) / abs(want)
                if op == "^":
                    cond = abs(y) + abs(y * mpmath.log(abs(x)))
                assert_right(evaluate(f"x{op}y", {"x": a, "y": b}, p), want, p, cond)
