"""Complex powers z^w with a real exponent whose value is a Gaussian
rational: integer exponents, and the roots of exact powers.

Every part must be the exact value, computed here with Python integers from
the parts the module holds for the base (mp_reference.held_parts), rounded
to the part's bits to nearest with ties to even (mp_reference.rounded). A
positive integer power has dyadic parts of many bits, which may lie exactly
on a midpoint between two numbers of the part's bits, or so close to one
that only the last of thousands of bits decides: the cases below are built
to do both, in either direction of the tie.

A zero part follows one rule (finite nonzero base and exponent): a zero
real part is +0, and a zero imaginary part has the sign of the base's
imaginary part, so that conj(z)^w = conj(z^w) for real w.
"""

import functools
import math
from fractions import Fraction

import pytest

from _quarnel import Quarnel
from mp_reference import (
    Dyadic,
    assert_kinds,
    assert_rounded,
    exact,
    held,
    exact_part_digits,
    held_parts,
    last_bit,
    long_int_texts,
    part_bits,
    read_derivative,
)

PRECISIONS = (16, 24, 1024, 8192)


def gaussian_power(x, y, n):
    """(x + iy)^n exactly, for dyadic Fractions x and y and an integer n: by
    squaring Gaussian integers over a common power of two, and for n < 0 as
    the conjugate over the norm."""
    scale = max(x.denominator, y.denominator)
    re, im = int(x * scale), int(y * scale)
    power_re, power_im = 1, 0
    for bit in bin(abs(n))[2:]:
        power_re, power_im = power_re * power_re - power_im * power_im, 2 * power_re * power_im
        if bit == "1":
            power_re, power_im = power_re * re - power_im * im, power_re * im + power_im * re
    if n >= 0:
        return Fraction(power_re, scale ** n), Fraction(power_im, scale ** n)
    norm = power_re * power_re + power_im * power_im
    return Fraction(power_re * scale ** -n, norm), Fraction(-power_im * scale ** -n, norm)


def base_parts(base, values, precision):
    """The base as the module holds it: its exact parts and whether the sign
    bit of its imaginary part is set."""
    re, im = held_parts(base, values, precision)
    return exact(re.value), exact(im.value), im.negative


def zero_signs(power, negative_imaginary):
    """The zeros that the rule gives the exact value's zero parts."""
    re, im = power
    return ("+0" if re == 0 else None, ("-0" if negative_imaginary else "+0") if im == 0 else None)


def exponent_text(n):
    return str(n) if n >= 0 else f"(0-{-n})"


def dyadic_values(x, y):
    """Exact decimal texts of dyadic Fractions as the values of x and y."""
    with long_int_texts():
        return {name: Dyadic(v.numerator, 1 - v.denominator.bit_length()) for name, v in (("x", x), ("y", y))}


def check_power(base, exponent, n, precision, values=None):
    """(base)^(exponent) is the exact n-th power of the held base, rounded."""
    values = values or {}
    x, y, negative = base_parts(base, values, precision)
    want = gaussian_power(x, y, n)
    text = Quarnel(f"({base})^({exponent})", precision).get(values, exact_part_digits(precision))
    assert_rounded(text, list(want), precision, zero_signs(want, negative))


# ------------------------------------------------ integer exponents

BASES = ["1.25+0.3*i", "3+4*i", "1+i", "0-0.75-2.5*i"]
EXPONENTS = [2, 3, 7, 12, -3, 64, 1000]
# The widest exponents where the exact value stays small enough to be quick.
WIDEST = {16: 1000, 24: 1000, 1024: 64, 8192: 12}

INTEGER_POWERS = [
    (base, exponent_text(n), n, p) for base in BASES for n in EXPONENTS for p in PRECISIONS if abs(n) <= WIDEST[p]
]
# The exponent 7 with a zero imaginary part of either sign.
INTEGER_POWERS += [(base, e, 7, p) for base in BASES[:2] for e in ("7+0*i", "(0-7)*(0-1+0*i)") for p in (16, 1024)]
# A part 2^-k beside a part of 1 or more, and non-dyadic parts far apart.
EXTREME_BASES = ["1+i/2^1000", "2^(0-1000)+i", "0-1-i/2^100000", "1e300+1e-300*i", "0-1e-3000+7*i"]
INTEGER_POWERS += [(base, exponent_text(n), n, p) for base in EXTREME_BASES for n in (2, 3, -3, 12) for p in (16, 1024)]


@pytest.mark.parametrize(
    "base, exponent, n, precision", INTEGER_POWERS, ids=[f"({b})^({e})@{p}" for b, e, _, p in INTEGER_POWERS]
)
def test_integer_powers_are_the_exact_value_rounded(base, exponent, n, precision):
    check_power(base, exponent, n, precision)


# ------------------------------------------------ midpoints


def midpoint_direction(value, bits):
    """"up" or "down" (in magnitude) for a dyadic that lies exactly halfway
    between two numbers of `bits` bits, as ties to even rounds it; else
    None."""
    if value == 0 or fits(value, bits) or not fits(value, bits + 1):
        return None
    # The value's significand at bits + 1 bits is odd: its last two bits say
    # whether the even neighbour lies above (11) or below (01).
    significand = abs(value) / last_bit(value, bits + 1)
    return "up" if significand % 4 == 3 else "down"


def fits(value, bits):
    """Whether a nonzero dyadic has at most `bits` significant bits."""
    return (abs(value) / last_bit(value, bits)).denominator == 1


def search_ties(bits, n):
    """Bases a + ci (c in 1..3, a from where a part of the n-th power first
    has bits + 1 bits) whose power has a part on a midpoint: one that ties
    to even round up and one down. For n a multiple of 4 the odd part of a
    positive part is 1 mod 4, so that only a negative part can tie up."""
    found = {}
    for c in (1, 2, 3):
        # where the real part (about a^n) or the imaginary one (about
        # n c a^(n-1)) reaches bits + 1 bits
        for start in (iroot(1 << bits, n), iroot((1 << bits) // (n * c), n - 1)):
            for a in range(start, start + 64):
                for part in gaussian_power(Fraction(a), Fraction(c), n):
                    direction = midpoint_direction(part, bits)
                    if direction and direction not in found:
                        found[direction] = (Fraction(a), Fraction(c))
    assert "down" in found and ("up" in found or n % 4 == 0), (bits, n, found)
    return list(found.values())


def iroot(value, n):
    """The integer n-th root of a positive integer, rounded down."""
    root = 1 << -(-value.bit_length() // n)
    while True:
        smaller = ((n - 1) * root + value // root ** (n - 1)) // n
        if smaller >= root:
            return root
        root = smaller


def first(a, step, condition):
    """The first of a, a + step, ... that meets the condition."""
    while not condition(a):
        a += step
    return a


@functools.cache
def midpoint_cases(precision):
    """(x, y, n, whether a part of the exact power is a midpoint) for the
    part's bits b."""
    b = part_bits(precision)
    wide = lambda v: v.bit_length() == b + 1
    root = math.isqrt(1 << b)
    cases = []
    # (a + i)^2 and (a + 2i)^2: a^2 - 1 (a even) ties up, a^2 - 4 (a odd) down
    up = first(root + root % 2, 2, lambda a: wide(a * a - 1))
    down = first(root + 1 - root % 2, 2, lambda a: wide(a * a - 4))
    cases += [(Fraction(up), Fraction(1), 2, True), (Fraction(down), Fraction(2), 2, True)]
    # 2a(1 + 2^-(b-1)) = 3 (2^(b-1) + 1) 2^(m+2-b) for a = 3 * 2^m ties up,
    # 5 (2^(b-2) + 1) for a = 5 * 2^m and 1 + 2^-(b-2) down
    m = b // 2
    cases += [
        (Fraction(3 << m), 1 + Fraction(1, 1 << (b - 1)), 2, True),
        (Fraction(5 << m), 1 + Fraction(1, 1 << (b - 2)), 2, True),
    ]
    # cubes, seventh and twelfth powers of Gaussian integers
    cases += [(x, y, n, True) for n in (3, 7, 12) for x, y in search_ties(b, n)]
    # Next to a midpoint, on the side that ties to even would not take:
    # (a + 2^-1000 i)^3 = a^3 - 3a 2^-2000 + ..., a^3 a midpoint that ties
    # up (a = 3 mod 4), and (a + (2 - 2^-(b-1)) i)^2 = a^2 - 4 + 2^(3-b)
    # - 2^(2-2b), a^2 - 4 one that ties down (a odd).
    cube = first(iroot(1 << b, 3), 1, lambda a: a % 4 == 3 and wide(a ** 3))
    cases += [
        (Fraction(cube), Fraction(1, 1 << 1000), 3, False),
        (Fraction(down), 2 - Fraction(1, 1 << (b - 1)), 2, False),
    ]
    return cases


MIDPOINTS = [(p, index) for p in PRECISIONS for index in range(len(midpoint_cases(p)))]


@pytest.mark.parametrize("precision, index", MIDPOINTS)
def test_powers_on_and_next_to_midpoints(precision, index):
    x, y, n, tie = midpoint_cases(precision)[index]
    bits = part_bits(precision)
    want = gaussian_power(x, y, n)
    directions = [midpoint_direction(part, bits) for part in want]
    # The case is what it claims to be.
    assert any(directions) == tie, directions
    values = dyadic_values(x, y)
    assert base_parts("x+y*i", values, precision)[:2] == (x, y)
    check_power("x+y*i", str(n), n, precision, values)


# Texts as written, at 16 digits: (192589338 + i)^2 has the real part
# 37090653111278243, a midpoint whose even neighbour is ...244; the
# imaginary part of the other is 100663296 + 3 * 2^-29, one as well.
@pytest.mark.parametrize("base", ["192589338+i", "50331648+(1+2^(0-54))*i"])
def test_midpoints_written_out(base):
    x, y, _ = base_parts(base, {}, 16)
    assert any(midpoint_direction(part, part_bits(16)) for part in gaussian_power(x, y, 2))
    check_power(base, "2", 2, 16)


# ------------------------------------------------ negative exponents

# A negative power of a base with dyadic parts is dyadic only when the base
# is 2^k times a unit or times 1 +- i, and then it has a single bit: no
# quotient lies on a midpoint. These are exact, or rounded rationals.
NEGATIVE = [
    ("1+i", -3),  # -1/4 - i/4
    ("2+2*i", -2),  # -i/8
    ("0.5+0*i", -2),
    ("i", -3),
    ("0-0.25*i", -5),
    ("3+4*i", -1),
    ("192589338+i", -1),
    ("1.25+0.3*i", -7),
    ("0-1-i/2^1000", -2),
    ("2^40+1+i", -2),
]


@pytest.mark.parametrize("precision", (16, 24, 1024))
@pytest.mark.parametrize("base, n", NEGATIVE, ids=[f"({b})^{n}" for b, n in NEGATIVE])
def test_negative_powers_are_the_exact_quotient_rounded(base, n, precision):
    check_power(base, exponent_text(n), n, precision)


# ------------------------------------------------ roots of exact powers


@functools.cache
def roots(precision):
    """(w, k, m): the base w^k to the power m/k is w^m, w being the
    principal k-th root (|arg w| < pi/k)."""
    j = (part_bits(precision) - 1) // 2  # (1 + 2^-j i)^2 needs 2j bits
    tiny = Fraction(1, 1 << j)
    return [
        ((Fraction(1), Fraction(2)), 2, 1),  # (-3 + 4i)^0.5 = 1 + 2i
        ((Fraction(2), Fraction(1)), 2, 1),  # (3 + 4i)^0.5 = 2 + i
        ((Fraction(2), Fraction(1)), 2, 3),  # (3 + 4i)^1.5 = 2 + 11i
        ((Fraction(2), Fraction(1)), 2, -1),  # (3 + 4i)^-0.5 = (2 - i)/5
        ((Fraction(2), Fraction(1)), 4, 1),  # (-7 + 24i)^0.25 = 2 + i
        ((Fraction(1), Fraction(-2)), 2, 1),  # (-3 - 4i)^0.5 = 1 - 2i
        ((Fraction(1), tiny), 2, 1),
        ((Fraction(1), tiny), 2, 3),
        ((tiny, Fraction(1)), 2, 1),
        ((Fraction(1), Fraction(1, 1 << 20)), 2, 1),
    ]


ROOTS = [(p, index) for p in PRECISIONS for index in range(len(roots(p)))]


@pytest.mark.parametrize("precision, index", ROOTS)
def test_roots_of_exact_powers_are_exact(precision, index):
    (x, y), k, m = roots(precision)[index]
    power = gaussian_power(x, y, k)
    values = dyadic_values(*power)
    assert base_parts("x+y*i", values, precision)[:2] == power
    want = gaussian_power(x, y, m)
    exponent = str(m / k).replace("-", "0-")
    text = Quarnel(f"(x+y*i)^({exponent})", precision).get(values, exact_part_digits(precision))
    assert_rounded(text, list(want), precision)


# ------------------------------------------------ signs of zero parts

# (power, classes of the parts): real zeros +0, imaginary zeros with the
# sign of the base's imaginary part.
ZERO_SIGNS = [
    ("i^4", ("finite", "+0")),
    ("i^256", ("finite", "+0")),
    ("i^2", ("finite", "+0")),
    ("i^3", ("+0", "finite")),
    ("(0-i)^4", ("finite", "-0")),
    ("(0-i)^2", ("finite", "-0")),
    ("(1-i)^4", ("finite", "-0")),
    ("(1+i)^4", ("finite", "+0")),
    ("(1+i)^2", ("+0", "finite")),
    ("(1-i)^2", ("+0", "finite")),
    ("(0-1-i)^2", ("+0", "finite")),
    ("(1+i)^(0-2)", ("+0", "finite")),
    ("((0-1+0*i)*i)^5", ("+0", "finite")),  # (-0 - i)^5 = -i
    ("(0.5+0*i)^(0-2)", ("finite", "+0")),
    ("(0-2+0*i)^(2+0*i)", ("finite", "+0")),
    ("(0-2+0*i)^3", ("finite", "+0")),
    ("((0-2)*(0-1+0*i))^3", ("finite", "-0")),  # (2 - 0i)^3
    ("(1/(0-0.5+0*i))^2", ("finite", "-0")),  # (-2 - 0i)^2
    ("(1/(0-0.5+0*i))^3", ("finite", "-0")),
    ("i^((0-4)*(0-1+0*i))", ("finite", "+0")),  # the exponent's zero does not count
    ("(4+0*i)^0.5", ("finite", "+0")),
    ("((0-4)*(0-1+0*i))^0.5", ("finite", "-0")),  # (4 - 0i)^0.5
    ("(0-4+0*i)^0.5", ("+0", "finite")),
    ("(4/(0-1+0*i))^0.5", ("+0", "finite")),  # -2i
]


@pytest.mark.parametrize("precision", (16, 1024))
@pytest.mark.parametrize("expression, kinds", ZERO_SIGNS, ids=[e for e, _ in ZERO_SIGNS])
def test_zero_parts_of_exact_powers(expression, kinds, precision):
    assert_kinds(Quarnel(expression, precision).get(), kinds)


def test_a_negative_zero_part_is_written_with_its_sign():
    assert Quarnel("(0-i)^4", 16).get() == "1+i*(-0)"


# ------------------------------------------------ the derivative


@pytest.mark.parametrize("precision", (24, 1024))
def test_derivative_of_a_cube_is_three_squares(precision):
    # d/dx (x + yi)^3 = 3 (x + yi)^2, within two units of the last bit.
    values = {"x": "1.25", "y": "0.3"}
    x, y, _ = base_parts("x+y*i", values, precision)
    text = Quarnel("(x+y*i)^3", precision).get_derivative("x", values, exact_part_digits(precision))
    got = [exact(held(part, precision)) for part in read_derivative(text)]
    for part, square in zip(got, gaussian_power(x, y, 2)):
        assert abs(part - 3 * square) <= 2 * last_bit(3 * square, part_bits(precision)), text
