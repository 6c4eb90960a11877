"""Expression preparation: the checks on the caller's text, whitespace
removal, lower-casing, the imaginary-unit checks and complex detection."""

import pytest

from _quarnel import Quarnel

BRACKETS = "The given expression contains the wrong location and / or number of brackets"
EMPTY = "Cannot set the expression, the string is empty"
PARSER_EMPTY = "Expression string is empty or some substring within brackets is empty"
UPPERCASE_UNIT = (
    "Uppercase imaginary unit for case insensitive expressions is not supported. "
    "Specify imaginary unit in lower case for case insensitive expressions."
)
COMPARISON_IN_COMPLEX = (
    "The given quarnel expression with complex numbers contains wrong symbols: '<' or '>'"
)


def raises_exactly(exception, message, call, *args, **kwargs):
    with pytest.raises(exception) as info:
        call(*args, **kwargs)
    assert str(info.value) == message


def is_complex(text, unit="i", case_insensitive=False):
    """Whether the object would be complex, seen through the one check that
    only complex texts get, before any parsing: a '<' is refused."""
    try:
        Quarnel(f"({text})<1", imaginary_unit=unit, case_insensitive=case_insensitive)
    except ValueError as error:
        return str(error) == COMPARISON_IN_COMPLEX
    return False


class TestTextChecks:
    def test_empty_text(self):
        raises_exactly(ValueError, EMPTY, Quarnel, "")
        raises_exactly(ValueError, EMPTY, Quarnel("x").set_expression, "")

    @pytest.mark.parametrize("text", ["(x", "x)", ")x(", "((x)", "(x))", "())(()"])
    def test_brackets_out_of_balance(self, text):
        raises_exactly(ValueError, BRACKETS, Quarnel, text)

    def test_balanced_empty_brackets_are_left_to_the_parser(self):
        raises_exactly(ValueError, PARSER_EMPTY, Quarnel, "()")

    @pytest.mark.parametrize("text", [" ", "  \t\n", "\r\v"])
    def test_whitespace_only_passes_the_empty_check_and_fails_in_the_parser(self, text):
        raises_exactly(ValueError, PARSER_EMPTY, Quarnel, text)

    def test_bracket_check_runs_on_the_callers_text_before_lowercasing(self):
        raises_exactly(ValueError, BRACKETS, Quarnel, "X)", case_insensitive=True)
        raises_exactly(ValueError, BRACKETS, Quarnel, "(I", imaginary_unit="I", case_insensitive=True)


class TestWhitespaceAndCase:
    @pytest.mark.parametrize(
        "text, stored",
        [
            (" x +\t1\n", "x+1"),
            ("sin (x)", "sin(x)"),
            ("2 3", "23"),
            ("a b", "ab"),
            ("x\r\n+\v1", "x+1"),
        ],
    )
    def test_whitespace_is_removed(self, text, stored):
        assert Quarnel(text).get_expression() == stored

    def test_joined_digits_are_one_number(self):
        assert Quarnel("2 3+1").get() == "24"

    def test_form_feed_and_other_whitespace_stay(self):
        q = Quarnel("x\f+1")
        assert q.expression == "x\f+1"
        assert q.variables() == {"x\f"}
        assert Quarnel("x\u00a0+1").expression == "x\u00a0+1"

    def test_case_flag_lowercases_the_text(self):
        q = Quarnel(" SIN(X) ", case_insensitive=True)
        assert q.get_expression() == "sin(x)"
        assert q.variables() == {"x"}

    def test_without_case_flag_the_text_keeps_its_case(self):
        assert Quarnel("X+Y").expression == "X+Y"

    def test_value_keys_are_not_lowercased(self):
        q = Quarnel("X+1", case_insensitive=True)
        assert q.expression == "x+1"
        assert q.get({"x": "1"}) == "2"
        raises_exactly(
            ValueError,
            "The required value is not found during the calculation of the expression, "
            "variable name: 'x'",
            q.get,
            {"X": "1"},
        )

    @pytest.mark.parametrize("text", ["x+1", "2*i", "I"])
    def test_uppercase_unit_with_case_flag_is_refused_whatever_the_text(self, text):
        raises_exactly(ValueError, UPPERCASE_UNIT, Quarnel, text, imaginary_unit="I", case_insensitive=True)

    def test_uppercase_unit_without_case_flag(self):
        assert Quarnel("2*I", imaginary_unit="I").get() == "0+i*(2)"
        assert Quarnel("2*i", imaginary_unit="I").get({"i": "3"}) == "6"

    @pytest.mark.parametrize("unit", ["\u00e9", "\u00ff", "\u0080", "\u00c9"])
    def test_units_above_127_are_refused_before_the_case_check(self, unit):
        # Such a unit would arrive as the byte of its code point, while the
        # text arrives in UTF-8, so it could never occur in the text.
        raises_exactly(
            ValueError,
            "The imaginary unit must be one ASCII character",
            Quarnel,
            f"2*{unit}",
            imaginary_unit=unit,
            case_insensitive=True,
        )

    def test_every_byte_unit_is_read_as_unsigned_under_c_locales(self, run_isolated):
        # Under the C locales a byte above 127 has no lower-case form; the
        # checks must read it as unsigned, never as a negative char.
        for locale_name in ("C", "C.UTF-8"):
            result = run_isolated(
                f"""
                import locale
                locale.setlocale(locale.LC_ALL, {locale_name!r})
                from _quarnel import Quarnel
                for code in range(128, 256):
                    try:
                        Quarnel("1+x", imaginary_unit=chr(code), case_insensitive=True)
                        raise SystemExit(f"unit {{code}} was taken")
                    except ValueError as e:
                        assert str(e) == "The imaginary unit must be one ASCII character", e
                for code in range(ord("a"), ord("z") + 1):
                    q = Quarnel("1+2", imaginary_unit=chr(code), case_insensitive=True)
                    assert q.get() == "3", code
                print("ok")
                """
            )
            assert result.returncode == 0 and result.stdout == "ok\n", result.stderr + result.stdout


class TestComplexDetection:
    @pytest.mark.parametrize("text", ["2*i", "i", "sin(i)", "x+i*y", "2* i", "i+1"])
    def test_complex_with_unit_i(self, text):
        assert is_complex(text)

    @pytest.mark.parametrize("text", ["sin(x)", "pi", "2i", "x_i", "ix", "2 i", "i1"])
    def test_real_with_unit_i(self, text):
        assert not is_complex(text)

    def test_detection_runs_on_the_prepared_text(self):
        assert not is_complex("2 i")
        assert Quarnel("2* i").get() == "0+i*(2)"

    def test_case_flag_makes_detection_case_insensitive(self):
        assert is_complex("2*I", case_insensitive=True)
        assert Quarnel("2*I", case_insensitive=True).get() == "0+i*(2)"
        assert not is_complex("2*I")

    @pytest.mark.parametrize(
        "unit, text, complex_",
        [
            (".", "x+1", False),
            (".", "2.5", True),
            (".", "x", False),
            ("(", "x+1", False),
            ("*", "x+1", False),
            ("*", "2*3", True),
            ("j", "j", True),
            ("j", "i", False),
            ("_", "x_", False),
            ("x", "2*x", True),
            ("\\", "x+1", False),
            ("$", "x+1", False),
            ("|", "x|1", True),
        ],
    )
    def test_odd_units_stand_for_themselves(self, unit, text, complex_):
        assert is_complex(text, unit) == complex_

    @pytest.mark.parametrize("unit", list("^$\\.*+?()[]{}|"))
    def test_regex_syntax_units_never_break_the_pattern(self, unit):
        assert Quarnel("x", imaginary_unit=unit).get({"x": "1"}) == "1"

    def test_unit_j(self):
        assert Quarnel("j", imaginary_unit="j").get() == "0+i*(1)"


class TestComparisonsInComplexTexts:
    def test_real_comparisons_are_accepted(self):
        assert Quarnel("x<1").get({"x": "0"}) == "1"
        assert Quarnel("x>1").get({"x": "0"}) == "0"

    @pytest.mark.parametrize("text", ["i<1", "i>1", "x>i", "2*i+(x<1)"])
    def test_complex_comparisons_are_refused_before_parsing(self, text):
        raises_exactly(ValueError, COMPARISON_IN_COMPLEX, Quarnel, text)

    def test_refused_before_parser_errors(self):
        raises_exactly(ValueError, COMPARISON_IN_COMPLEX, Quarnel, "i<<+")


class TestNestingDepth:
    """Trees deeper than the bound are refused at parse time instead of
    exhausting the machine stack; trees at the bound work end to end."""

    LIMIT = 20000
    def test_both_sides_of_the_bound_and_far_beyond(self, run_isolated):
        result = run_isolated(
            f"""
            from _quarnel import Quarnel
            shapes = {{
                "chain": lambda n: "+".join(["x"] * n),
                "signs": lambda n: "-" * (n - 1) + "x",
                "calls": lambda n: "sin(" * (n - 1) + "x" + ")" * (n - 1),
            }}
            for name, shape in shapes.items():
                # sin at 8192 digits takes about a second a call
                cases = ((16, ""), (16, "+i")) if name == "calls" else ((16, ""), (8192, "+i"))
                for precision, unit_term in cases:
                    text = shape({self.LIMIT} - (1 if unit_term else 0))
                    if unit_term:
                        text = "(" + text + ")" + unit_term if name != "chain" else text + unit_term
                    q = Quarnel(text, precision)
                    q.copy().get({{"x": "0.5"}}, 5)
                    q.get_derivative("x", {{"x": "0.5"}}, 5)
                    print(name, precision, "ok", sorted(q.variables()))
                    for n in ({self.LIMIT} + 1, 300000):
                        try:
                            Quarnel(shape(n), precision)
                        except ValueError as error:
                            print(error)
            """,
            timeout=300,
        )
        assert result.returncode == 0, result.stderr
        lines = result.stdout.splitlines()
        message = f"The expression is nested too deeply: its depth exceeds the allowed maximum {self.LIMIT}"
        for name in ("chain", "signs", "calls"):
            starts = [i for i, line in enumerate(lines) if line.startswith(name + " ")]
            assert len(starts) == 2, lines
            for start in starts:
                assert lines[start].endswith(" ok ['x']")
                assert lines[start + 1 : start + 3] == [message, message]
