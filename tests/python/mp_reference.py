"""Reference values for the module's results, computed by mpmath.

A result at precision P is judged against mpmath at 3P+120 digits, taken at
the value the module really stored for each argument: the argument
expression is evaluated by the module and read back with enough digits to
be exact (a decimal of the real type, or a dyadic part of the complex type),
widened by the integer digits of a huge part so that a trigonometric
reduction of it sees every one of them.

mpmath has no signed zeros. On a branch cut the zero part of a complex
argument is replaced by a tiny offset of its sign, 10^-(2P+60) of the
argument's modulus (or less): mpmath then takes the limit from the side that
the zero selects, moved by far less than the digits checked. The parts of a
result that are zero (in that limit, or exactly) are not compared by digits:
the caller names them, and they are checked by class and, where asked, by
sign.

Every truth is computed twice, the second time with 40 more digits, and must
agree with itself well beyond P digits, so that a loss inside mpmath shows as
an unsettled reference instead of as a fault of the module.

Importable without pytest (e.g. by a benchmark script that puts
tests/python on sys.path); failures raise AssertionError with the texts.
"""

import decimal
import math
import sys
from contextlib import contextmanager
from fractions import Fraction
from typing import NamedTuple

import mpmath
from mpmath.libmp import from_man_exp

from _quarnel import Quarnel

# The module refuses requests for longer result texts.
MAX_TEXT_DIGITS = 100_000


def working_digits(precision):
    return 3 * precision + 120


@contextmanager
def long_int_texts():
    """Lets Python convert integers of any length to and from text (huge
    decimal exponents pass through int() in mpmath and decimal)."""
    limit = sys.get_int_max_str_digits()
    sys.set_int_max_str_digits(0)
    try:
        yield
    finally:
        sys.set_int_max_str_digits(limit)


class Dyadic(str):
    """The exact decimal text of mantissa * 2^exponent, with a short label."""

    def __new__(cls, mantissa, exponent=0):
        with decimal.localcontext() as context:
            context.prec = abs(exponent) + len(str(abs(mantissa))) + 10
            context.Emax, context.Emin = decimal.MAX_EMAX, decimal.MIN_EMIN
            value = (decimal.Decimal(mantissa) * decimal.Decimal(2) ** exponent).normalize()
        text = super().__new__(cls, format(value, "f" if -40 < value.adjusted() < 40 else "e"))
        text.label = text if len(text) <= 20 else f"{mantissa}*2^{exponent}"
        return text


dyadic = Dyadic


def decimal_digits(value, digits):
    """An mpmath value (or a callable computing one) as a decimal text of
    `digits` significant digits, e.g. pi/2 to the digits of a precision."""
    with mpmath.workdps(digits + 20):
        v = value() if callable(value) else value
        return mpmath.nstr(v, digits, min_fixed=-5, max_fixed=digits + 5, strip_zeros=False)


# ---------------------------------------------------------------- texts


class Component(NamedTuple):
    """One real number read from a result text: its value (mpf, with inf
    and nan) and whether the text was negative (the sign of a zero)."""

    value: mpmath.mpf
    negative: bool
    text: str

    @property
    def kind(self):
        v = self.value
        if mpmath.isnan(v):
            return "nan"
        if mpmath.isinf(v):
            return "-inf" if v < 0 else "inf"
        if v == 0:
            return "-0" if self.negative else "+0"
        return "finite"


def read_part(text, digits=0):
    """A part text as an mpmath value: exact where the text is dyadic, and
    otherwise to `digits` digits, or 40 beyond the text's own if more."""
    t = text.strip().lower()
    negative = t.startswith("-")
    bare = t.lstrip("+-")
    if bare in ("nan", "inf"):
        value = mpmath.nan if bare == "nan" else (-mpmath.inf if negative else mpmath.inf)
        return Component(value, negative, text)
    with long_int_texts():
        number = decimal.Decimal(t)
        _, shown, exponent = number.as_tuple()
        # A dyadic of s significant decimal digits has at most 3.33 s bits;
        # an integer with trailing zeros needs the bits of 5^exponent too,
        # up to the exponents of the arguments whose every digit counts.
        integer = exponent if 0 < exponent <= 2 * MAX_TEXT_DIGITS else 0
        with mpmath.workdps(max(digits, len(shown) + 40) + integer):
            value = mpmath.mpf(t)
    return Component(value, negative, text)


def read_value(text, digits=0):
    """The parts of a result text: [real] or [re, im] for "re+i*(im)"."""
    real, sep, rest = text.partition("+i*(")
    if not sep:
        return [read_part(text, digits)]
    assert rest.endswith(")"), text
    return [read_part(real, digits), read_part(rest[:-1], digits)]


def read_derivative(text, digits=0):
    """The parts of a derivative text: "re" or "(re,im)" for complex ones."""
    if text.startswith("("):
        real, _, imag = text[1:-1].partition(",")
        return [read_part(real, digits), read_part(imag, digits)]
    return [read_part(text, digits)]


def decimal_exponent(part):
    v = part.value
    if not v or not mpmath.isfinite(v):
        return 0
    return int(mpmath.floor(mpmath.log10(abs(v))))


def stored(expression, values, precision):
    """The value the module holds for an argument expression, as parts read
    back exactly where the text can hold it (and otherwise to 3P+120 digits,
    far below any digit checked)."""
    q = Quarnel(expression, precision)
    digits = working_digits(precision)
    parts = read_value(q.get(values, digits), digits + 20)
    widest = max(decimal_exponent(p) for p in parts)
    if widest > 0 and digits + widest <= MAX_TEXT_DIGITS:
        parts = read_value(q.get(values, digits + widest), digits + 20)
    return parts


def on_branch_cut(name, parts):
    """Whether a complex argument lies on a branch cut of the principal
    value of a function (for "pow", of its base)."""
    if len(parts) != 2 or not all(mpmath.isfinite(p.value) for p in parts):
        return False
    re, im = (p.value for p in parts)
    if name in ("log", "sqrt", "pow"):
        return im == 0 and re < 0
    if name in ("asin", "acos"):
        return im == 0 and abs(re) > 1
    if name == "atan":
        return re == 0 and abs(im) > 1
    return False


def mp_number(parts, offset=0):
    """An mpmath number of stored parts; with an offset, a zero part of a
    complex value becomes that fraction of the modulus (at most that
    fraction itself), with the zero's sign."""
    if len(parts) == 1:
        return parts[0].value
    re, im = (p.value for p in parts)
    if offset:
        size = min(max(abs(re), abs(im)), 1) * offset
        re = re or (-size if parts[0].negative else size)
        im = im or (-size if parts[1].negative else size)
    # mpc() rounds its parts to the working precision: keep every bit.
    bits = max(v._mpf_[3] if mpmath.isfinite(v) else 0 for v in (re, im))
    with mpmath.workprec(max(bits, mpmath.mp.prec)):
        return mpmath.mpc(re, im)


# ---------------------------------------------------------------- truths


def truth(function, arguments, precision, cuts=()):
    """function(*arguments) by mpmath at 3P+120 digits, checked to settle at
    40 digits more. `arguments` are stored parts as `stored` returns them;
    the zero parts of those whose indices are in `cuts` (arguments on a
    branch cut) are offset towards the side that their signs select."""
    with long_int_texts():
        with mpmath.workdps(working_digits(precision)):
            offset = mpmath.mpf(10) ** -(2 * precision + 60)
            numbers = [mp_number(a, offset if i in cuts else 0) for i, a in enumerate(arguments)]
        results = []
        for extra in (0, 40):
            with mpmath.workdps(working_digits(precision) + extra):
                results.append(function(*numbers))
        value, check = results
        with mpmath.workdps(precision + 40):
            for a, b in zip(parts_of(value), parts_of(check)):
                if a == b or not (mpmath.isfinite(a) and mpmath.isfinite(b)):
                    continue
                scale = max(abs(b), abs(check) * mpmath.mpf(10) ** -(2 * precision + 40))
                assert abs(a - b) <= scale * mpmath.mpf(10) ** -(precision + 20), (
                    f"the mpmath reference did not settle: {mpmath.nstr(value, 30)} "
                    f"against {mpmath.nstr(check, 30)}"
                )
        return value


def complex_atan(z):
    """The principal arctangent, with each part to the working precision:
    mpmath's own loses an imaginary part far below the real one (as at
    1e300000000 + i)."""
    x, y = z.real, z.imag
    real = mpmath.atan2(2 * x, (1 - x * x) - y * y) / 2
    imag = mpmath.log1p(4 * y / (x * x + (1 - y) ** 2)) / 4
    return mpmath.mpc(real, imag)


def parts_of(value):
    if isinstance(value, mpmath.mpc):
        return [value.real, value.imag]
    return [value]


def correct_digits(got, want):
    """Significant digits of `want` that `got` has right: -log10 of the
    relative error (infinite when equal)."""
    if got == want:
        return math.inf
    if want == 0:
        return -math.inf
    return float(-mpmath.log10(abs(got - want) / abs(want)))


# ---------------------------------------------------------------- checks


def compared_parts(text, want, precision, zeros=()):
    """The parts of a result text that are to be compared by value with the
    parts of the truth `want` (an mpmath value, or a list of parts), as
    (where, part, truth); the parts named in `zeros` ("0" a zero of either
    sign, "+0" or "-0") and those whose truth is zero are checked here by
    class and sign."""
    digits = working_digits(precision) + 20
    got = read_derivative(text, digits) if text.startswith("(") else read_value(text, digits)
    truths = list(want) if isinstance(want, (list, tuple)) else parts_of(want)
    zeros = list(zeros) + [None] * (len(truths) - len(zeros))
    assert len(got) == len(truths), (text, want)
    for index, (part, true, zero) in enumerate(zip(got, truths, zeros)):
        where = f"part {index} of {text!r}" if len(got) > 1 else repr(text)
        if zero is not None:
            assert part.kind in ("+0", "-0"), f"{where} should be zero"
            assert zero == "0" or part.kind == zero, f"{where} should be {zero}"
            continue
        if true == 0:
            assert part.kind in ("+0", "-0"), f"{where} should be zero"
            continue
        yield where, part, true


def assert_digits(text, want, precision, zeros=(), need=None):
    """Every part of a result text has at least `need` (default P-1) correct
    significant digits of the truth `want`; a complex result's parts are
    judged each against itself. `zeros` names the parts that are zero in
    the limit: for each part None (compared by digits), "0" (a zero of
    either sign), "+0" or "-0"."""
    need = precision - 1 if need is None else need
    with long_int_texts(), mpmath.workdps(working_digits(precision) + 20):
        for where, part, true in compared_parts(text, want, precision, zeros):
            assert part.kind == "finite", f"{where} should be {mpmath.nstr(true, 20)}"
            right = correct_digits(part.value, true)
            assert right >= need, (
                f"{where} has {right:.1f} correct digits of {need} needed; "
                f"truth {mpmath.nstr(true, min(precision + 5, 80))}"
            )


# ---------------------------------------------------------------- held bits


def part_bits(precision):
    """The bits of a complex part at a precision (the number library's
    count for a binary float of that many decimal digits)."""
    return precision * 1000 // 301 + (2 if precision * 1000 % 301 else 1)


def exact(value):
    """A finite mpmath value (or a Fraction or an integer) as a Fraction."""
    if not isinstance(value, mpmath.mpf):
        return Fraction(value)
    sign, mantissa, exponent, _ = value._mpf_
    magnitude = Fraction(mantissa << exponent) if exponent >= 0 else Fraction(mantissa, 1 << -exponent)
    return -magnitude if sign else magnitude


def binary_exponent(value):
    """The e with 2^e <= |value| < 2^(e+1) of a nonzero Fraction."""
    n, d = abs(value.numerator), value.denominator
    e = n.bit_length() - d.bit_length()
    return e - 1 if n << max(0, -e) < d << max(0, e) else e


def last_bit(value, bits):
    """The unit of the last of `bits` bits of a nonzero Fraction."""
    return Fraction(2) ** (binary_exponent(value) - bits + 1)


def rounded(value, bits):
    """A finite mpmath value, Fraction or integer rounded to `bits`
    significant bits, to nearest with ties to even, as an mpmath value: by
    mpmath's exact rounding of its mantissa, or by integer arithmetic."""
    if isinstance(value, mpmath.mpf):
        sign, mantissa, exponent, _ = value._mpf_
        return mpmath.mp.make_mpf(from_man_exp(-mantissa if sign else mantissa, exponent, bits, "n"))
    value = Fraction(value)
    if value == 0:
        return mpmath.mpf(0)
    n, d = abs(value.numerator), value.denominator
    shift = bits - 1 - binary_exponent(value)
    quotient, remainder = divmod(n << shift, d) if shift >= 0 else divmod(n, d << -shift)
    half = 2 * remainder - (d << max(0, -shift))
    if half > 0 or (half == 0 and quotient & 1):
        quotient += 1
    return mpmath.mp.make_mpf(from_man_exp(quotient if value > 0 else -quotient, -shift))


def units_of_last_bit(difference, value, bits):
    """An exact difference of mpmath values in units of the last of `bits`
    bits of a nonzero value."""
    _, _, exponent, size = value._mpf_
    return mpmath.ldexp(difference, bits - exponent - size)


def exact_part_digits(precision):
    """Digits enough for a part text to name one number of the part's bits:
    a dozen beyond the precision."""
    return precision + 12


def held(part, precision):
    """The number of the part's bits that a finite part text names, as an
    exact mpmath value. A text of exact_part_digits lies far closer to one
    such number than half a unit of its last bit; it must, or the text did
    not pin the part down."""
    bits = part_bits(precision)
    value = rounded(part.value, bits)
    off = units_of_last_bit(mpmath.fsub(part.value, value, exact=True), value, bits)
    assert abs(off) <= mpmath.mpf(2) ** -3, f"{part.text} names no number of {bits} bits"
    return value


def held_parts(expression, values, precision):
    """The parts that the module holds for a complex argument expression, as
    `stored` reads them but with the exact values of their bits: at 1024
    digits and up the working digits of `stored` may stop short of the last
    bits of a part such as 0.6."""
    return [
        part._replace(value=held(part, precision)) if part.kind == "finite" else part
        for part in stored(expression, values, precision)
    ]


def assert_rounded(text, want, precision, zeros=()):
    """Every part of a result text is the part of `want` (an mpmath truth
    far wider than the part, or exact Fractions) rounded to the part's bits,
    to nearest with ties to even: every bit held is right. The text needs
    exact_part_digits; zeros as for assert_digits."""
    bits = part_bits(precision)
    with long_int_texts(), mpmath.workdps(working_digits(precision) + 20):
        for where, part, true in compared_parts(text, want, precision, zeros):
            assert part.kind == "finite", f"{where} should be finite"
            got, right = held(part, precision), rounded(true, bits)
            assert got == right, (
                f"{where} is {mpmath.nstr(units_of_last_bit(mpmath.fsub(got, right, exact=True), right, bits), 3)} "
                f"units of its last bit off the correctly rounded {mpmath.nstr(right, 30)}"
            )


def assert_kinds(text, kinds):
    """The class of each part of a result text: "nan", "inf", "-inf", "+0",
    "-0", "0" (a zero of either sign) or "finite"."""
    got = read_value(text)
    assert len(got) == len(kinds), (text, kinds)
    for part, kind in zip(got, kinds):
        if kind == "0":
            assert part.kind in ("+0", "-0"), (text, kinds)
        else:
            assert part.kind == kind, (text, kinds)
