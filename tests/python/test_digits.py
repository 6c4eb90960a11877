"""The digit count of every result text is bounded before it reaches the
number type's text conversion, which misbehaves on negative and huge
counts."""

import pytest

from _quarnel import FmtFlags, Quarnel, mp_real_24

MAX_DIGITS = 100_000


def message(digits):
    return f"The requested number of digits {digits} is outside the allowed range 0 to {MAX_DIGITS}"


REQUESTS = {
    "get": lambda digits, flags=0: Quarnel("x/3").get({"x": "1"}, digits, flags),
    "get complex": lambda digits, flags=0: Quarnel("x/3+i").get({"x": "1"}, digits, flags),
    "get_from_float": lambda digits, flags=0: Quarnel("x/3").get_from_float({"x": 1.0}, digits, flags),
    "get_from_float complex": lambda digits, flags=0: Quarnel("x*i").get_from_float({"x": 1.0}, digits, flags),
    "get_derivative": lambda digits, flags=0: Quarnel("x/3").get_derivative("x", {"x": "1"}, digits, flags),
    "get_derivative complex": lambda digits, flags=0: Quarnel("x*i").get_derivative("x", {"x": "1"}, digits, flags),
    "mp_real_24.str": lambda digits, flags=0: mp_real_24("0.5").str(digits, flags),
}


@pytest.mark.parametrize("request_name", list(REQUESTS))
@pytest.mark.parametrize("digits", [-1, -(2**63), MAX_DIGITS + 1, 2**31, 2**63 - 1])
def test_counts_outside_the_range_are_refused(request_name, digits):
    with pytest.raises(ValueError) as info:
        REQUESTS[request_name](digits)
    assert str(info.value) == message(digits)


@pytest.mark.parametrize("request_name", list(REQUESTS))
def test_counts_beyond_a_signed_64_bit_integer_are_conversion_errors(request_name):
    with pytest.raises(TypeError):
        REQUESTS[request_name](2**63)


@pytest.mark.parametrize("request_name", ["get", "get_from_float", "mp_real_24.str"])
def test_the_largest_count_is_served(request_name):
    text = REQUESTS[request_name](MAX_DIGITS, FmtFlags.fixed)
    assert len(text) == MAX_DIGITS + 2 and text.startswith("0.")


def test_a_large_count_on_a_complex_value():
    real, _, imag = Quarnel("1/3+i").get({}, 20_000, FmtFlags.fixed).partition("+i*(")
    assert real == "0." + real[2:] and len(real) == 20_002
    assert imag == "1." + "0" * 20_000 + ")"


def test_the_range_check_comes_before_the_evaluation():
    with pytest.raises(ValueError) as info:
        Quarnel("x").get({}, -1)
    assert str(info.value) == message(-1)


@pytest.mark.parametrize(
    "call",
    [
        # A negative count used to loop forever on a complex part.
        "Quarnel('1+2*i').get({}, -1)",
        "Quarnel('1+2*i').get({}, -3, FmtFlags.fixed)",
        "Quarnel('x*i').get_derivative('x', {'x': '1'}, -1)",
        # ... and to write past a heap buffer on a real value in scientific form.
        "Quarnel('1/3').get({}, -30, FmtFlags.scientific)",
        "mp_real_24('1.5').str(-30, FmtFlags.scientific)",
        # ... and to overflow inside the library near 2**31.
        "Quarnel('1+2*i').get({}, 2**31 + 5)",
    ],
)
def test_counts_that_used_to_hang_or_corrupt_memory(run_isolated, call):
    result = run_isolated(
        f"""
        from _quarnel import FmtFlags, Quarnel, mp_real_24
        try:
            {call}
        except ValueError as e:
            print(e)
        """,
        timeout=60,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout.startswith("The requested number of digits "), result.stdout
