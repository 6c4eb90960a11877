"""The complex logarithm to the last bit of both parts.

log z = log|z| + i arg z. Each part of the result must be the truth rounded
to the part's bits (to nearest): the real part where |z| lies within a few
units of the last bit of 1 (on and next to the unit circle, next to 1, -1,
i and -i by parts down to 2^-100000000) is tiny beside the parts of z, and
every bit of it counts. The argument of a case is read back exactly
(mp_reference.held_parts) and the truth is computed from it by mpmath.

Only 1, -1, i and -i (with either zero) lie exactly on the unit circle among
values with binary parts: 0.6 + 0.8i, i.e. (3 + 4i)/5, is held as a number
next to it. There the real part is exactly 0; a signed zero imaginary part
picks the side of the cut on the negative real axis (C99 annex G).

The cases with parts of 2^-1000000 and smaller, and those at 8192 digits,
run in one child interpreter: they took the module seconds to forever.
The end of the file holds trigonometric functions of a non-finite imaginary
part beside a huge real one, which have to end as well.
"""

import json

import mpmath
import pytest

from _quarnel import Quarnel
from mp_reference import assert_kinds, assert_rounded, exact_part_digits, held_parts, part_bits, read_value, truth

PRECISIONS = (24, 1024)


def principal_log(z, below=False):
    """log z with each part to the working precision however close |z| is to
    1: |z|^2 - 1 = (c - 1)(c + 1) + s^2 for the larger and smaller part
    magnitudes c and s, with exact products, so that only a sum of two exact
    terms is rounded (exactly, where they could cancel). A negative real z
    is taken from below the cut when `below`."""
    x, y = z.real, z.imag
    c, s = max(abs(x), abs(y)), min(abs(x), abs(y))
    if abs(mpmath.log(c, 2)) > 64:
        real = mpmath.log(c) + mpmath.log1p((s / c) ** 2) / 2
    else:
        near = mpmath.fmul(mpmath.fsub(c, 1, exact=True), mpmath.fadd(c, 1, exact=True), exact=True)
        real = mpmath.log1p(near + mpmath.fmul(s, s, exact=True)) / 2
    if y == 0 and x < 0:
        imag = -mpmath.pi if below else mpmath.pi
    else:
        imag = mpmath.atan2(y, x)
    return mpmath.mpc(real, imag)


def log_truth(argument, precision):
    parts = held_parts(argument, {}, precision)
    below = parts[1].kind == "-0"
    return truth(lambda z: principal_log(z, below), [parts], precision)


def at_bits(template, precision):
    """An argument text in which {b} stands for the part's bits."""
    return template.replace("{b}", str(part_bits(precision)))


# ------------------------------------------------------------- the cases

# |z| within a few units of the last bit of 1; "{b}" nudges a part by a
# unit or two of its last bit.
UNIT_CIRCLE = ["0.6+0.8*i", "0.8+0.6*i", "0.28+0.96*i", "(3+4*i)/5", "0-0.6-0.8*i", "0.96-0.28*i", "0-0.8+0.6*i"]
NUDGED = [
    form.replace("N", n)
    for form in ("0.6+2^(0-N)+0.8*i", "0.6+(0.8-2^(0-N))*i", "0.28-2^(0-N)+0.96*i", "0.28+(0.96+2^(0-N))*i")
    for n in ("20", "50", "{b}")
]

# 1, i, -1 and -i times 1 + i 2^-n: a part 2^-n beside a unit part.
NEXT_TO_UNITS = ["1+i/2^N", "i*(1+i/2^N)", "(0-1)*(1+i/2^N)", "(0-i)*(1+i/2^N)"]
NEAR_AXES = [form.replace("N", str(n)) for form in NEXT_TO_UNITS for n in (10, 100, 1000)] + [
    # off the circle by 2^-n along the radius, and in both parts
    "1+2^(0-30)+0*i",
    "(1-2^(0-60))*i",
    "0-1-2^(0-10)+i/2^40",
    "1-2^(0-40)+i/2^20",
    "2^(0-30)-(1+2^(0-70))*i",
]

FAST = UNIT_CIRCLE + NUDGED + NEAR_AXES


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("argument", FAST)
def test_every_bit_next_to_the_unit_circle(argument, precision):
    argument = at_bits(argument, precision)
    text = Quarnel(f"log({argument})", precision).get({}, exact_part_digits(precision))
    assert_rounded(text, log_truth(argument, precision), precision)


# (argument, its parts' classes, the zero parts of the log): exactly on the
# unit circle the real part is +0, and the zero imaginary part picks the
# side of the cut.
SIGNED = [
    ("1+0*i", ("finite", "+0"), ("+0", "+0")),
    ("(0-1)*(0-1+0*i)", ("finite", "-0"), ("+0", "-0")),
    ("i", ("+0", "finite"), ("+0", None)),
    ("0-i", ("+0", "finite"), ("+0", None)),
    ("1/(0-1/1*i)", ("-0", "finite"), ("+0", None)),  # -0 + i
    ("(0-1+0*i)*i", ("-0", "finite"), ("+0", None)),  # -0 - i
    ("0-1+0*i", ("finite", "+0"), ("+0", None)),  # 0 + i pi
    ("1/(0-1+0*i)", ("finite", "-0"), ("+0", None)),  # 0 - i pi
    ("0-2+0*i", ("finite", "+0"), ()),  # log 2 + i pi
    ("1/(0-0.5+0*i)", ("finite", "-0"), ()),  # log 2 - i pi
    ("0-0.6+0*i", ("finite", "+0"), ()),
    ("1/(1/(0-0.6)+0*i)", ("finite", "-0"), ()),
    ("2+0*i", ("finite", "+0"), (None, "+0")),
    ("2*(0-1)*(0-1+0*i)", ("finite", "-0"), (None, "-0")),
]


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("argument, kinds, zeros", SIGNED, ids=[a for a, _, _ in SIGNED])
def test_signed_zeros_and_the_cut(argument, kinds, zeros, precision):
    # The argument must carry the zero the case is about.
    assert_kinds(Quarnel(argument, precision).get(), kinds)
    text = Quarnel(f"log({argument})", precision).get({}, exact_part_digits(precision))
    assert_rounded(text, log_truth(argument, precision), precision, zeros)


def test_the_reference_is_mpmaths_log():
    # Where mpmath's own log settles in a few hundred digits.
    precision = 24
    for argument in ("0.6+0.8*i", "1+i/2^100", "i*(1+i/2^300)", "0-2.5+0.75*i", "3e40-1e-30*i"):
        parts = held_parts(argument, {}, precision)
        mine = truth(principal_log, [parts], precision)
        with mpmath.workdps(2000):
            theirs = mpmath.log(mpmath.mpc(*(p.value for p in parts)))
        for a, b in ((mine.real, theirs.real), (mine.imag, theirs.imag)):
            assert abs(a - b) <= abs(b) * mpmath.mpf(10) ** -(2 * precision + 60), argument


# ------------------------------------------- the slow ones, in a child

SLOW = [(form.replace("N", str(n)), p) for form in NEXT_TO_UNITS for n in (1000000, 100000000) for p in PRECISIONS]
SLOW += [(argument, 8192) for argument in UNIT_CIRCLE[:4] + ["0.6+2^(0-{b})+0.8*i", "1+i/2^1000"]]

CHILD = """
import json
from _quarnel import Quarnel
print(json.dumps([Quarnel(f"log({a})", p).get({}, d) for a, p, d in json.loads(CASES)]))
"""

_slow = {}


@pytest.fixture
def slow_texts(run_isolated):
    """The module's texts of every slow case, from one child interpreter (5
    minutes, a 4 GB address space); a failure of the child is kept, so that
    it is not waited for once per case."""
    if not _slow:
        cases = [(at_bits(a, p), p, exact_part_digits(p)) for a, p in SLOW]
        try:
            result = run_isolated(f"CASES = {json.dumps(cases)!r}\n" + CHILD, timeout=300, memory=4 << 30)
            assert result.returncode == 0, result.stderr[-2000:]
            _slow.update(zip(SLOW, json.loads(result.stdout)))
        except (Exception, pytest.fail.Exception) as failure:
            _slow["failure"] = str(failure)
    if "failure" in _slow:
        pytest.fail(f"the child computing the slow cases failed: {_slow['failure'][:2000]}")
    return _slow


@pytest.mark.parametrize("argument, precision", SLOW, ids=[f"{a}@{p}" for a, p in SLOW])
def test_every_bit_of_extreme_and_wide_cases(slow_texts, argument, precision):
    text = slow_texts[(argument, precision)]
    assert_rounded(text, log_truth(at_bits(argument, precision), precision), precision)


# ---------------- trigonometric functions of an infinite imaginary part

# (1e400000000 i) * 1e400000000 is 0 + inf i. Beyond the bound of the
# reduction (2^2097152) the signs of sin x and cos x are unknown, and so are
# those of the infinite parts of sin and cos. The tangent of x +- inf i is
# +-0 +- i, but the zero's sign would need sin 2x; like the tangent of such
# an x beside a finite imaginary part, it is NaN, as the README has it for
# every argument past the bound. (-1 + 1e300000000 i)^3 =
# (3y^2 - 1) + (3y - y^3) i: about 3e600000000 (still in range) and -inf.
INFINITE_IMAGINARY = [
    ("sin(1e300000000+(1e400000000*i)*1e400000000)", ("nan", "nan")),
    ("cos(1e300000000+(1e400000000*i)*1e400000000)", ("nan", "nan")),
    ("tan(1e300000000+(1e400000000*i)*1e400000000)", ("nan", "nan")),
    ("tan((0-1+1e300000000*i)^3)", ("nan", "nan")),
]


@pytest.mark.parametrize("expression, kinds", INFINITE_IMAGINARY, ids=[e for e, _ in INFINITE_IMAGINARY])
def test_trigonometric_functions_of_an_infinite_imaginary_part_end(run_isolated, expression, kinds):
    argument = expression[expression.index("(") + 1 : -1]
    result = run_isolated(
        f"""
        from _quarnel import Quarnel
        for text in ({argument!r}, {expression!r}):
            print(Quarnel(text, 24).get({{}}, 20))
        """,
        timeout=120,
        memory=4 << 30,
    )
    assert result.returncode == 0, result.stderr[-2000:]
    argument_text, text = result.stdout.split()
    real, imag = read_value(argument_text)
    assert imag.kind in ("inf", "-inf") and real.kind != "nan", argument_text
    assert_kinds(text, kinds)
