"""Partial derivatives through the module: the rule of every function and
every arithmetic operator (by each operand), real and complex, against
mpmath's numerical derivative at a few points each; compositions through the
chain rule; exponents constant in the variable, the flat sign and the slope
of abs; which error a request reports; exact variable names; trees as deep
as the parser allows."""

import operator

import mpmath
import pytest

from _quarnel import Quarnel
from mp_reference import assert_digits, stored, truth

PRECISIONS = (24, 96)

NAMES = {
    "sin": mpmath.sin,
    "asin": mpmath.asin,
    "cos": mpmath.cos,
    "acos": mpmath.acos,
    "tan": mpmath.tan,
    "atan": mpmath.atan,
    "log": mpmath.log,
    "sqrt": mpmath.sqrt,
    "exp": mpmath.exp,
    "abs": abs,
    "pi": mpmath.pi,
    "i": mpmath.mpc(0, 1),
}


def reference(expression, variable, values):
    """mpmath's derivative of the expression (written so that Python's
    grouping agrees with the module's) by `variable` at `values`."""
    code = expression.replace("^", "**")

    def f(t):
        scope = dict(NAMES)
        scope.update({name: mpmath.mpf(text) for name, text in values.items()})
        scope[variable] = t
        return eval(code, {"__builtins__": {}}, scope)

    with mpmath.workdps(140):
        return mpmath.diff(f, mpmath.mpf(values[variable]))


def number(text):
    """A derivative text as an mpmath number: "re" or "(re,im)"."""
    if text.startswith("("):
        real, imag = text[1:-1].split(",")
        return mpmath.mpc(real, imag)
    return mpmath.mpf(text)


def assert_close(text, want, digits):
    """`want` is a number or a callable computing it at full precision."""
    with mpmath.workdps(140):
        want = want() if callable(want) else want
        got = number(text)
        scale = max(abs(want), mpmath.mpf(10) ** -(digits + 10))
        assert abs(got - want) <= scale * mpmath.mpf(10) ** (4 - digits), (text, want)


def derivative(expression, variable, values, precision=24):
    return Quarnel(expression, precision).get_derivative(variable, values, precision)


REAL_VALUES = {"x": "0.7", "y": "1.3"}

# Compositions; each rule alone is checked below, at more points.
REAL_CASES = [
    ("abs(x-y)", "x"),
    ("-x", "x"),
    ("sin(x*y)", "x"),
    ("exp(sin(x)*y)/x", "x"),
    ("exp(sin(x)*y)/x", "y"),
    ("log(x^2+y)*sqrt(y-x)", "x"),
    ("log(x^2+y)*sqrt(y-x)", "y"),
    ("atan(x/y)^2", "y"),
    ("acos(x*y/2)-asin(x/y)", "x"),
    ("tan(x)^y", "y"),
    ("-x^3+2*x*y-pi*y", "x"),
]

COMPLEX_CASES = [
    ("i*x", "x"),
    ("sin(i*x*y)/(x-y*i)", "x"),
    ("exp(log(x+i)*y)", "y"),
    ("sqrt(x-y+0*i)", "x"),
    ("log(x-y+0*i)", "y"),
]


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("expression,variable", REAL_CASES)
def test_real_derivatives_match_mpmath(expression, variable, precision):
    want = reference(expression, variable, REAL_VALUES)
    assert_close(derivative(expression, variable, REAL_VALUES, precision), want, precision)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("expression,variable", COMPLEX_CASES)
def test_complex_derivatives_match_mpmath(expression, variable, precision):
    want = reference(expression, variable, REAL_VALUES)
    assert_close(derivative(expression, variable, REAL_VALUES, precision), want, precision)


# ---------------------------------------------------------------- every rule

# Each rule against mpmath's numerical derivative of the function it belongs
# to, taken at the values the module stored for the operands (see
# mp_reference), to P-2 digits of each part. The points lie inside every
# domain and away from poles, branch cuts and the kink of abs.
RULE_PRECISIONS = (24, 64, 96)

ANYWHERE = ("-2.3", "0.7", "15.5")
INSIDE_ONE = ("-0.85", "0.3", "0.7")
POSITIVE = ("0.03", "0.7", "250")

REAL_FUNCTIONS = {
    "sin": (mpmath.sin, ANYWHERE),
    "cos": (mpmath.cos, ANYWHERE),
    "tan": (mpmath.tan, ("-1.2", "0.7", "4")),
    "asin": (mpmath.asin, INSIDE_ONE),
    "acos": (mpmath.acos, INSIDE_ONE),
    "atan": (mpmath.atan, ANYWHERE),
    "log": (mpmath.log, POSITIVE),
    "sqrt": (mpmath.sqrt, POSITIVE),
    "exp": (mpmath.exp, ANYWHERE),
    "abs": (mpmath.fabs, ANYWHERE),
    "sign": (mpmath.sign, ANYWHERE),
}

# (real part, imaginary part)
COMPLEX_POINTS = (("0.7", "0.5"), ("-1.3", "2"), ("2.5", "-0.75"))

# Complex abs has no derivative, and sign no complex value.
COMPLEX_FUNCTIONS = {name: f for name, (f, _) in REAL_FUNCTIONS.items() if name not in ("abs", "sign")}

OPERATORS = {"+": operator.add, "-": operator.sub, "*": operator.mul, "/": operator.truediv, "^": mpmath.power}

REAL_PAIRS = (("0.7", "1.3"), ("-2.5", "0.4"), ("3", "-1.75"))
# a real power of a negative base is NaN for most exponents
POSITIVE_BASE_PAIRS = (("0.7", "1.3"), ("2.5", "-0.4"), ("12", "3.25"))
COMPLEX_PAIRS = (
    (("0.7", "0.5"), ("1.3", "-2")),
    (("-2.5", "1"), ("0.4", "0.25")),
    (("3", "-0.75"), ("-1.75", "1.5")),
)


def partial(function, index):
    """The derivative of function(*arguments) in its argument `index`."""

    def derivative(*arguments):
        def along(t):
            return function(*arguments[:index], t, *arguments[index + 1 :])

        return mpmath.diff(along, arguments[index])

    return derivative


def rule_cases():
    cases = []
    for name, (function, points) in REAL_FUNCTIONS.items():
        for x in points:
            cases.append((f"{name}(x)", {"x": x}, ["x"], partial(function, 0), "x", f"{name}'({x})"))
    for name, function in COMPLEX_FUNCTIONS.items():
        for x, a in COMPLEX_POINTS:
            z = f"{x}{'' if a.startswith('-') else '+'}{a}i"
            cases.append((f"{name}(x+a*i)", {"x": x, "a": a}, ["x+a*i"], partial(function, 0), "x", f"{name}'({z})"))
    for op, function in OPERATORS.items():
        for index, variable in enumerate("xy"):
            for x, y in POSITIVE_BASE_PAIRS if op == "^" else REAL_PAIRS:
                cases.append(
                    (f"x{op}y", {"x": x, "y": y}, ["x", "y"], partial(function, index), variable,
                     f"({x}){op}({y}) by {variable}")
                )
            for (x, a), (y, b) in COMPLEX_PAIRS:
                cases.append(
                    (f"(x+a*i){op}(y+b*i)", {"x": x, "a": a, "y": y, "b": b}, ["x+a*i", "y+b*i"],
                     partial(function, index), variable, f"({x}+{a}i){op}({y}+{b}i) by {variable}")
                )
    return [
        pytest.param(expression, values, operands, derivative, variable, precision, id=f"{label}@{precision}")
        for expression, values, operands, derivative, variable, label in cases
        for precision in RULE_PRECISIONS
    ]


@pytest.mark.parametrize("expression, values, operands, derivative, variable, precision", rule_cases())
def test_every_rule_matches_a_numerical_derivative(expression, values, operands, derivative, variable, precision):
    want = truth(derivative, [stored(operand, values, precision) for operand in operands], precision)
    text = Quarnel(expression, precision).get_derivative(variable, values, precision + 5)
    if isinstance(want, mpmath.mpc) and not text.startswith("("):
        text = f"({text},0)"  # a complex derivative with a zero imaginary part is written alone
    assert_digits(text, want, precision, need=precision - 2)


def test_leaves_need_no_values():
    assert derivative("x", "x", {}) == "1"
    assert derivative("x", "y", {}) == "0"
    assert derivative("2.5", "x", {}) == "0"
    assert derivative("pi", "x", {}) == "0"
    assert derivative("i", "x", {}) == "0"
    assert derivative("x*i", "x", {"x": "7"}) == "(0,1)"


class TestVariableNames:
    def test_names_are_case_sensitive(self):
        values = {"x": "2", "X": "5"}
        assert derivative("x*X", "x", values) == "5"
        assert derivative("x*X", "X", values) == "2"
        assert derivative("x", "X", {}) == "0"

    def test_names_are_not_trimmed(self):
        assert derivative("x", "x ", {}) == "0"
        assert derivative("x", " x", {}) == "0"

    def test_an_absent_name_makes_every_variable_a_constant(self):
        assert derivative("x*y+3", "z", {"x": "2", "y": "3"}) == "0"


class TestConstantExponent:
    """The power rule's right term is 0 when the exponent does not depend on
    the variable; it used to be log(base) * 0, NaN for a base <= 0."""

    @pytest.mark.parametrize("x,want", [("-3", "-6"), ("0", "0"), ("3", "6"), ("-0.5", "-1")])
    def test_square(self, x, want):
        assert derivative("x^2", "x", {"x": x}) == want

    def test_square_by_another_variable(self):
        assert derivative("x^2", "y", {"x": "0"}) == "0"
        assert derivative("x^2+y^2", "y", {"x": "0", "y": "1"}) == "2"
        assert derivative("x^(2*y)", "x", {"x": "-2", "y": "1"}) == "-4"

    def test_complex_square(self):
        assert_close(derivative("x^2+0*i", "x", {"x": "-3"}), mpmath.mpf(-6), 24)

    def test_variable_exponent_still_takes_the_logarithm(self):
        assert_close(derivative("x^y", "y", {"x": "2", "y": "3"}), lambda: 8 * mpmath.log(2), 24)
        assert "nan" in derivative("x^y", "y", {"x": "-2", "y": "2"})
        assert "nan" in derivative("x^(x+1)", "x", {"x": "-2"})


class TestSignAndAbs:
    @pytest.mark.parametrize("x", ["-2", "0", "5", "1e-30"])
    def test_sign_is_flat(self, x):
        assert derivative("sign(3*x)", "x", {"x": x}) == "0"
        assert derivative("sign(x)", "x", {"x": x}) == "0"

    @pytest.mark.parametrize("x,want", [("-2", "-1"), ("0", "0"), ("5", "1")])
    def test_abs_follows_the_sign(self, x, want):
        assert derivative("abs(x)", "x", {"x": x}) == want


MISSING_DERIVATIVE = "The required function is not found during the calculation of the derivative, id: "
MISSING_FUNCTION = "The required function is not found during the calculation of the expression, id: "
MISSING_Y = "The required value is not found during the calculation of the expression, variable name: 'y'"
DIVISION = "Division by zero during the '/' operation"
LEFT_PATH = "Division by zero during the computation the left path of the derivative"
LOG_ZERO = "Division by zero during the computation of the natural logarithm derivative"


@pytest.mark.parametrize(
    "expression,values,message",
    [
        ("x+y", {"x": "1"}, MISSING_Y),
        ("1/x", {"x": "0"}, LEFT_PATH),
        ("x/y", {"x": "1", "y": "0"}, LEFT_PATH),
        ("(1/x)+1", {"x": "0"}, DIVISION),
        ("(1/0)+y", {}, DIVISION),
        ("y+1/0", {}, MISSING_Y),
        ("x<1", {"x": "1"}, MISSING_DERIVATIVE + "<"),
        ("x>1", {"x": "1"}, MISSING_DERIVATIVE + ">"),
        ("x=y", {"x": "1", "y": "2"}, MISSING_DERIVATIVE + "="),
        ("x&y", {"x": "1", "y": "2"}, MISSING_DERIVATIVE + "&"),
        ("x|y", {"x": "1", "y": "2"}, MISSING_DERIVATIVE + "|"),
        ("x<y", {"x": "1"}, MISSING_Y),
        ("foo(x)", {"x": "1"}, MISSING_DERIVATIVE + "foo"),
        ("foo(x)+1", {"x": "1"}, MISSING_FUNCTION + "foo"),
        ("sin(x,y)", {"x": "1", "y": "2"}, MISSING_DERIVATIVE + "sin"),
        ("(x<1)+y", {"x": "1"}, MISSING_DERIVATIVE + "<"),
        ("((x<1)+y)*2", {"x": "1"}, MISSING_Y),
        ("((x<1)+(1/0))+1", {"x": "1"}, DIVISION),
        ("log(x)*(y<1)", {"x": "0", "y": "1"}, LOG_ZERO),
        ("x/(y<1)", {"x": "1", "y": "2"}, MISSING_DERIVATIVE + "<"),
    ],
)
def test_real_errors_come_in_the_order_of_the_chain_rule(expression, values, message):
    with pytest.raises(ValueError) as raised:
        derivative(expression, "x", values)
    assert str(raised.value) == message


@pytest.mark.parametrize(
    "expression,values,message",
    [
        ("abs(x)+i", {"x": "1"}, "Not implemented: abs() derivative"),
        ("abs(x)+i", {}, "The required value is not found during the calculation of the expression, variable name: 'x'"),
        ("sign(x*i)", {"x": "1"}, MISSING_DERIVATIVE + "sign"),
        ("sign(x)+i", {"x": "1"}, MISSING_FUNCTION + "sign"),
        ("(x=i)+y", {"x": "1"}, MISSING_DERIVATIVE + "="),
        ("((x=i)+y)*2", {"x": "1"}, MISSING_Y),
    ],
)
def test_complex_errors(expression, values, message):
    with pytest.raises(ValueError) as raised:
        derivative(expression, "x", values)
    assert str(raised.value) == message


def test_unreadable_values_raise_before_anything_else():
    with pytest.raises(RuntimeError, match='Unable to parse the string "abc"'):
        derivative("1/0", "x", {"unused": "abc"})
    with pytest.raises(RuntimeError, match="Unable to parse string as a valid floating point number."):
        derivative("x+i", "x", {"unused": "abc"})
    with pytest.raises(RuntimeError) as raised:
        derivative("x", "x", {"x": "5\0junk"})
    assert str(raised.value) == (
        'Unable to parse the string "5\\0junk" as a floating point value: it contains a NUL character.'
    )


def test_trees_as_deep_as_the_parser_allows(run_isolated):
    """Chains exactly as deep as the parser allows, at 8192 digits, real and
    complex: a walk that recursed per level with values in its frames would
    overflow the machine stack."""
    result = run_isolated(
        """
        import re
        from _quarnel import Quarnel
        try:
            Quarnel("-" * 10**6 + "x")
        except ValueError as error:
            limit = int(re.search(r"(\\d+)$", str(error)).group(1))
        real = Quarnel("+".join(["x"] * limit), 8192)
        complex_ = Quarnel("+".join(["x"] * (limit - 1)) + "+i", 8192)
        print(limit)
        for q in (real, complex_):
            print(q.get_derivative("x", {"x": "1.5"}), q.get({"x": "2"}, 5))
        """
    )
    assert result.returncode == 0, result.stderr
    limit, *values = result.stdout.split()
    n = int(limit)
    assert n >= 2000
    assert values == [str(n), str(2 * n), str(n - 1), f"{2 * (n - 1)}+i*(1)"]
