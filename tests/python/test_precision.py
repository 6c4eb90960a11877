"""The precision ladder: mapping of requested precisions, its error, and
evaluation at every ladder precision."""

import mpmath
import pytest

from _quarnel import FmtFlags, Quarnel

LADDER = [16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024, 2048, 3072, 4096, 6144, 8192]


def _mapping_cases():
    cases = [(0, 16), (1, 16)]
    below = 0
    for value in LADDER:
        cases += [(below + 1, value), (value, value)]
        below = value
    return sorted(set(cases))


@pytest.mark.parametrize("requested, effective", _mapping_cases())
def test_requested_precision_maps_to_smallest_ladder_value_not_below(requested, effective):
    q = Quarnel("1", requested)
    assert q.get_precision() == effective
    assert q.precision == effective
    q.set_precision(requested)
    assert q.get_precision() == effective


@pytest.mark.parametrize("requested", [8193, 10000, 2**32 - 1])
def test_precision_above_the_ladder(requested):
    message = f"The selected precision value {requested} exceeds the allowed maximum 8192"
    with pytest.raises(ValueError) as info:
        Quarnel("x", requested)
    assert str(info.value) == message
    q = Quarnel("x")
    with pytest.raises(ValueError) as info:
        q.set_precision(requested)
    assert str(info.value) == message


def test_precision_error_comes_before_text_errors():
    with pytest.raises(ValueError, match="^The selected precision value 10000 exceeds"):
        Quarnel("", 10000)
    with pytest.raises(ValueError, match="^The selected precision value 9000 exceeds"):
        Quarnel("(x", 9000)


@pytest.mark.parametrize("requested", [-1, 2**32, 1.5, "24", None])
def test_precision_outside_unsigned_int_is_a_conversion_error(requested):
    with pytest.raises(TypeError):
        Quarnel("x", requested)
    with pytest.raises(TypeError):
        Quarnel("x").set_precision(requested)


@pytest.mark.parametrize("precision", LADDER)
def test_real_values_carry_the_ladder_precision(precision):
    q = Quarnel("1/3", precision)
    assert q.get({}, precision, FmtFlags.fixed) == "0." + "3" * precision


@pytest.mark.parametrize("precision", LADDER)
def test_complex_values_carry_the_ladder_precision(precision, split_complex):
    real, imag = split_complex(Quarnel("1/3+2*i", precision).get({}, precision))
    assert real == "0." + "3" * precision
    assert imag == "2"


@pytest.mark.parametrize("precision", [16, 24, 64, 128, 1024])
def test_sqrt_two_matches_mpmath_at_the_ladder_precision(precision, assert_digits):
    q = Quarnel("sqrt(x)", precision)
    assert_digits(q.get({"x": "2"}, precision), lambda: mpmath.sqrt(2), precision)
    assert_digits(
        q.get({"x": "2"}, precision + 40), lambda: mpmath.sqrt(2), precision
    )


def test_precision_property_assignment():
    q = Quarnel("1/3", 16)
    q.precision = 100
    assert q.precision == 128
    assert q.get({}, 128) == "0." + "3" * 128
    with pytest.raises(ValueError, match="exceeds the allowed maximum 8192"):
        q.precision = 8193
    assert q.precision == 128
