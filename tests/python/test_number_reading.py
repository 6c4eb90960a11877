"""Reading numbers through the module: long complex literals and value texts
in time that grows with the text, and exponents at the edge of the readers'
range with the infinity or zero they mean."""

import pytest

from _quarnel import FmtFlags, Quarnel, mp_real_24


class TestLongComplexNumbers:
    def test_millions_of_digits_before_the_point(self, run_isolated):
        # Read one digit at a time, six million digits take the better part
        # of an hour; the timeout only has to tell that from a fraction of a
        # second.
        result = run_isolated(
            """
            from _quarnel import Quarnel
            digits = "1234567890" * 600_000
            print(Quarnel(digits + "*i").get({}, 20))
            print(Quarnel("x*i").get({"x": digits}, 20))
            print(Quarnel("x*i").get({"x": digits + ".75e-5999990"}, 20))
            """,
            timeout=300,
        )
        assert result.returncode == 0, result.stderr
        assert result.stdout.split() == [
            "0+i*(1.234567890123456789e+5999999)",
            "0+i*(1.234567890123456789e+5999999)",
            "0+i*(1234567890.123456789)",
        ]

    @pytest.mark.parametrize("precision", [16, 24, 1024])
    def test_long_integer_parts_equal_their_short_forms(self, precision):
        # Trailing zeros and an exponent that moves them are the same number,
        # to the last bit; so is a long literal and the same text as a value.
        long_form = "7" * 30_000 + "0" * 20_000
        short_form = "7" * 30_000 + "e20000"
        as_literal = Quarnel(long_form + "+0*i", precision).get({}, precision + 10)
        assert as_literal == Quarnel(short_form + "+0*i", precision).get({}, precision + 10)
        assert as_literal == Quarnel("x+0*i", precision).get({"x": long_form}, precision + 10)
        digits = "31415926535897932384" * 3000
        assert Quarnel(digits + "e-59990+0*i", precision).get({}, precision) == Quarnel(
            "x+0*i", precision
        ).get({"x": "." + digits + "e10"}, precision)


EDGE_EXPONENTS = [
    # text, real value, complex real part
    (".7e-2147483648", "0", "0"),
    ("-.7e-2147483648", "0", "0"),
    ("10E+2147483647", "inf", "inf"),
    ("-10E+2147483647", "-inf", "-inf"),
    ("700e2147483645", "inf", "inf"),
    ("1e67108864", "1e+67108864", "1e+67108864"),
    ("1e-700000000", "0", "0"),
    ("1e999999999999999", None, "inf"),
    ("-1e-999999999999999", None, "0"),
    ("1e" + "9" * 30, None, "inf"),
]


class TestExponentsAtTheEdge:
    @pytest.mark.parametrize("text, real, complex_part", EDGE_EXPONENTS)
    def test_values_and_literals(self, text, real, complex_part):
        if real is None:
            # Outside 32 bits: the real reader refuses the exponent.
            with pytest.raises(RuntimeError, match="Unable to parse the string"):
                Quarnel("x").get({"x": text})
            with pytest.raises(ValueError, match="Unknown number value"):
                Quarnel(text)
        else:
            assert Quarnel("x").get({"x": text}, 10) == real
            assert Quarnel("x", 8192).get({"x": text}, 10) == real
            # A leading minus is a sign operation on the literal.
            assert Quarnel(text).get({}, 10) == real
        complex_text = complex_part + "+i*(1)"
        assert Quarnel("x+i").get({"x": text}, 10) == complex_text
        assert Quarnel("x+i", 8192).get({"x": text}, 10) == complex_text
        assert Quarnel(text + "+i").get({}, 10) == complex_text

    def test_refused_texts_keep_their_error(self):
        with pytest.raises(RuntimeError, match='"1x2e2147483647"'):
            Quarnel("x").get({"x": "1x2e2147483647"})
        with pytest.raises(RuntimeError, match="Unable to parse string"):
            Quarnel("x+i").get({"x": "1e99999999999999999999x"})


def _mp_real_24_reads_like_values():
    try:
        mp_real_24("5\0junk")
    except RuntimeError:
        return True
    return False


@pytest.mark.skipif(
    not _mp_real_24_reads_like_values(),
    reason="mp_real_24 is not constructed through the value reader in this build",
)
@pytest.mark.parametrize("text, real", [(t, r) for t, r, _ in EDGE_EXPONENTS if r is not None])
def test_mp_real_24_at_the_edge(text, real):
    assert mp_real_24(text).str(10) == real
