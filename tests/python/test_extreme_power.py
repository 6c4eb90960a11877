"""Complex powers z^w of extreme operands: tiny parts beside large ones,
huge and tiny exponents, results that leave the exponent range, bases on
either side of the negative real axis, and the derivatives that call the
power.

The module's side of every case runs in one child interpreter per
precision (run_isolated, with a generous timeout and an address-space cap),
so that a power that holds the interpreter or asks GNU MP for gigabytes
fails these tests instead of hanging or swamping the run.

The references are mpmath's at 3P+120 digits (mp_reference.truth), not of
mpmath.power itself, which would need (exponent gap + 3P + 120) digits, too
many for pure-Python mpmath at gaps such as 1e-300000, but of the identity

    z^w = exp(w (log|c| + log(1 + i r))) * exp(i pi w k/2),

where c is the larger of x and iy (z = x + iy), arg c = k pi/2 (k in -2..2)
and r = y/x or -x/y, so |r| <= 1 and z = c (1 + i r). It holds exactly for
every z, on the cut from the side of the zero's sign, and
every piece keeps its relative accuracy however tiny r is:
log(1 + i r) = log1p(r^2)/2 + i atan(r), and exp(i pi w k/2) =
e^(-pi b k/2) (cospi(a k/2) + i sinpi(a k/2)) takes the quarter turns
exactly (w = a + ib). The working precision grows by the digits of
|w log z|, so that a large angle is reduced with all its digits.
test_the_reference_is_mpmaths_power checks the identity against
mpmath.power at (gap + 3P + 120) digits where the gap is small enough.
"""

import json

import mpmath
import pytest

from mp_reference import assert_digits, read_derivative, read_value, stored, truth, working_digits

PRECISIONS = (24, 1024)


def split_power(z, w, below=False):
    """z^w by the identity in the module's docstring, at the working
    precision plus the digits of |w log z|; a base on the cut is taken from
    below when `below` (its imaginary part is -0)."""
    z, w = mpmath.mpc(z), mpmath.mpc(w)
    x, y = z.real, z.imag
    if abs(y) <= abs(x):
        c, k, r = x, (0 if x > 0 else (2 if y > 0 or (y == 0 and not below) else -2)), y / x
    else:
        c, k, r = y, (1 if y > 0 else -1), -x / y
    def log_of_part():
        return mpmath.mpc(mpmath.log(abs(c)) + mpmath.log1p(r * r) / 2, mpmath.atan(r))

    size = abs(w) * abs(log_of_part())
    with mpmath.extradps(max(0, int(mpmath.log10(size + 1))) + 10):
        log = log_of_part()
        half = mpmath.mpf(k) / 2
        turn = mpmath.exp(-mpmath.pi * half * w.imag) * mpmath.mpc(
            mpmath.cospi(half * w.real), mpmath.sinpi(half * w.real)
        )
        value = mpmath.exp(w * log) * turn
    return +value


def power_truth(base, exponent, precision):
    """The reference for stored operands, on the cut from the side of the
    zero's sign (exactly, where truth's offset would move a tiny part)."""
    below = len(base) == 2 and base[1].kind == "-0"
    return truth(lambda z, w: split_power(z, w, below), [base, exponent], precision)


# ------------------------------------------------------------- the cases

# (base, exponent, zeros): each part of (base)^(exponent) to P-1 digits of
# the reference; zeros names the parts that are zero ("0": either sign).
POWERS = [
    # a tiny imaginary part beside 1, 0.5, 2 and -3, off and on the cut
    ("1+1e-300000*i", "2.5+0*i", ()),
    ("1+1e-300000*i", "0.5+0.5*i", ()),
    ("1+1e-39000*i", "2.5+0*i", ()),
    ("1+1e-2000*i", "3", ()),
    ("0.5+1e-300000*i", "0.5+0.5*i", ()),
    ("2-1e-300000*i", "0.25-3*i", ()),
    ("0-3+1e-300000*i", "0.5", ()),
    ("0-3-1e-300000*i", "1.5+0.25*i", ()),
    ("0-1-1e-2000*i", "2.5", ()),
    # a tiny real part beside i, 0.5i and -3i
    ("1e-600000000+i", "0.5", ()),
    ("1e-3000+i", "3", ()),
    ("1e-300000+0.5*i", "2.5", ()),
    ("1e-300000-3*i", "0.5+0.5*i", ()),
    ("0-1e-300000+i", "1e-300000+0.5*i", ()),
    # |z| within 2^-bits of 1, where log |z| is tiny beside arg z
    ("0.6+0.8*i", "2.5+0*i", ()),
    ("0.6+0.8*i", "2.5+0.5*i", ()),
    ("0-1-1e-30+0*i", "2.5+0*i", ()),
    # huge parts in each quadrant
    ("1e300000+i", "2.5", ()),
    ("0-1e300000-i", "0.5+0.25*i", ()),
    ("1+1e300000*i", "2", ()),
    ("1e5000-i", "1.5", ()),
    ("0-1e5000+1e4000*i", "0.5-0.5*i", ()),
    # tiny and huge exponents, and their gaps
    ("2+i", "1e-300000+1e-300000*i", ()),
    ("2+i", "1+1e-300000*i", ()),
    ("2+0*i", "1e-100000*i", ()),
    ("1+1e-300000*i", "1e300000", ()),
    ("1e-300+i", "1", ()),
    # a large angle, and a modulus near the bottom of the range
    ("0.7+0.3*i", "3e9", ()),
    ("2+0*i", "1e20000*i", ()),
    # the side of the cut that the zero's sign picks, exact powers and not
    ("4/(0-1+0*i)", "0.5", ("0", None)),
    ("4/(0-1+0*i)", "1.5", ("0", None)),
    ("4/(0-1+0*i)", "0.25", ()),
    ("4/(0-1+0*i)", "0-0.5", ("0", None)),
    ("3/(0-1+0*i)", "0.5", ("0", None)),
    ("0-4+0*i", "0.5", ("0", None)),
    ("4/(0-1+0*i)", "2.5+0.5*i", ()),
    ("4/(0-1+0*i)", "0.5+1e-300000*i", ()),
    ("1e-300000/(0-1+0*i)", "0.5", ("0", None)),
]

# (base, exponent, kinds): results the exponent range or the angle's bound
# decides; "cos"/"sin" stand for the infinity or zero of the sign of the
# angle's cosine or sine, taken from mpmath.
CLASSES = [
    ("11+0*i", "1e100000000+i", ("-inf", "inf")),
    ("atan(11)", "1e100000000+1+i", ("inf", "inf")),
    ("1+i", "1e4000000", ("inf", "0")),
    ("4/(0-1+0*i)", "1e30", ("inf", "0")),
    ("0.5+0.5*i", "1e10", ("+0", "0")),
    ("2+i", "1e10", ("cos", "sin")),
    ("2+i", "2.5e9", ("cos", "sin")),
    ("0.5+0.25*i", "1e10", ("cos", "sin")),
    ("0-0.5-0.25*i", "1e10+0.5*i", ("cos", "sin")),
    # terms of the angle beyond 2^131072
    ("0.7+0.3*i", "1e100000", ("nan", "nan")),
    ("2+0*i", "1e40000*i", ("nan", "nan")),
]

# Exact values whatever the size of the exponent: whole quarter turns.
EXACT = [
    ("i", "2^100000000", "1"),
    ("i", "2^3000000", "1"),
    ("0-i", "2^70+2", "-1"),
    ("1-i", "8", "16"),
]

# (expression, variable, values, derivative in closed form of the stored
# argument z of the power, zeros)
DERIVATIVES = [
    ("(x+y*i)^3", "x", {"x": "1e300000", "y": "1"}, lambda z: 3 * z * z, ()),
    ("(x+y*i)^3", "x", {"x": "1", "y": "1e-2000"}, lambda z: 3 * z * z, ()),
    ("(x+y*i)^(2.5+0*i)", "x", {"x": "1", "y": "1e-300000"}, lambda z: 2.5 * split_power(z, 1.5), ()),
    ("(x+y*i)^(2.5+0*i)", "y", {"x": "1", "y": "1e-300000"}, lambda z: 2.5j * split_power(z, 1.5), ()),
]

# d/dx (x/(0-1+0*i))^0.5 at x = 4: the base is -4-0i, below the cut.
CUT_DERIVATIVE = ("(x/(0-1+0*i))^0.5", "x", {"x": "4"})

# A random differential test stopped here (64 digits).
DIFFERENTIAL = "(inf*-+atan(11)^(--1e100000000+inf+i))+i*inf"


def power_text(base, exponent):
    return f"({base})^({exponent})"


# ------------------------------------------------------- the module's side

CHILD = """
import json
from _quarnel import Quarnel
out = {}
for key, (expression, precision, variable, values) in json.loads(CASES).items():
    q = Quarnel(expression, precision)
    if variable is None:
        out[key] = q.get(values, precision + 5)
    else:
        out[key] = q.get_derivative(variable, values, precision + 5)
print(json.dumps(out))
"""


def module_cases(precision):
    cases = {}
    for base, exponent, *_ in POWERS + CLASSES + EXACT:
        cases[power_text(base, exponent)] = (power_text(base, exponent), precision, None, {})
    for expression, variable, values, *_ in DERIVATIVES + [CUT_DERIVATIVE]:
        cases[f"d{variable} {expression} {values}"] = (expression, precision, variable, values)
    return cases


_texts = {}


@pytest.fixture
def texts(run_isolated):
    """The module's result texts of every case at a precision, computed once
    in a child interpreter (a 4 GB address space, 10 minutes for all)."""

    def at(precision):
        if precision not in _texts:
            cases = module_cases(precision)
            code = f"CASES = {json.dumps(cases)!r}\n" + CHILD
            result = run_isolated(code, timeout=600, memory=4 << 30)
            assert result.returncode == 0, result.stderr[-2000:]
            _texts[precision] = json.loads(result.stdout)
        return _texts[precision]

    return at


# ------------------------------------------------------------------ tests


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize(
    "base, exponent, zeros", POWERS, ids=[power_text(b, e) for b, e, _ in POWERS]
)
def test_powers_have_every_digit(texts, base, exponent, zeros, precision):
    want = power_truth(stored(base, {}, precision), stored(exponent, {}, precision), precision)
    assert_digits(texts(precision)[power_text(base, exponent)], want, precision, zeros)


def angle_signs(base, exponent, precision):
    """The signs of cos and sin of Im(w log z) for the stored operands."""
    z, w = (stored(text, {}, precision) for text in (base, exponent))
    with mpmath.workdps(working_digits(precision)):
        z = mpmath.mpc(*(p.value for p in z))
        w = mpmath.mpc(*(p.value for p in w))
        size = abs(w) * abs(mpmath.log(z))
        with mpmath.extradps(int(mpmath.log10(size + 1)) + 10):
            angle = (w * mpmath.log(z)).imag
            return mpmath.sign(mpmath.cos(angle)), mpmath.sign(mpmath.sin(angle))


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize(
    "base, exponent, kinds", CLASSES, ids=[power_text(b, e) for b, e, _ in CLASSES]
)
def test_powers_beyond_the_range_or_the_bound(texts, base, exponent, kinds, precision):
    parts = read_value(texts(precision)[power_text(base, exponent)])
    if "cos" in kinds:
        # Beyond the range the magnitude says infinity or zero; the sign is
        # the angle's.
        magnitude = "inf" if parts[0].kind in ("inf", "-inf") else "0"
        signs = angle_signs(base, exponent, precision)
        kinds = [
            ("-inf" if sign < 0 else "inf") if magnitude == "inf" else ("-0" if sign < 0 else "+0")
            for sign in signs
        ]
    for part, kind in zip(parts, kinds):
        assert part.kind == kind or (kind == "0" and part.kind in ("+0", "-0")), (parts, kinds)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("base, exponent, value", EXACT, ids=[power_text(b, e) for b, e, _ in EXACT])
def test_whole_quarter_turns_are_exact(texts, base, exponent, value, precision):
    real, imag = read_value(texts(precision)[power_text(base, exponent)])
    assert real.value == mpmath.mpf(value) and imag.kind in ("+0", "-0"), (real, imag)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize(
    "expression, variable, values, derivative, zeros",
    DERIVATIVES,
    ids=[f"d{v} {e} at {vals}" for e, v, vals, _, _ in DERIVATIVES],
)
def test_derivatives_of_extreme_powers(texts, expression, variable, values, derivative, zeros, precision):
    argument = expression[1 : expression.index(")")]
    want = truth(derivative, [stored(argument, values, precision)], precision)
    text = texts(precision)[f"d{variable} {expression} {values}"]
    if not text.startswith("("):
        text = f"({text},0)"
    assert_digits(text, want, precision, zeros)


@pytest.mark.parametrize("precision", PRECISIONS)
def test_the_derivative_takes_the_side_of_the_cut(texts, precision):
    # d/dx (x/(-1+0i))^0.5 = 0.5 (x/(-1+0i))^-0.5 / (-1+0i) = -0.25i at x = 4.
    expression, variable, values = CUT_DERIVATIVE
    text = texts(precision)[f"d{variable} {expression} {values}"]
    real, imag = read_derivative(text)
    assert real.kind in ("+0", "-0") and imag.value == mpmath.mpf("-0.25"), text


def test_the_random_differential_case_ends(run_isolated):
    result = run_isolated(
        f"""
        from _quarnel import Quarnel
        q = Quarnel({DIFFERENTIAL!r}, 64)
        print(q.get({{"inf": "1"}}, 20))
        print(q.get_derivative("inf", {{"inf": "1"}}, 20))
        """,
        timeout=120,
        memory=4 << 30,
    )
    assert result.returncode == 0, result.stderr[-2000:]
    # inf * -(1.48..^(1e100000000 + 1 + i)) + i*inf: the power overflows in
    # both parts (a row of CLASSES), and the product of its infinities with
    # the complex 1 holds an inf * 0.
    value, derivative = result.stdout.split()
    assert all(p.kind in ("inf", "-inf", "nan") for p in read_value(value) + read_derivative(derivative))


def test_a_base_next_to_the_unit_circle_at_8192_digits(run_isolated):
    # |z|^2 - 1 is about 2^-27000 here; the number library took over 20 s.
    precision, base, exponent = 8192, "0.6+0.8*i", "2.5+0.5*i"
    result = run_isolated(
        f"""
        from _quarnel import Quarnel
        print(Quarnel({power_text(base, exponent)!r}, {precision}).get({{}}, {precision + 5}))
        """,
        timeout=120,
        memory=4 << 30,
    )
    assert result.returncode == 0, result.stderr[-2000:]
    want = power_truth(stored(base, {}, precision), stored(exponent, {}, precision), precision)
    assert_digits(result.stdout.strip(), want, precision)


@pytest.mark.parametrize(
    "base, exponent",
    [("1+1e-30*i", "2.5+0.5*i"), ("0-3-1e-100*i", "1.5+0.25*i"), ("1e-60+0.5*i", "0.5-2*i"), ("1e300-i", "0.75")],
)
def test_the_reference_is_mpmaths_power(base, exponent):
    precision = 24
    arguments = [stored(base, {}, precision), stored(exponent, {}, precision)]
    gap = max(abs(mpmath.log10(abs(p.value))) for p in arguments[0])
    mine = truth(split_power, arguments, precision)
    with mpmath.workdps(int(gap) + working_digits(precision)):
        theirs = mpmath.power(*(mpmath.mpc(*(p.value for p in a)) for a in arguments))
    with mpmath.workdps(working_digits(precision)):
        for a, b in ((mine.real, theirs.real), (mine.imag, theirs.imag)):
            assert abs(a - b) <= abs(b) * mpmath.mpf(10) ** -(2 * precision + 60)
