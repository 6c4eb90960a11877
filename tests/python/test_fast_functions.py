"""Digits of log, atan, asin, acos, sin, cos, tan and powers against mpmath, below and above
the precision where the fast algorithms take over, over tiny, near-one,
large and near-branch-point arguments: at precision P at least P - 4
significant digits must be right."""

import mpmath
import pytest

from _quarnel import Quarnel

PRECISIONS = [16, 48, 64, 1024]


def significant_digits(text):
    mantissa = text.lstrip("-").split("e")[0].replace(".", "").lstrip("0")
    return len(mantissa)


def cases(arguments, precision):
    """The arguments that the precision holds exactly, so that the truth is
    taken at the value the module stored."""
    return [a for a in arguments if all(significant_digits(t) <= precision for t in a)]


REAL_ARGUMENTS = {
    "log": [
        "1e-300", "3e-30", "0.001", "0.5", "0.7", "0.99999999999999999999", "0.9999999", "1.0000001",
        "1.00000000000000000001", "1.000000000000000000000000000000000000000001", "2", "10",
        "123456.789", "7e45", "1e300", "1e-100000",
    ],
    "atan": [
        "1e-300", "-3e-30", "0.001", "0.5", "-0.7", "0.99999999999999999999", "1", "-1.0000001", "2",
        "-123456.789", "7e45", "-1e300",
    ],
    "asin": [
        "1e-300", "-1e-30", "0.001", "0.5", "-0.7", "0.999999", "-0.9999999999999",
        "0.99999999999999999999999999999999999999999999", "-1", "1",
    ],
}
REAL_ARGUMENTS["acos"] = REAL_ARGUMENTS["asin"]
REAL_ARGUMENTS["sin"] = [
    "1e-300", "-3e-30", "0.001", "0.7", "-1.5707963", "3", "3.14159265358979323846264338327950288419716939937510582097494459",
    "-12345.678", "7e45", "1e99",
]
REAL_ARGUMENTS["cos"] = REAL_ARGUMENTS["sin"] + ["1.57079632679489661923132169163975144209858469968755291048747229615390820314310449931"]
REAL_ARGUMENTS["tan"] = REAL_ARGUMENTS["cos"]

MPMATH = {
    "log": mpmath.log, "atan": mpmath.atan, "asin": mpmath.asin, "acos": mpmath.acos,
    "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan,
}


def assert_close(text, want, precision):
    got = mpmath.mpf(text)
    assert abs(got - want) <= abs(want) * mpmath.mpf(10) ** (4 - precision), (text, want)


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("function", list(REAL_ARGUMENTS))
def test_real_functions_keep_all_but_four_digits(function, precision):
    q = Quarnel(f"{function}(x)", precision)
    for (x,) in cases([(a,) for a in REAL_ARGUMENTS[function]], precision):
        text = q.get({"x": x}, precision)
        with mpmath.workdps(2 * precision + 60):
            assert_close(text, MPMATH[function](mpmath.mpf(x)), precision)


POWERS = [
    ("0.7", "2.5"), ("1.7", "1.7"), ("2", "0.5"), ("123.456", "-3.75"), ("1e-100", "0.125"),
    ("0.6", "1e-7"), ("1.0000001", "10000000.5"), ("1.5", "-1000.25"), ("0.75", "0.5"),
    ("3", "5"), ("1.00000000000000000001", "1e20"),
]


@pytest.mark.parametrize("precision", PRECISIONS)
def test_real_powers_keep_all_but_four_digits(precision):
    q = Quarnel("x^y", precision)
    for x, y in cases(POWERS, precision):
        text = q.get({"x": x, "y": y}, precision)
        with mpmath.workdps(2 * precision + 60):
            assert_close(text, mpmath.power(mpmath.mpf(x), mpmath.mpf(y)), precision)


@pytest.mark.parametrize("precision", PRECISIONS)
def test_real_special_arguments_keep_their_results(precision):
    q = Quarnel("log(x)", precision)
    assert q.get({"x": "0"}) == "-inf"
    assert q.get({"x": "1"}) == "0"
    assert q.get({"x": "-1"}) == "nan"
    assert Quarnel("asin(x)", precision).get({"x": "1.5"}) == "nan"
    assert Quarnel("acos(x)", precision).get({"x": "1"}) == "0"
    assert Quarnel("atan(x)", precision).get({"x": "0"}) == "0"
    assert Quarnel("x^y", precision).get({"x": "-8", "y": "0.5"}) == "nan"
    assert Quarnel("x^y", precision).get({"x": "2", "y": "10"}) == "1024"


# Parts that binary numbers hold exactly, so that the truth is taken at the
# stored value.
COMPLEX_ARGUMENTS = [
    ("0.75", "0.5"), ("-3", "4"), ("-2", "0"), ("1", "0.0009765625"), ("0.5", "-0.25"),
    ("-0.75", "-0.125"), ("1024", "0.5"), ("0.0000152587890625", "1"), ("-1", "0.0000152587890625"),
]


def split(text):
    real, sep, rest = text.partition("+i*(")
    assert sep and rest.endswith(")"), text
    return mpmath.mpf(real), mpmath.mpf(rest[:-1])


def assert_parts_close(text, want, precision, scale=None):
    """Each part within P - 4 digits of itself, or of `scale` where given (a
    part far below the modulus keeps only the modulus's absolute accuracy)."""
    for got, part in zip(split(text), (want.real, want.imag)):
        unit = abs(part) if scale is None else scale
        assert abs(got - part) <= unit * mpmath.mpf(10) ** (4 - precision), (text, want)


@pytest.mark.parametrize("precision", PRECISIONS)
def test_complex_log_keeps_all_but_four_digits_in_each_part(precision):
    q = Quarnel("log(x+y*i)", precision)
    for x, y in COMPLEX_ARGUMENTS:
        text = q.get({"x": x, "y": y}, precision)
        with mpmath.workdps(2 * precision + 60):
            assert_parts_close(text, mpmath.log(mpmath.mpc(x, y)), precision)


@pytest.mark.parametrize("precision", PRECISIONS)
def test_complex_powers_keep_all_but_four_digits(precision):
    q = Quarnel("(x+y*i)^(u+v*i)", precision)
    for x, y in COMPLEX_ARGUMENTS:
        for u, v in [("2.5", "0.25"), ("-0.5", "1"), ("3", "0")]:
            text = q.get({"x": x, "y": y, "u": u, "v": v}, precision)
            with mpmath.workdps(2 * precision + 60):
                want = mpmath.power(mpmath.mpc(x, y), mpmath.mpc(u, v))
                assert_parts_close(text, want, precision, scale=abs(want))


# Binary parts, so that the truth is taken at the stored value: large parts
# for the reductions by ln 2 and pi/2 (up to 2^100), and a 53-bit pi, whose
# sine is the small distance to pi.
EXPONENTIAL_ARGUMENTS = [
    ("0.75", "0.5"), ("-3", "4"), ("0.0000152587890625", "-2"), ("700.5", "-0.25"), ("-2", "0.0000152587890625"),
    ("3", "-20"), ("0.5", "0"), ("123456.5", "0.125"), ("-1000.25", "3000.5"),
    ("3.141592653589793115997963468544185161590576171875", "0.5"),
    ("-0.125", "1.5707963267948965579989817342720925807952880859375"),
    ("1e22", "0.5"), ("-1267650600228229401496703205376", "-0.25"),
]

EXPONENTIAL = {"exp": mpmath.exp, "sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}


@pytest.mark.parametrize("precision", PRECISIONS)
@pytest.mark.parametrize("function", list(EXPONENTIAL))
def test_complex_exponential_and_trigonometry_keep_all_but_four_digits(function, precision):
    q = Quarnel(f"{function}(x+y*i)", precision)
    for x, y in EXPONENTIAL_ARGUMENTS:
        if function == "exp" and abs(float(x)) > 1e6:
            continue  # overflows
        text = q.get({"x": x, "y": y}, precision)
        with mpmath.workdps(2 * precision + 60):
            want = EXPONENTIAL[function](mpmath.mpc(x, y))
            if function == "tan" and abs(mpmath.mpf(y)) > 10:
                # tan is ±i to every digit there; its real part is far below it.
                assert_parts_close(text, want, precision, scale=abs(want))
            else:
                assert_parts_close(text, want, precision)


# |z|² leaves the exponent range of the parts (about 10^±646456992) while z
# does not: the logarithm of the modulus must not be taken of an overflowed
# or vanished square.
EXTREME_PARTS = [("1e500000000", "1"), ("1e-500000000", "1e-500000000"), ("-3e600000000", "2e600000000")]


@pytest.mark.parametrize("precision", [64, 1024])
def test_complex_log_of_parts_whose_squares_leave_the_range(precision):
    q = Quarnel("log(x+y*i)", precision)
    for x, y in EXTREME_PARTS:
        text = q.get({"x": x, "y": y}, precision)
        with mpmath.workdps(2 * precision + 60):
            assert_parts_close(text, mpmath.log(mpmath.mpc(x, y)), precision)
    # A power of such a base overflows to infinite parts and raises nothing.
    assert "inf" in Quarnel("(x+y*i)^(2.5+0.5*i)", precision).get({"x": "1e500000000", "y": "1"})
