"""Complex sin, cos and tan, and their derivatives, at arguments whose parts
are far apart in size: a tiny part (1e-300000, 1e-6000) beside an ordinary
one, two tiny parts, huge imaginary parts up to where the parts overflow.

The module's side runs in a child interpreter with a timeout and a cap on
its address space, many cases to a child, so that an argument that holds the
interpreter fails the test instead of stopping the suite.

The truths: a working precision of exponent gap + 3P + 120 digits would be
300,000 digits for a part of 1e-300000, out of reach of mpmath's pure-Python
backend. The references are taken instead from identities whose every term
is one of mpmath's real functions, with no cancellation between terms:

    sin z = sin x cosh y + i cos x sinh y
    cos z = cos x cosh y - i sin x sinh y
    tan z = (sin 2x + i sinh 2y) / (cos 2x + cosh 2y)

mpmath's real sin, cos, sinh and cosh are accurate to their working
precision relatively at any exponent of the argument (tiny ones take their
series), and products, quotients and sums of positive terms keep that
relative accuracy, so each part comes within a few units of 3P+120 digits
whatever the gap: far more than the P-1 digits checked. (The tan identity's
denominator has no cancellation at the arguments below, none near x = pi/2.)
It is another formula than the module's own for tan. As everywhere, the
truth is taken at the values the module stored for the arguments (see
mp_reference) and must settle when computed again with 40 more digits.
"""

import decimal
import json

import mpmath
import pytest

from _quarnel import Quarnel
from mp_reference import Dyadic, assert_digits, assert_kinds, read_value, stored, truth

PRECISIONS = (24, 1024)
TINY = "1e-300000"
CAP = 4 << 30


def sin_of(z):
    x, y = z.real, z.imag
    return mpmath.mpc(mpmath.sin(x) * mpmath.cosh(y), mpmath.cos(x) * mpmath.sinh(y))


def cos_of(z):
    x, y = z.real, z.imag
    return mpmath.mpc(mpmath.cos(x) * mpmath.cosh(y), -mpmath.sin(x) * mpmath.sinh(y))


def tan_of(z):
    x, y = 2 * z.real, 2 * z.imag
    denominator = mpmath.cos(x) + mpmath.cosh(y)
    return mpmath.mpc(mpmath.sin(x) / denominator, mpmath.sinh(y) / denominator)


def sec_squared_of(z):
    return 1 / cos_of(z) ** 2


def exp_of(z):
    scale = mpmath.exp(z.real)
    return mpmath.mpc(scale * mpmath.cos(z.imag), scale * mpmath.sin(z.imag))


TRUTHS = {"sin": sin_of, "cos": cos_of, "tan": tan_of, "exp": exp_of}

# Arguments with a part of every size beside one another; each is taken by
# sin, cos and tan.
ARGUMENTS = [
    f"0.5+{TINY}*i",
    f"0.5-{TINY}*i",
    f"2+{TINY}*i",
    f"0-3+{TINY}*i",
    f"0-3-{TINY}*i",
    f"1+{TINY}*i",
    f"{TINY}+0.5*i",
    f"{TINY}-0.5*i",
    f"0-{TINY}+3*i",
    f"{TINY}+3*i",
    "1e-6000+1e-6000*i",
    "1e-6000-3e-6000*i",
    "1e-600000000+0.5*i",
    "0.5+1e-600000000*i",
    "1e-30+2e-30*i",
    "1e-20+3e-20*i",
    "1e-600+3e-600*i",
    "2e-600-2e-600*i",
    "0.7+1e5*i",
    "0-2-700*i",
    "0.3+1e9*i",
]
# sin and cos of 0.3+1e9i are near the top of the range and finite; tan's
# real part there has underflowed (see test_huge_imaginary_parts).
VALUE_CASES = [(f, a) for a in ARGUMENTS for f in ("sin", "cos", "tan") if not (f == "tan" and "1e9" in a)]
VALUE_CASES += [("exp", a) for a in (f"0.5+{TINY}*i", f"{TINY}-3*i", "1e-600000000+1e-600000000*i", "1e9-0.5*i")]

# get_derivative("x") of f(x+y*i), at (x, y): f' of x + iy.
DERIVATIVE_CASES = [
    ("sin(x+y*i)", {"x": TINY, "y": TINY}, cos_of),
    ("cos(x+y*i)", {"x": "0.5", "y": TINY}, lambda z: -sin_of(z)),
    ("tan(x+y*i)", {"x": "1", "y": TINY}, sec_squared_of),
    ("tan(x+y*i)", {"x": TINY, "y": "0.5"}, sec_squared_of),
]


def module_results(run_isolated, calls):
    """The texts of (text, values, variable or None, precision) calls, made
    in one child interpreter."""
    result = run_isolated(
        f"""
        import json, sys
        sys.set_int_max_str_digits(0)
        from _quarnel import Quarnel
        out = []
        for text, values, variable, precision in {calls!r}:
            q = Quarnel(text, precision)
            if variable:
                out.append(q.get_derivative(variable, values, precision))
            else:
                out.append(q.get(values, precision))
        print(json.dumps(out))
        """,
        timeout=300,
        memory=CAP,
    )
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


@pytest.mark.parametrize("precision", PRECISIONS)
def test_every_part_has_its_digits(run_isolated, precision):
    calls = [(f"{f}({a})", {}, None, precision) for f, a in VALUE_CASES]
    calls += [(text, values, "x", precision) for text, values, _ in DERIVATIVE_CASES]
    texts = module_results(run_isolated, calls)
    failures = []
    for (function, argument), text in zip(VALUE_CASES, texts):
        want = truth(TRUTHS[function], [stored(argument, {}, precision)], precision)
        try:
            assert_digits(text, want, precision)
        except AssertionError as e:
            failures.append(f"{function}({argument}): {e}")
    for (expression, values, derivative), text in zip(DERIVATIVE_CASES, texts[len(VALUE_CASES) :]):
        want = truth(derivative, [stored("x+y*i", values, precision)], precision)
        try:
            assert_digits(text, want, precision)
        except AssertionError as e:
            failures.append(f"d/dx {expression} at {values}: {e}")
    assert not failures, "\n".join(failures)


def huge_cases():
    """Each quadrant, with a real part whose sine and cosine have either
    sign: sin and cos overflow to infinities of the signs of the products in
    their formulas, and tan is the zero of tan x's sign plus or minus i."""
    cases = []
    for x, sin_x, cos_x in [("0.5", 1, 1), ("0-0.5", -1, 1), ("2", 1, -1), ("0-2", -1, -1)]:
        for y_text in ("1e5000", "1e300000", "1e600000000"):
            for sign_y in (1, -1):
                argument = f"{x}{'+' if sign_y > 0 else '-'}{y_text}*i"
                tan_x = sin_x * cos_x

                def inf(sign):
                    return "inf" if sign > 0 else "-inf"

                cases.append((f"sin({argument})", [inf(sin_x), inf(cos_x * sign_y)]))
                cases.append((f"cos({argument})", [inf(cos_x), inf(-sin_x * sign_y)]))
                cases.append((f"tan({argument})", ["+0" if tan_x > 0 else "-0", "finite", sign_y]))
    return cases


@pytest.mark.parametrize("precision", PRECISIONS)
def test_huge_imaginary_parts(run_isolated, precision):
    cases = huge_cases() + [("tan(0.3+1e9*i)", ["+0", "finite", 1]), ("tan(0-0.3-1e9*i)", ["-0", "finite", -1])]
    texts = module_results(run_isolated, [(text, {}, None, precision) for text, _ in cases])
    for (text, kinds), result in zip(cases, texts):
        if len(kinds) == 3:
            assert_kinds(result, kinds[:2])
            assert read_value(result)[1].value == kinds[2], (text, result)
        else:
            assert_kinds(result, kinds)


# The zero parts come out as the products of the formulas sign them (as MPC
# gives them): sin(x + 0i) = sin x + i cos x * 0, cos(x + 0i) = cos x
# - i sin x * 0, tan(x + 0i) = tan x + i 0, and for a zero real part
# sin = +-0 + i sinh y, cos = cosh y - i (+-0 * y), tan = +-0 + i tanh y.
# (0-2)*(0-1+0*i) is 2 - 0i; (0-2+0*i)*i is -0 - 2i; x*(0-1+0*i)*(0-1+0*i)
# is x - 0i.
ZERO_SIGNS = [
    ("sin(2+0*i)", ["finite", "-0"]),
    ("cos(2+0*i)", ["finite", "-0"]),
    ("tan(2+0*i)", ["finite", "+0"]),
    ("sin((0-2)*(0-1+0*i))", ["finite", "+0"]),
    ("cos((0-2)*(0-1+0*i))", ["finite", "+0"]),
    ("tan((0-2)*(0-1+0*i))", ["finite", "-0"]),
    ("sin(0.5+0*i)", ["finite", "+0"]),
    ("cos(0.5+0*i)", ["finite", "-0"]),
    ("cos((0-0.5)*(0-1+0*i))", ["finite", "+0"]),
    ("sin(0+2*i)", ["+0", "finite"]),
    ("cos(0+2*i)", ["finite", "-0"]),
    ("tan(0+2*i)", ["+0", "finite"]),
    ("sin((0-2+0*i)*i)", ["-0", "finite"]),
    ("cos((0-2+0*i)*i)", ["finite", "-0"]),
    ("tan((0-2+0*i)*i)", ["-0", "finite"]),
    (f"cos({TINY}+0*i)", ["finite", "-0"]),
    (f"cos(0-{TINY}+0*i)", ["finite", "+0"]),
    ("cos(0+1e300000*i)", ["inf", "-0"]),
    ("sin(0+1e300000*i)", ["+0", "inf"]),
    ("tan(0-1e300000*i)", ["+0", "finite"]),
    # exp(x + iy) = e^x (cos y + i sin y), e^x beyond the range either way
    ("exp(1e600000000+1e-600000000*i)", ["inf", "inf"]),
    ("exp(1e600000000-2*i)", ["-inf", "-inf"]),
    ("exp(1e600000000+0*i)", ["inf", "+0"]),
    ("exp(1e600000000*(0-1+0*i)*(0-1+0*i))", ["inf", "-0"]),
    ("exp(0-1e600000000+0.5*i)", ["+0", "+0"]),
    ("exp(0-1e600000000-2*i)", ["-0", "-0"]),
    ("exp(2e9+3*i)", ["-inf", "inf"]),
]


@pytest.mark.parametrize("precision", PRECISIONS)
def test_zero_parts_keep_their_signs(run_isolated, precision):
    texts = module_results(run_isolated, [(text, {}, None, precision) for text, _ in ZERO_SIGNS])
    for (text, kinds), result in zip(ZERO_SIGNS, texts):
        assert_kinds(result, kinds)


def bits_of(precision):
    """The binary digits of a complex part at a precision."""
    return precision * 1000 // 301 + (2 if precision * 1000 % 301 else 1)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("larger", ["re", "im"])
def test_cos_of_two_tiny_parts_rounds_a_midpoint_product_towards_the_truth(precision, larger):
    """Im cos(x + iy) = -sin x sinh y = -xy (1 + (y^2 - x^2)/6 + ...). With
    x = 3 * 2^-4000 and y = (1 + 2^-(b-1)) * 2^-4000 (b the part's bits) the
    product xy = (3 + 3 * 2^-(b-1)) * 2^-8000 is a midpoint of two numbers of
    b bits, and |x| > |y| puts the truth just below it: rounding to even
    would go up. With the parts swapped the truth is just above it."""
    b = bits_of(precision)
    three, odd = Dyadic(3, -4000), Dyadic(2 ** (b - 1) + 1, -4000 - (b - 1))
    x, y = (three, odd) if larger == "re" else (odd, three)
    unit = 2 ** (b - 2)  # the significand of 3 * 2^-8000 in units of its last bit
    significand = 3 * unit + (1 if larger == "re" else 2)
    expected = decimal.Decimal(Dyadic(significand, -8000 - (b - 2)))
    q = Quarnel("cos(x+y*i)", precision)
    real, imag = read_value(q.get({"x": x, "y": y}, 12000))
    assert real.value == 1
    with decimal.localcontext() as context:
        context.prec = 13000
        assert -decimal.Decimal(imag.text) == expected
