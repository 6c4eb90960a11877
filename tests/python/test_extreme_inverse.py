"""Complex asin, acos and atan, and their derivatives, of arguments whose
parts are extreme: a part far below the other (on and off the cuts, with
both zero signs), a part next to a branch point (+-1 for asin and acos, +-i
for atan), huge parts in every quadrant, and parts near the ends of the
part type's exponent range. Every part must have P-1 correct digits.

The module's side of each table runs in one child interpreter per function
and precision, with a timeout and an address-space cap: these arguments
once held the interpreter for minutes or exhausted memory.

The truths come from mpmath. Where the gap between the parts (or between a
part and a branch point) is within P+40 digits, the function is computed
at (gap + 3P + 120) digits and again at 40 more, which must agree. Beyond
that gap mpmath would need hundreds of thousands of digits, so the truth is
taken from an expansion whose remainder is checked, for each case, to lie
more than P+20 digits below the smallest part it is compared with:
  - a part h far below the other, z = z0 + h with z0 on an axis:
    f(z0) + h f'(z0), remainder below |h|^2 max(|f''(z0)|, 1) (on a cut,
    f(z0) and f'(z0) are taken from the side that h picks, and a part that
    is zero on the cut is zero there);
  - next to a branch point: acos(1 - t) = sqrt(2t) (1 + t/12 + 3t^2/160
    + 5t^3/896 + O(t^4)), asin = pi/2 - acos, and the odd and pi - acos
    symmetries for -1; atan z = (log(1 + iz) - log(1 - iz))/(2i), exact,
    with 1 + iz = (1 - y) + ix formed exactly;
  - huge |z| in the first quadrant: acos z = -i log(2z) + i(w/4 + 3w^2/32)
    + O(w^3) with w = 1/z^2, asin = pi/2 - acos, and atan z = pi/2 -
    atan(1/z), the series u - u^3/3 + u^5/5 + O(u^7) (mpmath's own atan
    loses the tiny imaginary part there); the symmetries give the other
    quadrants.
"""

import json

import mpmath
import pytest

from mp_reference import (
    mp_number,
    assert_digits,
    complex_atan,
    long_int_texts,
    on_branch_cut,
    stored,
    working_digits,
)

PRECISIONS = (24, 1024)
NAMES = ("asin", "acos", "atan")

TINY = "1e-300000"
TOP = "1e646440000"  # near 2^(2^31), the top of the part type's range at every precision
BOTTOM = "1e-646440000"

ARGUMENTS = [
    # a tiny imaginary part beside 0.5, 2 and -3, and exact zeros of both
    # signs on the real axis
    f"0.5+{TINY}*i",
    f"0.5-{TINY}*i",
    "0.5+1e-2000*i",
    "0.5+1e-3000*i",
    f"2+{TINY}*i",
    f"2-{TINY}*i",
    "2-1e-39000*i",
    f"0-3+{TINY}*i",
    f"0-3-{TINY}*i",
    "2+0*i",
    "(0-2)*(0-1+0*i)",  # 2 - 0i
    "0-3+0*i",
    "3*((1+0*i)/(0-1+0*i))",  # -3 - 0i
    f"0.5+{BOTTOM}*i",
    # a tiny real part beside +-0.5i and 3i
    f"{TINY}+0.5*i",
    f"0-{TINY}-0.5*i",
    f"{TINY}+3*i",
    f"0-{TINY}+3*i",
    f"{TINY}-3*i",
    f"{BOTTOM}-0.5*i",
    # next to the branch points +-1 and +-i
    f"1+{TINY}*i",
    f"1-{TINY}*i",
    f"0-1+{TINY}*i",
    "0-1-1e-300000000*i",
    "1+1e-39000*i",
    f"1+{BOTTOM}*i",
    f"{TINY}+i",
    f"{TINY}-i",
    f"0-{TINY}+i",
    "1e-300000000-i",
    # both parts tiny
    "1e-300000000*(1+i)",
    f"{BOTTOM}*(1-i)",
    # huge parts in every quadrant, beside each other and beside small ones
    "1e5000+1e5000*i",
    "0-1e5000+1e5000*i",
    "0-1e5000-1e5000*i",
    "1e5000-1e5000*i",
    "1e300000+1e300000*i",
    "0-1e300000+1e300000*i",
    "0-1e300000-1e300000*i",
    "1e300000-1e300000*i",
    "1e5000+i",
    "1e5000*i",
    "0.5-1e5000*i",
    "0-1e300000+i",
    "1+1e300000*i",
    "1e300000-3*i",
    f"{TOP}+{TOP}*i",
    f"0-{TOP}+0.5*i",
    f"0.5+{TOP}*i",
    # ordinary ones, and the hyperbola x^2 - y^2 = 1 where the library's
    # asin and acos never finished
    "0.7+0.3*i",
    "1.25+0.75*i",
    "0-1.25-0.75*i",
]

# d/dx of f(x + y*i) at these values
DERIVATIVE_POINTS = [
    ("0.5", TINY),
    ("1", TINY),
    ("-1", "-1e-300000000"),
    ("2", TINY),
    (TINY, "3"),
    (TINY, "1"),
    (TINY, "-1"),
    ("1e5000", "1"),
    ("1e300000", "-1e300000"),
    (TOP, "0.5"),
    ("0.5", TOP),
    (TOP, TOP),
    (BOTTOM, BOTTOM),
    ("1.25", "0.75"),
]

FUNCTIONS = {"asin": mpmath.asin, "acos": mpmath.acos, "atan": complex_atan}


def second_derivative(name, z):
    if name == "asin":
        return z / (1 - z * z) ** 1.5
    if name == "acos":
        return -z / (1 - z * z) ** 1.5
    return -2 * z / (1 + z * z) ** 2


def first_derivative(name, z):
    """1/sqrt(1 - z^2) (negated for acos) or 1/(1 + z^2), with the real
    part of 1 -+ z^2 formed without cancellation: next to the unit square
    as (1 - a)(1 + a) + b^2, where 1 - a is exact, and beyond it as
    1 -+ (|x| - |y|)(|x| + |y|), where |x| - |y| is exact when they are
    close."""
    x, y = z.real, z.imag
    a, b = (abs(x), abs(y)) if name != "atan" else (abs(y), abs(x))
    if max(a, b) <= 2:
        real = (1 - a) * (1 + a) + b * b
    else:
        real = 1 - (a - b) * (a + b)
    if name == "atan":
        return 1 / mpmath.mpc(real, 2 * x * y)
    d = 1 / mpmath.sqrt(mpmath.mpc(real, -2 * x * y))
    return d if name == "asin" else -d


def magnitude(v):
    return max(abs(v.real), abs(v.imag))


def smallest_part(value):
    parts = [abs(p) for p in (value.real, value.imag) if p != 0]
    return min(parts) if parts else mpmath.mpf(0)


def check_remainder(remainder, value, precision):
    assert remainder <= smallest_part(value) * mpmath.mpf(10) ** -(precision + 20), (
        f"the expansion's remainder {mpmath.nstr(remainder, 5)} is not negligible beside {mpmath.nstr(value, 20)}"
    )


def clear_tiny_parts(value, bound):
    """The parts of a value taken next to a cut that are zero on it."""
    re, im = value.real, value.imag
    scale = magnitude(value)
    return mpmath.mpc(0 if abs(re) <= scale * bound else re, 0 if abs(im) <= scale * bound else im)


def on_axis(name, z, precision, tiny):
    """f(z0 + h) for the axis point z0 of the larger part and the tiny
    perpendicular part h (or z0 = 0, h = z when both are tiny)."""
    x, y = z.real, z.imag
    if max(abs(x), abs(y)) < tiny:
        z0, h, side = mpmath.mpc(0), z, mpmath.mpc(0)
    elif abs(y) < abs(x):
        z0, h, side = mpmath.mpc(x), mpmath.mpc(0, y), mpmath.mpc(0, mpmath.sign(y))
    else:
        z0, h, side = mpmath.mpc(0, y), mpmath.mpc(x), mpmath.mpc(mpmath.sign(x))
    offset = mpmath.mpf(10) ** -(2 * precision + 60)
    on_cut = (name != "atan" and z0.imag == 0 and abs(z0.real) > 1) or (name == "atan" and z0.real == 0 and abs(z0.imag) > 1)
    point = z0 + side * offset if on_cut else z0
    base = mpmath.mpc(FUNCTIONS[name](point))
    if on_cut:
        base = clear_tiny_parts(base, mpmath.mpf(10) ** -(2 * precision + 40))
    value = base + h * first_derivative(name, point)
    check_remainder(abs(h) ** 2 * max(abs(second_derivative(name, point)), 1), value, precision)
    return value


def near_branch_point(name, z, point, precision):
    if name == "atan":
        x, y = z.real, z.imag
        return (mpmath.log(mpmath.mpc(1 - y, x)) - mpmath.log(mpmath.mpc(1 + y, -x))) / mpmath.mpc(0, 2)
    s = point.real
    t = 1 - s * z
    series = 1 + t / 12 + 3 * t**2 / 160 + 5 * t**3 / 896
    acos_near_one = mpmath.sqrt(2 * t) * series
    asin_near_one = mpmath.pi / 2 - acos_near_one
    value = {
        "asin": s * asin_near_one,
        "acos": acos_near_one if s > 0 else mpmath.pi - acos_near_one,
    }[name]
    check_remainder(abs(t) ** 4 * abs(mpmath.sqrt(2 * t)), value, precision)
    return value


def huge(name, z, precision):
    x, y = z.real, z.imag
    q = mpmath.mpc(abs(x), abs(y))
    if name == "atan":
        u = 1 / q
        value = mpmath.pi / 2 - (u - u**3 / 3 + u**5 / 5)
        remainder = abs(u) ** 7
        value = mpmath.mpc(value.real * mpmath.sign(x or 1), value.imag * mpmath.sign(y or 1))
    else:
        # Re acos q = arg q - Im c and Im acos q = -log|2q| + Re c, with
        # c = w/4 + 3w^2/32; pi/2 - arg q = atan2(Re q, Im q), without the
        # cancellation of pi/2 - arg q.
        w = 1 / (q * q)
        c = w / 4 + 3 * w**2 / 32
        remainder = abs(w) ** 3
        modulus = -mpmath.log(2 * abs(q)) + c.real
        if name == "asin":
            value = mpmath.mpc(mpmath.atan2(q.real, q.imag) + c.imag, -modulus)
            value = mpmath.mpc(value.real * mpmath.sign(x or 1), value.imag * mpmath.sign(y or 1))
        else:
            value = mpmath.mpc(mpmath.atan2(q.imag, q.real) - c.imag, modulus)
            value = value if y >= 0 else mpmath.conj(value)
            value = value if x >= 0 else mpmath.pi - mpmath.conj(value)
    # parts that are zero on an axis by symmetry (and only rounded there)
    if x == 0 and name == "asin":
        value = mpmath.mpc(0, value.imag)
    if y == 0 and (name == "atan" or (name == "acos" and x > 0)):
        value = mpmath.mpc(0 if name == "acos" else value.real, 0 if name == "atan" else value.imag)
    check_remainder(remainder, value, precision)
    return value


def directly(name, parts, precision, gap):
    """mpmath at gap + 3P + 120 digits, checked to settle at 40 more; on a
    cut from the side of the zero part's sign."""
    offset = mpmath.mpf(10) ** -(2 * precision + 60)
    cut = on_branch_cut(name, parts)
    results = []
    for extra in (0, 40):
        with mpmath.workdps(gap + working_digits(precision) + extra):
            z = mp_number(parts, offset if cut else 0)
            value = mpmath.mpc(FUNCTIONS[name](z))
            if cut:
                value = clear_tiny_parts(value, mpmath.mpf(10) ** -(2 * precision + 40))
            results.append(value)
    value, check = results
    with mpmath.workdps(precision + 40):
        for a, b in ((value.real, check.real), (value.imag, check.imag)):
            assert abs(a - b) <= abs(b) * mpmath.mpf(10) ** -(precision + 20), "the mpmath reference did not settle"
    return value


def reference(name, parts, precision):
    """The truth for f(z) of stored parts, as the module docstring says."""
    with long_int_texts(), mpmath.workdps(working_digits(precision)):
        z = mp_number(parts)
        x, y = z.real, z.imag
        tiny = mpmath.mpf(10) ** -(precision + 40)
        points = [mpmath.mpc(0, 1), mpmath.mpc(0, -1)] if name == "atan" else [mpmath.mpc(1), mpmath.mpc(-1)]
        for point in points:
            if abs(z - point) < tiny:
                return near_branch_point(name, z, point, precision)
        if magnitude(z) > mpmath.mpf(10) ** 4000:
            return huge(name, z, precision)
        small, large = sorted((abs(x), abs(y)))
        if small != 0 and small < tiny * max(large, 1):
            return on_axis(name, z, precision, tiny)
        gap = 0 if small == 0 else max(0, int(mpmath.log10(large / small)))
    return directly(name, parts, precision, gap)


def derivative_reference(name, x, y, precision):
    """f'(z) at the stored point, at 3P+120 digits: the real parts of
    1 - z^2 and 1 + z^2 are formed as (1 - x)(1 + x) + y^2 and
    (1 - y)(1 + y) + x^2, exact next to the branch points of these rows."""
    parts = stored(f"({x})+({y})*i", {}, precision)
    with long_int_texts(), mpmath.workdps(working_digits(precision)):
        return first_derivative(name, mp_number(parts))


def module_results(run_isolated, name, precision, derivatives=False):
    """The module's texts for the whole table, from one child interpreter."""
    if derivatives:
        code = f"""
            import json
            from _quarnel import Quarnel
            q = Quarnel("{name}(x+y*i)", {precision})
            print(json.dumps([q.get_derivative("x", {{"x": x, "y": y}}, {precision + 5})
                              for x, y in {DERIVATIVE_POINTS!r}]))
            """
    else:
        code = f"""
            import json
            from _quarnel import Quarnel
            print(json.dumps([Quarnel("{name}(" + a + ")", {precision}).get({{}}, {precision + 5})
                              for a in {ARGUMENTS!r}]))
            """
    result = run_isolated(code, timeout=300, memory=4 << 30)
    assert result.returncode == 0, result.stderr
    return json.loads(result.stdout)


def representable(value, precision):
    """The value with the parts that the part type's range flushes to zero
    (below about 2^-(2^31)) set to zero."""
    with mpmath.workdps(working_digits(precision)):
        bottom = mpmath.mpf(2) ** -(2**31 - 64)
        return mpmath.mpc(*(p if abs(p) >= bottom else 0 for p in (value.real, value.imag)))


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("name", NAMES)
def test_extreme_arguments(run_isolated, name, precision):
    texts = module_results(run_isolated, name, precision)
    failures = []
    for argument, text in zip(ARGUMENTS, texts):
        parts = stored(argument, {}, precision)
        want = representable(reference(name, parts, precision), precision)
        try:
            assert_digits(text, want, precision)
        except AssertionError as e:
            failures.append(f"{name}({argument}) = {text[:80]}: {e}")
    assert not failures, "\n".join(failures)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("name", NAMES)
def test_extreme_derivatives(run_isolated, name, precision):
    texts = module_results(run_isolated, name, precision, derivatives=True)
    failures = []
    for (x, y), text in zip(DERIVATIVE_POINTS, texts):
        want = representable(derivative_reference(name, x, y, precision), precision)
        if not text.startswith("("):
            text = f"({text},0)"
        try:
            assert_digits(text, want, precision)
        except AssertionError as e:
            failures.append(f"d/dx {name}({x}+{y}*i) = {text[:80]}: {e}")
    assert not failures, "\n".join(failures)
