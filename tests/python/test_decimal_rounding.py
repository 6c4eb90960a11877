"""Real results rounded correctly to every digit the decimal type holds.

A real value of precision P has L limbs of eight digits (8L is P + 24 on the
ladder); a value 0.d1d2... * 10^e holds ((e - 1) mod 8) + 1 + 8(L - 1)
significant digits, so the count changes at every 10^(8k). Each function
result must be the value of those digits nearest the truth at the held
arguments, ties to the even digit. The truth comes from mpmath at
3 * 8L + 120 digits (at least 300), computed twice (the second time with 40
digits more) and rounded here with rationals; both must round alike and lie
clearly off a midpoint, or the reference is unsettled and the test says so.
Exact powers are computed with rationals. The module's held digits are read
with get(values, 100000), which writes every one of them.

Also here: the module keeps MPFR's exponent range and flags of the calling
thread as it found them, frees MPFR's caches of a thread that ends, decides
the trigonometric bound 2^2097152 on the decimal value itself, and returns
at once for extreme real arguments.
"""

import ctypes
import functools
import math
from decimal import Decimal, localcontext, ROUND_FLOOR
from fractions import Fraction

import mpmath
import pytest

from _quarnel import Quarnel
from mp_reference import long_int_texts

ALL_DIGITS = 100_000
LADDER = (16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 2048, 3072, 4096, 6144, 8192)
SOME = (16, 24, 64, 256)
# Binary exponents of values far beyond the type's range, 10^(+-67108864).
BEYOND_RANGE_BITS = 67108864 * 3.33 + 10


@functools.lru_cache(maxsize=None)
def held_total(precision):
    """8L: 1/3 is 0.333... * 10^0, whose first limb takes all eight digits."""
    return len(Quarnel("1/3", precision).get({}, ALL_DIGITS)) - 2


def exact(text):
    """A result text as a Fraction, or "nan", "inf", "-inf"."""
    if text in ("nan", "-nan", "inf", "-inf"):
        return text.replace("-nan", "nan")
    with long_int_texts():
        return Fraction(Decimal(text))


def held(expression, values, precision):
    return exact(Quarnel(expression, precision).get(values, ALL_DIGITS))


def decimal_exponent(v):
    """e with 10^(e-1) <= v < 10^e, for v > 0."""
    e = int((v.numerator.bit_length() - v.denominator.bit_length()) * 0.30102999566398120) + 1
    while v >= Fraction(10) ** e:
        e += 1
    while v < Fraction(10) ** (e - 1):
        e -= 1
    return e


def held_digits(e, total):
    return (e - 1) % 8 + 1 + total - 8


def scaled(v, total):
    """|v| in units of its last held digit, and that unit."""
    e = decimal_exponent(abs(v))
    unit = Fraction(10) ** (e - held_digits(e, total))
    return abs(v) / unit, unit


def rounded(v, total):
    """v rounded to the held digits, ties to even."""
    if v == 0:
        return Fraction(0)
    s, unit = scaled(v, total)
    q, r = divmod(s.numerator, s.denominator)
    if 2 * r > s.denominator or (2 * r == s.denominator and q % 2):
        q += 1
    return (q * unit) if v > 0 else -(q * unit)


def midpoint_distance(v, total):
    """How far v lies from the nearest midpoint of the held digits, in units."""
    s, _ = scaled(v, total)
    return abs(s - s.numerator // s.denominator - Fraction(1, 2))


def as_fraction(value):
    m, e = value.man_exp  # the magnitude's
    v = Fraction(m) * 2**e if e >= 0 else Fraction(m, 2**-e)
    return -v if value < 0 else v


def truth(function, arguments, total):
    """function(*arguments) rounded to the held digits; function takes
    mpmath values, arguments are Fractions. A function returning a Fraction
    is exact."""
    digits = max(300, 3 * total + 120)
    results = []
    for extra in (0, 40):
        with mpmath.workdps(digits + extra):
            value = function(*[mpmath.mpf(a.numerator) / a.denominator for a in arguments])
            if isinstance(value, Fraction):
                return rounded(value, total)
            if isinstance(value, mpmath.mpc) or mpmath.isnan(value):
                return "nan"
            if mpmath.isinf(value) or (value and mpmath.mag(value) > BEYOND_RANGE_BITS):
                return "inf" if value > 0 else "-inf"
            if value and mpmath.mag(value) < -BEYOND_RANGE_BITS:
                return Fraction(0)
            value = as_fraction(value)
        if value:
            assert midpoint_distance(value, total) > Fraction(1, 10 ** (digits - 2 * total - 20)), "unsettled"
        results.append(rounded(value, total))
    assert results[0] == results[1], "unsettled reference"
    return results[0]


def check(expression, values, function, precision):
    """The held result against the rounded truth at the held arguments (the
    variables in alphabetical order)."""
    total = held_total(precision)
    arguments = [held(name, values, precision) for name in sorted(values)]
    got = held(expression, values, precision)
    want = truth(function, arguments, total)
    assert got == want, (expression, values, precision, str(got), str(want))


# ---------------------------------------------------------------- single rows

def nines(total, count):
    return "0." + "9" * (total - count)


# (expression, values of the precision's total digits, reference, precisions)
ROWS = [
    # a value just below a power of ten keeps every held digit
    ("x^1", lambda t: {"x": "0." + "9" * 35}, lambda x: x, (16,)),
    ("x^1", lambda t: {"x": nines(t, 5)}, lambda x: x, SOME + (1024,)),
    ("x^1", lambda t: {"x": nines(t, 0)}, lambda x: x, SOME + (1024,)),
    ("exp(0-x)", lambda t: {"x": "1e-34"}, lambda x: mpmath.exp(-x), (16,)),
    ("exp(0-x)", lambda t: {"x": f"1e-{t - 6}"}, lambda x: mpmath.exp(-x), SOME + (1024,)),
    ("cos(x)", lambda t: {"x": "1e-17"}, mpmath.cos, (16,)),
    ("cos(x)", lambda t: {"x": f"1e-{t // 2 - 3}"}, mpmath.cos, SOME + (1024,)),
    # double rounding: a binary rounding first, a decimal one after it
    ("exp(x)", lambda t: {"x": "5e-33"}, mpmath.exp, (16,)),
    ("sqrt(x)", lambda t: {"x": "1.00000000000000000000000000000003"}, mpmath.sqrt, (16,)),
    ("exp(x)", lambda t: {"x": f"5e-{t - 7}"}, mpmath.exp, SOME + (1024,)),
    ("exp(x)", lambda t: {"x": f"-5e-{t + 1}"}, mpmath.exp, SOME),
    # an exact tie goes to the even digit
    ("x^y", lambda t: {"x": "0.00015", "y": "29"}, None, (16,)),
]


@pytest.mark.parametrize(
    "expression, values, function, precision",
    [(e, v, f, p) for e, v, f, ps in ROWS for p in ps],
    ids=[f"{e}-{p}-{n}" for n, (e, v, f, ps) in enumerate(ROWS) for p in ps],
)
def test_rows(expression, values, function, precision):
    values = values(held_total(precision))
    if function is None:
        x, y = (held(name, values, precision) for name in "xy")
        function = lambda *_: x ** int(y)  # noqa: E731
    check(expression, values, function, precision)


def test_a_value_below_one_equals_its_first_power():
    x = "0." + "9" * 35
    assert Quarnel("x^1 = x", 16).get({"x": x}) == "1"


@pytest.mark.parametrize("precision", LADDER)
def test_log_of_exp_keeps_the_last_digit(precision):
    # exp(-x) for x of the last held digit (and one limb above it) is held
    # to its last digit, below 1 and above 1's grid.
    total = held_total(precision)
    q = Quarnel("log(exp(0-x))/x", precision)
    for x in (f"1e-{total}", f"1e-{total - 8}"):
        assert q.get({"x": x}, precision) == "-1", x


@pytest.mark.parametrize("x", ["4e-17", "3e-17", "1e-18", "1e-19"])
def test_cancellation_keeps_the_last_digits(x):
    assert Quarnel("log(cos(x))/x^2", 16).get({"x": x}, 16) == "-0.5"


# ---------------------------------------------------------------- near midpoints

def near_midpoint_candidates(name, total):
    """Arguments whose results fall near a midpoint of the held digits by
    construction: series terms that land on an odd half unit of the last
    held digit (1 + x + x^2/2, 1 - x^2/2, x - x^3/6, ...)."""
    f = Fraction
    h = total // 2
    if name == "exp":
        return [(s * (2 * j + 1) * f(5, 10 ** k),) for j in (0, 1, 3) for s, k in ((1, total - 7), (-1, total + 1))]
    if name == "cos":
        return [(f(a, 10 ** k),) for a in (1, 3, 5, 7) for k in (h, h - 4)]
    if name in ("sin", "atan"):
        return [(f(a, 10 ** k),) for a in (1, 2, 3, 5, 6, 9, 15, 30) for k in range(h - 5, h + 5)]
    if name == "log":
        return [(1 + s * f(a, 10 ** k),) for s in (1, -1) for a in (1, 3, 5, 7, 9, 11, 15) for k in range(total - 12, total + 1)]
    if name == "sqrt":
        return [(1 + f(a, 10 ** (total - 8)),) for a in (1, 3, 5, 7, 9)] + [
            (f(1, 100) + f(a, 10 ** (total + 1)),) for a in (1, 3, 7)
        ]
    if name == "^":
        return [(1 + f(a, 10 ** (total - 8)), f(y)) for a in (1, 3, 5, 7) for y in ("1.5", "2.5", "-0.5")]
    raise ValueError(name)


MIDPOINT_FUNCTIONS = {
    "exp": mpmath.exp, "log": mpmath.log, "sqrt": mpmath.sqrt, "sin": mpmath.sin, "cos": mpmath.cos,
    "atan": mpmath.atan, "^": mpmath.power,
}


def text_of(v):
    with localcontext() as context:
        context.prec = 10000
        return str(Decimal(v.numerator) / Decimal(v.denominator))


@functools.lru_cache(maxsize=None)
def near_midpoints(name, precision):
    """The candidates held exactly whose truth lies within 1/100 of a unit of
    a midpoint, but not on it."""
    total = held_total(precision)
    function = MIDPOINT_FUNCTIONS[name]
    found = []
    with mpmath.workdps(3 * total + 120):
        for arguments in near_midpoint_candidates(name, total):
            values = dict(zip("xy", map(text_of, arguments)))
            if [held(n, values, precision) for n in sorted(values)] != list(arguments):
                continue
            value = as_fraction(function(*[mpmath.mpf(a.numerator) / a.denominator for a in arguments]))
            if 0 < midpoint_distance(value, total) < Fraction(1, 100):
                found.append(values)
    return found


# The series terms of sin and atan land on a half unit only for an odd
# number of limbs: 16, 32, 64 and 256 digits have 5, 7, 11 and 35.
@pytest.mark.parametrize("precision", (16, 32, 64, 256))
@pytest.mark.parametrize("name", list(MIDPOINT_FUNCTIONS))
def test_near_midpoints(name, precision):
    cases = near_midpoints(name, precision)
    assert cases, "no near-midpoint argument found"
    expression = "x^y" if name == "^" else f"{name}(x)"
    for values in cases:
        check(expression, values, MIDPOINT_FUNCTIONS[name], precision)


# ---------------------------------------------------------------- exact ties

@functools.lru_cache(maxsize=None)
def exact_ties(precision):
    """Powers x^y whose exact value is a midpoint of the held digits: odd
    mantissas ending in 5 to integer powers, their squares to half-integer
    powers, 2^-n = 5^n 10^-n; both the even digit below and above."""
    total = held_total(precision)
    cases = []
    for a in (15, 25, 35, 45, 75, 125, 5):
        for k in range(0, 9):
            base = Fraction(a, 10**k)
            for n in range(2, 4 * total):
                value = base**n
                if midpoint_distance(value, total) == 0:
                    cases.append((base, Fraction(n)))
                    cases.append((base * base, Fraction(n, 2)))
                    cases.append((-base, Fraction(n)))
    for b in (2, Fraction(1, 5), 20):
        for n in range(1, 8 * total):
            if midpoint_distance(Fraction(b) ** -n, total) == 0:
                cases.append((Fraction(b), Fraction(-n)))
    return cases


@pytest.mark.parametrize("precision", (16, 24, 64))
def test_exact_ties_go_to_the_even_digit(precision):
    total = held_total(precision)
    cases = exact_ties(precision)
    assert len(cases) >= 6
    directions = set()
    for x, y in cases:
        values = {"x": text_of(x), "y": text_of(y)}
        if y.denominator == 1:
            want = x ** int(y)
        else:
            want = Fraction(math.isqrt(x.numerator), math.isqrt(x.denominator)) ** y.numerator
        assert midpoint_distance(want, total) == 0
        got = held("x^y", values, precision)
        assert got == rounded(want, total), (values, precision)
        directions.add(abs(got) > abs(want))
    assert directions == {False, True}


# ---------------------------------------------------------------- powers of ten

def next_to_powers_of_ten(total):
    """Arguments whose results lie a few units from 10^(8k) or 10^-(8k),
    where the held digit count changes: sqrt of 10^(16k) moved by units of
    its last digit, exp of 8k ln 10 to the held digits moved likewise, and
    squares of values next to 10^(4k)."""
    cases = []
    for k in (-2, -1, 0, 1, 2):
        for power in (Fraction(10) ** (16 * k),):
            _, unit = scaled(power, total)
            _, unit_below = scaled(power * Fraction(9, 10), total)
            cases += [("sqrt(x)", {"x": text_of(power + j * unit)}) for j in (1, 3)]
            cases += [("sqrt(x)", {"x": text_of(power - j * unit_below)}) for j in (1, 3)]
        if k:
            with mpmath.workdps(total + 30):
                logarithm = mpmath.nstr(8 * k * mpmath.log(10), total + 5, strip_zeros=False)
            cases.append(("exp(x)", {"x": logarithm}))
        power = Fraction(10) ** (4 * k)
        _, unit = scaled(power, total)
        _, unit_below = scaled(power * Fraction(9, 10), total)
        cases += [("x^2", {"x": text_of(power + unit)}), ("x^2", {"x": text_of(power - unit_below)})]
    return cases


@pytest.mark.parametrize("precision", (16, 24, 64))
def test_results_next_to_powers_of_ten(precision):
    total = held_total(precision)
    functions = {"sqrt(x)": mpmath.sqrt, "exp(x)": mpmath.exp, "x^2": lambda x: x * x}
    sides = set()
    for expression, values in next_to_powers_of_ten(total):
        check(expression, values, functions[expression], precision)
        got = held(expression, values, precision)
        sides.add(decimal_exponent(got) % 8)
    # results on both sides of the powers where the first limb changes length
    assert {0, 1} <= sides


# ---------------------------------------------------------------- trigonometric bound

@functools.lru_cache(maxsize=None)
def around_the_trigonometric_bound(precision):
    """The held decimals just below and just above 2^2097152."""
    bound = 2**2097152
    with localcontext() as context:
        context.prec = held_total(precision) + 40
        context.rounding = ROUND_FLOOR
        approximate = Decimal(2) ** 2097152
    digits, exponent = approximate.as_tuple().digits, approximate.adjusted() + 1
    held_count = held_digits(exponent, held_total(precision))
    # The guard digits must not be all zeros or nines, or the floor of the
    # approximation could be off by one unit.
    guard = digits[held_count:held_count + 20]
    assert any(d not in (0, 9) for d in guard) or len(set(guard)) > 1
    mantissa = int("".join(map(str, digits[:held_count])))
    scale = exponent - held_count
    below, above = mantissa * 10**scale, (mantissa + 1) * 10**scale
    assert below < bound < above
    return f"{mantissa}e{scale}", f"{mantissa + 1}e{scale}"


@pytest.mark.parametrize("precision", (16, 64))
def test_the_trigonometric_bound_is_exact(precision):
    below, above = around_the_trigonometric_bound(precision)
    for f in ("sin", "cos", "tan"):
        q = Quarnel(f"{f}(x)", precision)
        assert q.get({"x": above}) == "nan"
        assert q.get({"x": "-" + above}) == "nan"
        assert q.get({"x": below}) != "nan"
    # The value below the bound is a sine and cosine of the same angle.
    assert Quarnel("sin(x)^2 + cos(x)^2", precision).get({"x": below}, precision) == "1"
    assert abs(float(Quarnel("sin(x)", precision).get({"x": below}, 20))) <= 1


# ---------------------------------------------------------------- MPFR's state

@pytest.fixture
def mpfr_library():
    """The process's MPFR (the one the module uses), with the calling
    thread's range restored afterwards."""
    library = ctypes.CDLL("libmpfr.so.6")
    library.mpfr_get_emax.restype = ctypes.c_long
    library.mpfr_get_emin.restype = ctypes.c_long
    library.mpfr_set_emax.argtypes = [ctypes.c_long]
    library.mpfr_set_emin.argtypes = [ctypes.c_long]
    library.mpfr_flags_save.restype = ctypes.c_uint
    emin, emax = library.mpfr_get_emin(), library.mpfr_get_emax()
    yield library
    library.mpfr_set_emin(emin)
    library.mpfr_set_emax(emax)
    library.mpfr_clear_flags()


def test_a_narrowed_exponent_range_neither_hurts_nor_changes(mpfr_library):
    mpfr = mpfr_library
    assert mpfr.mpfr_set_emax(2**30 - 1) == 0
    assert mpfr.mpfr_set_emin(-(2**20)) == 0
    mpfr.mpfr_clear_flags()
    mpfr.mpfr_set_inexflag()
    flags = mpfr.mpfr_flags_save()
    text = Quarnel("abs(x+x*i)", 16).get({"x": "1e600000000"}, 10)
    assert text == "1.414213562e+600000000+i*(0)"
    # Real functions whose results lie beyond the narrowed range.
    assert Quarnel("exp(x)", 16).get({"x": "-1e7"}, 10) == "1.516936781e-4342945"
    assert Quarnel("x^y", 16).get({"x": "10", "y": "-400000"}, 10) == "1e-400000"
    assert Quarnel("sqrt(1e-60000000)", 16).get({}, 10) == "1e-30000000"
    assert (mpfr.mpfr_get_emax(), mpfr.mpfr_get_emin()) == (2**30 - 1, -(2**20))
    assert mpfr.mpfr_flags_save() == flags


def test_threads_leave_no_mpfr_caches_behind(run_isolated):
    # Each thread's sine of a large argument makes MPFR cache pi to a
    # third of a million bits, about 40 kB, which stayed when the thread
    # ended (16 MB over 400 threads).
    result = run_isolated(
        """
        import os, threading
        from _quarnel import Quarnel

        def resident():
            with open("/proc/self/statm") as f:
                return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")

        def work():
            Quarnel("sin(x)", 24).get({"x": "1e100000"}, 24)

        def threads(count):
            for _ in range(count):
                t = threading.Thread(target=work)
                t.start()
                t.join()

        threads(20)
        before = resident()
        threads(400)
        print(resident() - before)
        """,
        timeout=600,
    )
    assert result.returncode == 0, result.stderr
    assert int(result.stdout) < 6_000_000


# ---------------------------------------------------------------- extreme arguments

# (expression, x, y, result text at 20 digits): each decided at once.
EXTREMES = [
    ("x^y", "1.0000001", "1e100000000", "inf"),
    ("x^y", "0.9999999", "1e100000000", "0"),
    ("x^y", "-1.0000001", "1e100000000", "inf"),
    ("x^y", "0.9999999", "-1e100000000", "inf"),
    ("x^y", "1.00000000000000000000000000000001", "1e67108863", "inf"),
    ("x^y", "0.9999999999999999999999999999999999999999", "1e49", "0"),
    ("x^y", "1e67108863", "1e67108863", "inf"),
    ("x^y", "1e-67108863", "-1e67108863", "inf"),
    ("x^y", "1e-67108863", "1e-67108863", "1"),
    ("x^y", "10", "-67108865", "0"),
    ("x^y", "10", "67108863", "1e+67108863"),
    ("exp(x)", "1e100000000", "0", "inf"),
    ("exp(x)", "-1e100000000", "0", "0"),
    ("exp(x)", "154523867.5", "0", "9.4972798057683803372e+67108862"),
    ("log(x)", "1e-67108863", "0", "-154523867.55157967162"),
    ("sqrt(x)", "1e-67108863", "0", "3.162277660168379332e-33554432"),
    ("sin(x)", "1e-67108863", "0", "1e-67108863"),
    ("cos(x)", "1e-67108863", "0", "1"),
    ("tan(x)", "-1e-67108863", "0", "-1e-67108863"),
    ("asin(x)", "1e-67108863", "0", "1e-67108863"),
    ("acos(x)", "0.9999999999999999999999999999999999999999", "0", "1.4142135623730950488e-20"),
    ("atan(x)", "-1e67108863", "0", "-1.5707963267948966192"),
]


def test_extreme_real_arguments_return_at_once(run_isolated):
    result = run_isolated(
        f"""
        from _quarnel import Quarnel
        for expression, x, y, _ in {EXTREMES!r}:
            print(Quarnel(expression, 16).get({{"x": x, "y": y}}, 20))
        """,
        timeout=120,
        memory=4 << 30,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == [want for *_, want in EXTREMES]
