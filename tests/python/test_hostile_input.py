"""Input from callers the module does not trust: every text in and out stays
bounded, every message reaches Python whole, and no object can make the
module touch memory it never initialised."""

import pytest

from _quarnel import FmtFlags, Quarnel, mp_real_24

MAX_DIGITS = 100_000


def too_long(needed):
    return f"The result text would need {needed} digits, more than the allowed maximum {MAX_DIGITS}"


# --- Result texts in fixed notation ------------------------------------------

# Each call used to build its whole text: the real ones a text of 67
# megabytes, the complex ones at a cost quadratic in the digits before the
# point (hours at these exponents, with the interpreter lock held). The
# counts: digits before the point, then those after it (27 for the full
# precision of a 24-digit complex part).
HUGE_FIXED_TEXTS = [
    ("Quarnel('6e67000000').get({}, 5, FmtFlags.fixed)", 67_000_006),
    # A 24-digit real writes 41 digits after the point here for a count of 0.
    ("Quarnel('-6e67000000').get({}, 0, FmtFlags.fixed)", 67_000_042),
    ("Quarnel('x*6e67000000').get_from_float({'x': 1.0}, 5, FmtFlags.fixed)", 67_000_006),
    ("Quarnel('x*6e67000000').get_derivative('x', {'x': '1'}, 5, FmtFlags.fixed)", 67_000_006),
    ("mp_real_24('6e67000000').str(5, FmtFlags.fixed)", 67_000_006),
    ("Quarnel('6e67000000').get({}, 5, FmtFlags.floatfield)", 67_000_006),
    ("Quarnel('3e10000000+0*i').get({}, 0, FmtFlags.fixed)", 10_000_028),
    ("Quarnel('2+3e10000000*i').get({}, 0, FmtFlags.fixed)", 10_000_028),
    ("Quarnel('2+3e10000000*i').get({}, 4, FmtFlags.fixed | FmtFlags.showpos)", 10_000_005),
    ("Quarnel('x*i*3e10000000').get_derivative('x', {'x': '1'}, 4, FmtFlags.fixed)", 10_000_005),
    ("Quarnel('x*3e10000000+i').get_from_float({'x': 1.0}, 4, FmtFlags.fixed)", 10_000_005),
    # With the scientific bit as well, a tiny binary part writes every one
    # of its leading zeros.
    ("Quarnel('1+4e-10000000*i').get({}, 3, FmtFlags.floatfield)", 10_000_003),
]


@pytest.mark.parametrize("call, needed", HUGE_FIXED_TEXTS)
def test_fixed_texts_beyond_the_bound_are_refused_before_they_are_built(run_isolated, call, needed):
    result = run_isolated(
        f"""
        from _quarnel import FmtFlags, Quarnel, mp_real_24
        try:
            text = {call}
            print("built", len(text))
        except ValueError as e:
            print(e)
        """,
        timeout=300,
    )
    assert result.returncode == 0, result.stderr
    assert result.stdout == too_long(needed) + "\n"


@pytest.mark.parametrize(
    "expression, digits_at_the_bound",
    [
        ("1e99989", 10),  # 99990 digits before the point
        ("-4.5e99989", 10),
        ("3e99989*i", 10),
        ("1+3e99989*i", 10),
    ],
)
def test_fixed_texts_at_the_bound_are_still_written(split_complex, expression, digits_at_the_bound):
    q = Quarnel(expression)
    text = q.get({}, digits_at_the_bound, FmtFlags.fixed)
    part = split_complex(text)[1] if "i" in expression else text
    assert sum(c.isdigit() for c in part) == MAX_DIGITS
    with pytest.raises(ValueError) as info:
        q.get({}, digits_at_the_bound + 1, FmtFlags.fixed)
    assert str(info.value) == too_long(MAX_DIGITS + 1)


@pytest.mark.parametrize(
    "flags",
    [FmtFlags.default, FmtFlags.scientific, FmtFlags.showpoint, FmtFlags.scientific | FmtFlags.uppercase],
)
@pytest.mark.parametrize("expression", ["6e67000000", "-1e-300000000", "3e10000000*i", "1+4e-10000000*i"])
def test_other_notations_write_huge_exponents_as_exponents(expression, flags):
    text = Quarnel(expression).get({}, 12, flags)
    assert len(text) < 100, text


@pytest.mark.parametrize(
    "expression, text",
    [
        ("6e67000000*6e67000000", "inf"),
        ("-6e67000000*6e67000000", "-inf"),
        ("1e-300000000", "0.00000"),
        ("1e-300000000*i", "0.00000+i*(0.00000)"),
    ],
)
def test_fixed_texts_of_extreme_values_that_write_few_digits(expression, text):
    assert Quarnel(expression).get({}, 5, FmtFlags.fixed) == text


# --- Texts that are not valid UTF-8 --------------------------------------------

def not_utf8(what, byte, offset):
    return f"The {what} is not valid UTF-8: the byte {byte} at offset {offset} begins no valid character"


BYTE_TEXTS = [
    (lambda: Quarnel(b"x\xff+1"), not_utf8("expression", r"\xff", 1)),
    (lambda: Quarnel(b"\xce"), not_utf8("expression", r"\xce", 0)),
    (lambda: Quarnel("x").set_expression(b"x+\xe2\x82"), not_utf8("expression", r"\xe2", 2)),
    (lambda: setattr(Quarnel("x"), "expression", b"\xc0\xaf"), not_utf8("expression", r"\xc0", 0)),
    (lambda: Quarnel("x").get({b"x\xff": "1"}), not_utf8("variable name", r"\xff", 1)),
    (lambda: Quarnel("x").get({"x": b"\xff"}), not_utf8("value text", r"\xff", 0)),
    (lambda: Quarnel("x").get({"x": b"1.5\xed\xa0\x80"}), not_utf8("value text", r"\xed", 3)),
    (lambda: Quarnel("x").get_from_float({b"\x80": 1.0}), not_utf8("variable name", r"\x80", 0)),
    (lambda: Quarnel("x").get_derivative(b"x\xff"), not_utf8("variable name", r"\xff", 1)),
    (lambda: Quarnel("x").get_derivative("x", {b"\xff": "1"}), not_utf8("variable name", r"\xff", 0)),
    (lambda: Quarnel("x").get_derivative("x", {"x": b"1\xff"}), not_utf8("value text", r"\xff", 1)),
    (lambda: mp_real_24(b"\xff"), not_utf8("value text", r"\xff", 0)),
]


@pytest.mark.parametrize("call, message", BYTE_TEXTS)
def test_byte_texts_that_are_not_utf8_are_refused_at_the_boundary(call, message):
    with pytest.raises(ValueError) as info:
        call()
    assert str(info.value) == message


def test_utf8_byte_texts_are_taken_wherever_a_text_is():
    q = Quarnel(b"x*\xce\xbb+1")
    assert q.expression == "x*\u03bb+1"
    assert q.variables() == {"x", "\u03bb"}
    assert q.get({b"x": b"2", "\u03bb": "3"}) == "7"
    assert q.get_derivative(b"x", {"x": "2", b"\xce\xbb": b"3"}) == "3"
    assert mp_real_24(b"1.5").str() == "1.5"


# Expressions whose parse or evaluation errors quote a text holding a
# multi-byte character, whole or cut at a byte the parser looked at.
MULTI_BYTE_CHARACTERS = ["\u00e9", "\u03bb", "\u20ac", "\U0001F600"]
TEMPLATES = [
    "({c})x", "(a){c}", "({c})({c})", "sin(x){c}", "{c}(x)", "1{c}", "{c}1.5", "1.5e{c}",
    "x{c}*(", "2*{c}!", "({c}", "{c})", "(({c}))+", "{c}+{c}", "{c}(2)", "x^{c}",
]


@pytest.mark.parametrize("c", MULTI_BYTE_CHARACTERS)
def test_every_error_about_multi_byte_characters_reaches_python_as_text(c):
    for template in TEMPLATES:
        text = template.format(c=c)
        for precision in (16, 24):
            for call in (
                lambda: Quarnel(text, precision).get({}),
                lambda: Quarnel(text + "*i", precision).get_derivative(c, {}),
            ):
                try:
                    call()
                except (ValueError, RuntimeError) as e:
                    # A UnicodeDecodeError is a ValueError too.
                    assert type(e) in (ValueError, RuntimeError), (text, e)


@pytest.mark.parametrize(
    "expression, message",
    [
        ("(a)\u03bb", "Variable name 'a)\\xce' contains forbidden characters: )"),
        ("sin(x)\u20ac", "Variable name 'x)\\xe2\\x82' contains forbidden characters: )"),
    ],
)
def test_a_message_cutting_a_character_shows_its_bytes(expression, message):
    with pytest.raises(ValueError) as info:
        Quarnel(expression, 16)
    assert str(info.value) == message


@pytest.mark.parametrize(
    "call, message",
    [
        (
            lambda: Quarnel("a\0b+1").get({}),
            "The required value is not found during the calculation of the expression, variable name: 'a\\0b'",
        ),
        (
            lambda: Quarnel("a\0b+1").get_derivative("a", {}),
            "The required value is not found during the calculation of the expression, variable name: 'a\\0b'",
        ),
        (
            lambda: Quarnel("f\0g(x)").get({"x": "1"}),
            "The required function is not found during the calculation of the expression, id: f\\0g",
        ),
        (
            lambda: Quarnel("f\0g(x)").get_derivative("x", {"x": "1"}),
            "The required function is not found during the calculation of the derivative, id: f\\0g",
        ),
        (
            lambda: Quarnel("a\0b!"),
            "Variable name 'a\\0b!' contains forbidden characters: !",
        ),
        (
            lambda: Quarnel("1a\0"),
            "Variable name '1a\\0' starts with the forbidden character '1', a variable name cannot "
            "begin with a number or a point",
        ),
    ],
)
def test_a_nul_in_a_quoted_name_is_shown_and_the_message_goes_on(call, message):
    with pytest.raises(ValueError) as info:
        call()
    assert str(info.value) == message


@pytest.mark.parametrize(
    "call, message",
    [
        (
            lambda: Quarnel("\u03bb+1").get({}),
            "The required value is not found during the calculation of the expression, variable name: '\u03bb'",
        ),
        (
            lambda: Quarnel("\u20ac!"),
            "Variable name '\u20ac!' contains forbidden characters: !",
        ),
        (lambda: Quarnel("x\\y"), "Variable name 'x\\y' contains forbidden characters: \\"),
    ],
)
def test_messages_about_valid_texts_are_unchanged(call, message):
    with pytest.raises(ValueError) as info:
        call()
    assert str(info.value) == message


# --- mp_real_24 reads its text as a value text ---------------------------------

@pytest.mark.parametrize("text", ["5\0junk", "\0", "1.5\0"])
def test_mp_real_24_refuses_a_nul_as_a_value_text_does(text):
    with pytest.raises(RuntimeError) as as_value:
        Quarnel("x").get({"x": text})
    with pytest.raises(RuntimeError) as as_number:
        mp_real_24(text)
    assert str(as_number.value) == str(as_value.value)
    assert "\\0" in str(as_number.value)


def test_mp_real_24_reads_what_a_value_text_reads():
    for text in ["5", "-0.25", "1e-5", "1.5e+3", ".5"]:
        assert mp_real_24(text).str() == Quarnel("x").get({"x": text}, 0)


# --- Objects whose __init__ never ran ------------------------------------------

UNINITIALISED_USES = {
    "Quarnel": [
        "q.get()",
        "q.get({'x': '1'}, 5, 0)",
        "q.get_from_float({'x': 1.0})",
        "q.get_derivative('x')",
        "q.variables()",
        "q.copy()",
        "q.get_precision()",
        "q.set_precision(32)",
        "q.precision",
        "setattr(q, 'precision', 32)",
        "q.get_expression()",
        "q.set_expression('x+1')",
        "q.expression",
        "setattr(q, 'expression', 'x+1')",
    ],
    "mp_real_24": ["q.str()", "q.str(30, FmtFlags.fixed)"],
}


@pytest.mark.parametrize(
    "class_name, use",
    [(name, use) for name, uses in UNINITIALISED_USES.items() for use in uses],
)
def test_an_object_whose_init_never_ran_is_refused(run_isolated, class_name, use):
    result = run_isolated(
        f"""
        import _quarnel
        from _quarnel import FmtFlags
        q = _quarnel.{class_name}.__new__(_quarnel.{class_name})
        for _ in range(3):
            try:
                print({use})
            except TypeError as e:
                print(e)
        """
    )
    assert result.returncode == 0, result.stderr
    message = f"_quarnel.{class_name} object is not initialised: its __init__ has not run\n"
    assert result.stdout == message * 3


def test_an_object_becomes_usable_once_init_runs():
    q = Quarnel.__new__(Quarnel)
    with pytest.raises(TypeError):
        q.get()
    q.__init__("x+1")
    assert q.get({"x": "1"}) == "2"
    assert q.copy().variables() == {"x"}
    n = mp_real_24.__new__(mp_real_24)
    n.__init__("0.5")
    assert n.str() == "0.5"


def test_a_subclass_that_skips_init_is_refused():
    class Skipping(Quarnel):
        def __init__(self):
            pass

    with pytest.raises(TypeError):
        Skipping().get()


def test_the_check_of_self_still_refuses_objects_of_the_other_class():
    q = Quarnel.__new__(Quarnel)
    with pytest.raises(TypeError):
        mp_real_24.str(q)
    with pytest.raises(TypeError):
        Quarnel.get(mp_real_24("1"))


# --- The imaginary unit --------------------------------------------------------

@pytest.mark.parametrize("unit", ["\u00e9", "\u00ff", "\u0080", "\u00c9", b"\xe9", b"\x80"])
@pytest.mark.parametrize("case_insensitive", [False, True])
def test_an_imaginary_unit_outside_ascii_is_refused(unit, case_insensitive):
    with pytest.raises(ValueError) as info:
        Quarnel("2*\u00e9", 24, unit, case_insensitive)
    assert str(info.value) == "The imaginary unit must be one ASCII character"


@pytest.mark.parametrize("unit", ["j", "I", "_", b"j"])
def test_any_ascii_character_can_be_the_imaginary_unit(unit):
    name = unit.decode() if isinstance(unit, bytes) else unit
    assert Quarnel(f"2*{name}", 24, unit).get() == "0+i*(2)"
