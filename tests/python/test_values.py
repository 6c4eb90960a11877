"""Value requests: result texts of real and complex values with digit
counts and format flags, transcendental digits against mpmath, and the
errors a request can meet."""

import mpmath
import pytest

from _quarnel import FmtFlags, Quarnel, mp_real_24

MISSING = "The required value is not found during the calculation of the expression, variable name: '{}'"


class TestRealTexts:
    def test_text_and_float_values(self):
        q = Quarnel("x*2")
        assert q.get({"x": "1.5"}) == "3"
        assert q.get_from_float({"x": 1.5}) == "3"

    @pytest.mark.parametrize(
        "digits, flags, expected",
        [
            (5, 0, "0.33333"),
            (3, FmtFlags.fixed, "0.333"),
            (3, FmtFlags.scientific, "3.333e-01"),
            (3, FmtFlags.fixed | FmtFlags.showpos, "+0.333"),
        ],
    )
    def test_digits_and_flags(self, digits, flags, expected):
        assert Quarnel("1/3").get({}, digits, flags) == expected

    @pytest.mark.parametrize("text", ["1.5", "-0.000123456789", "123456789.123456789", "1e30", "-7"])
    @pytest.mark.parametrize(
        "digits, flags",
        [(0, 0), (4, 0), (10, FmtFlags.fixed), (6, FmtFlags.scientific), (8, FmtFlags.showpoint),
         (3, FmtFlags.showpos | FmtFlags.uppercase | FmtFlags.scientific)],
    )
    def test_text_is_the_numbers_own_str(self, text, digits, flags):
        # At 24 digits the façade's text is exactly what the number type
        # writes for the same count and flags.
        assert Quarnel("x").get({"x": text}, digits, flags) == mp_real_24(text).str(digits, flags)

    @pytest.mark.parametrize("text", ["2", "2+0*i"])
    def test_flag_bits_beyond_the_int_range_pass_and_are_ignored(self, text):
        q = Quarnel(text)
        fixed = q.get({}, 3, FmtFlags.fixed)
        assert q.get({}, 3, 0x80000000 | FmtFlags.fixed) == fixed
        assert q.get({}, 3, 0xFFFF0000 | FmtFlags.fixed) == fixed
        # every flag the stream library has lies in the low 16 bits
        assert q.get({}, 3, 0xFFFFFFFF) == q.get({}, 3, 0xFFFF)

    @pytest.mark.parametrize(
        "text, values, expected",
        [
            ("log(x)", {"x": "0"}, "-inf"),
            ("sqrt(x)", {"x": "-1"}, "nan"),
            ("x", {"x": "inf"}, "inf"),
            ("x+1", {"x": "nan"}, "nan"),
        ],
    )
    def test_nan_and_infinity_are_results(self, text, values, expected):
        assert Quarnel(text).get(values) == expected

    def test_float_values_go_through_the_binary_double(self):
        # 0.1 as a double is not 0.1; the float request shows the difference.
        text = Quarnel("x", 64).get_from_float({"x": 0.1}, 30)
        assert text.startswith("0.1000000000000000055511151231")
        assert Quarnel("x", 64).get({"x": "0.1"}, 30) == "0.1"


class TestComplexTexts:
    @pytest.mark.parametrize(
        "text, expected",
        [
            ("2+3*i", "2+i*(3)"),
            ("2-3*i", "2+i*(-3)"),
            ("i-i", "0+i*(0)"),
            ("i", "0+i*(1)"),
            ("-i*i", "1+i*(0)"),
        ],
    )
    def test_both_parts_always_written(self, text, expected):
        assert Quarnel(text).get() == expected

    def test_flags_act_on_each_part(self):
        assert Quarnel("1+2*i").get({}, 0, FmtFlags.showpos) == "+1+i*(+2)"
        assert Quarnel("1/3-i/3").get({}, 3, FmtFlags.fixed) == "0.333+i*(-0.333)"
        assert Quarnel("1/4+i*1000").get({}, 2, FmtFlags.scientific) == "2.50e-01+i*(1.00e+03)"

    def test_letter_i_whatever_the_unit(self):
        assert Quarnel("j", imaginary_unit="j").get() == "0+i*(1)"
        assert Quarnel("2+J", imaginary_unit="J").get() == "2+i*(1)"

    def test_values_of_complex_expressions_are_real_parts(self):
        q = Quarnel("x*i")
        assert q.get({"x": "2"}) == "0+i*(2)"
        assert q.get_from_float({"x": 2.0}) == "0+i*(2)"

    @pytest.mark.parametrize(
        "number, expected",
        [
            ("1e" + "9" * 21, "inf"),
            ("1e+" + "9" * 100, "inf"),
            ("-2.5e" + "9" * 40, "-inf"),
            ("1e-" + "9" * 21, "0"),
            ("7.5e-" + "9" * 100, "0"),
            ("1e" + "0" * 30 + "5", "100000"),
            ("1e-" + "9" * 18, "0"),
        ],
    )
    def test_literals_and_values_with_very_long_exponents(self, number, expected):
        # The binary reader's exponent sum wraps past 18 digits; the result
        # must be the infinity or zero that such an exponent means.
        assert Quarnel(number + "+i").get({}, 10) == expected + "+i*(1)"
        assert Quarnel("x+i").get({"x": number}, 10) == expected + "+i*(1)"


class TestTranscendentalDigits:
    @pytest.mark.parametrize("precision", [24, 64, 128, 1024])
    @pytest.mark.parametrize(
        "text, value, reference",
        [
            ("sin(x)", "0.5", lambda: mpmath.sin(mpmath.mpf("0.5"))),
            ("cos(x)", "2", lambda: mpmath.cos(2)),
            ("tan(x)", "1", lambda: mpmath.tan(1)),
            ("exp(x)", "-3.25", lambda: mpmath.exp(mpmath.mpf("-3.25"))),
            ("log(x)", "10", lambda: mpmath.log(10)),
            ("atan(x)+asin(x/2)+acos(x/3)", "0.75",
             lambda: mpmath.atan(0.75) + mpmath.asin(0.375) + mpmath.acos(0.25)),
            ("x^pi", "2", lambda: mpmath.mpf(2) ** mpmath.pi),
        ],
    )
    def test_real_functions(self, precision, text, value, reference, assert_digits):
        assert_digits(Quarnel(text, precision).get({"x": value}, precision), reference, precision)

    @pytest.mark.parametrize("precision", [24, 64, 128, 1024])
    @pytest.mark.parametrize(
        "text, value, reference",
        [
            ("exp(i*x)", "1", lambda: mpmath.exp(1j)),
            ("log(x)+0*i", "-2", lambda: mpmath.log(-2)),
            ("sqrt(x)+0*i", "-2", lambda: mpmath.sqrt(-2)),
            ("sin(x+i)", "0.5", lambda: mpmath.sin(mpmath.mpc("0.5", 1))),
            ("(1+i)^x", "0.5", lambda: mpmath.power(mpmath.mpc(1, 1), mpmath.mpf("0.5"))),
        ],
    )
    def test_complex_functions(self, precision, text, value, reference, assert_digits, split_complex):
        real, imag = split_complex(Quarnel(text, precision).get({"x": value}, precision))
        assert_digits(real, lambda: mpmath.re(reference()), precision)
        assert_digits(imag, lambda: mpmath.im(reference()), precision)

    def test_pi_at_the_top_of_the_ladder(self, assert_digits):
        assert_digits(Quarnel("pi", 8192).get({}, 8192), lambda: +mpmath.pi, 8192)
        assert_digits(Quarnel("pi*i", 8192).get({}, 8192).partition("+i*(")[2][:-1], lambda: +mpmath.pi, 8192)


class TestRequestErrors:
    def test_missing_value(self):
        q = Quarnel("x+1")
        with pytest.raises(ValueError) as info:
            q.get()
        assert str(info.value) == MISSING.format("x")
        with pytest.raises(ValueError) as info:
            q.get_from_float({"y": 1.0})
        assert str(info.value) == MISSING.format("x")

    def test_unused_values_are_read_all_the_same(self):
        q = Quarnel("x+1")
        assert q.get({"x": "1", "y": "1"}) == "2"
        with pytest.raises(RuntimeError, match="abc"):
            q.get({"x": "1", "y": "abc"})

    def test_unreadable_text_in_a_complex_request(self):
        with pytest.raises(RuntimeError):
            Quarnel("x*i").get({"x": "1,5"})

    @pytest.mark.parametrize("text", ["1/0", "1/(x-x)", "i/0"])
    def test_division_by_zero(self, text):
        with pytest.raises(ValueError) as info:
            Quarnel(text).get({"x": "2"})
        assert str(info.value) == "Division by zero during the '/' operation"

    def test_requests_change_nothing(self):
        q = Quarnel("x/y")
        with pytest.raises(ValueError):
            q.get({"x": "1", "y": "0"})
        assert q.get({"x": "1", "y": "4"}) == "0.25"
        assert q.expression == "x/y" and q.precision == 24


class TestDerivativeTexts:
    """The derivative of a complex expression is written in the number's own
    form, unlike its value."""

    @pytest.mark.parametrize(
        "text, expected",
        [
            ("x+i", "1"),
            ("i*x", "(0,1)"),
            ("(2-3*i)*x", "(2,-3)"),
        ],
    )
    def test_complex_forms(self, text, expected):
        assert Quarnel(text).get_derivative("x", {"x": "1"}) == expected

    def test_value_and_derivative_of_the_same_number_differ(self):
        q = Quarnel("(2-3*i)*x")
        assert q.get({"x": "1"}) == "2+i*(-3)"
        assert q.get_derivative("x", {"x": "1"}) == "(2,-3)"

    def test_digits_and_flags_act_on_each_part(self):
        q = Quarnel("(1+i)*x^2")
        assert q.get_derivative("x", {"x": "3"}, 3, FmtFlags.fixed | FmtFlags.showpos) == (
            "(+6.000,+6.000)"
        )
        assert Quarnel("x^2").get_derivative("x", {"x": "3"}, 2, FmtFlags.scientific) == "6.00e+00"

    def test_variable_name_is_not_lowercased(self):
        q = Quarnel("X^2", case_insensitive=True)
        assert q.get_derivative("x", {"x": "2"}) == "4"
        assert q.get_derivative("X", {"x": "2"}) == "0"
