"""Argument conversion of the binding: wrong types and out-of-range
integers are refused before any call, with the binding's own errors."""

import pytest

from _quarnel import Quarnel, mp_real_24


@pytest.mark.parametrize(
    "unit, text",
    [
        ("", "Cannot convert empty string to a character"),
        ("ij", "Expected a character, but multi-character string found"),
        ("\u0100", "Character code point not in range(0x100)"),
        ("\u20ac", "Character code point not in range(0x100)"),
        (None, "Cannot convert None to a character"),
    ],
)
def test_imaginary_unit_must_be_one_byte_character(unit, text):
    with pytest.raises(ValueError) as info:
        Quarnel("x", 24, unit)
    assert str(info.value) == text


@pytest.mark.parametrize(
    "args, kwargs",
    [
        ((None,), {}),
        ((5,), {}),
        (("x", -1), {}),
        (("x", 2**32), {}),
        (("x", 24.0), {}),
        (("x", 24, 5), {}),
        ((), {"expression": "x", "precision": "24"}),
        ((), {"expression": "x", "unit": "i"}),
        ((), {}),
    ],
)
def test_constructor_conversion_errors(args, kwargs):
    with pytest.raises(TypeError):
        Quarnel(*args, **kwargs)


@pytest.mark.parametrize(
    "call",
    [
        lambda q: q.get({"x": 1.5}),
        lambda q: q.get({1: "1.5"}),
        lambda q: q.get([("x", "1.5")]),
        lambda q: q.get({"x": "1"}, 1.5),
        lambda q: q.get({"x": "1"}, 0, -1),
        lambda q: q.get({"x": "1"}, 0, 2**32),
        lambda q: q.get_from_float({"x": "1.5"}),
        lambda q: q.get_from_float({"x": None}),
        lambda q: q.get_derivative(None, {"x": "1"}),
        lambda q: q.get_derivative("x", {"x": 1.0}),
        lambda q: q.set_expression(None),
        lambda q: q.set_precision(-5),
        lambda q: q.get(values={"x": "1"}),
    ],
)
def test_method_conversion_errors(call):
    q = Quarnel("x")
    with pytest.raises(TypeError):
        call(q)
    assert q.get({"x": "1"}) == "1"


def test_integers_are_accepted_as_floats():
    assert Quarnel("x/2").get_from_float({"x": 3}) == "1.5"


def test_property_assignment_conversion_errors():
    q = Quarnel("x")
    with pytest.raises(TypeError):
        q.precision = -1
    with pytest.raises(TypeError):
        q.expression = 5
    assert (q.expression, q.precision) == ("x", 24)


def test_mp_real_24_conversion_errors():
    with pytest.raises(TypeError):
        mp_real_24(1.5)
    with pytest.raises(TypeError):
        mp_real_24("1").str(-(2**63) - 1)
    with pytest.raises(TypeError):
        mp_real_24("1").str(0, -1)
