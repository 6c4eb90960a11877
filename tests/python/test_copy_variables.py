"""Copies are deep and independent; variables lists the names of the
selected tree."""

import gc

import pytest

from _quarnel import Quarnel


class TestCopy:
    def test_copy_keeps_everything(self):
        source = Quarnel("x*y", 100)
        copy = source.copy()
        assert isinstance(copy, Quarnel) and copy is not source
        assert copy.get_precision() == 128
        assert copy.get_expression() == "x*y"
        values = {"x": "1.25", "y": "-3"}
        assert copy.get(values, 40) == source.get(values, 40) == "-3.75"

    def test_copies_are_independent(self):
        source = Quarnel("x+1")
        copy = source.copy()
        copy.set_expression("x*10")
        copy.set_precision(1000)
        assert source.expression == "x+1" and source.precision == 24
        assert source.get({"x": "2"}) == "3"
        source.expression = "x-1"
        assert copy.get({"x": "2"}) == "20"

    def test_copy_outlives_its_source(self):
        source = Quarnel("sin(x)^2+cos(x)^2", 64)
        copy = source.copy()
        del source
        gc.collect()
        assert copy.get({"x": "0.3"}, 20) == "1"

    def test_copy_of_a_copy_and_many_copies(self):
        copies = [Quarnel("2*i+x").copy().copy() for _ in range(50)]
        assert {c.get({"x": "1"}) for c in copies} == {"1+i*(2)"}

    def test_copy_of_a_complex_object_is_complex(self):
        copy = Quarnel("x+i", 32, "i").copy()
        assert copy.get({"x": "1"}) == "1+i*(1)"

    def test_copy_keeps_unit_and_case_flag(self):
        copy = Quarnel("J*X", imaginary_unit="J", case_insensitive=False).copy()
        assert copy.get({"X": "3"}) == "0+i*(3)"
        lowered = Quarnel("X", case_insensitive=True).copy()
        lowered.expression = "Y+1"
        assert lowered.expression == "y+1"

    def test_copy_after_turning_complex_to_real(self):
        q = Quarnel("2*i")
        q.expression = "x*2"
        copy = q.copy()
        assert copy.get({"x": "3"}) == "6"
        copy.expression = "i"
        assert copy.get() == "0+i*(1)"

    def test_copy_of_a_deep_tree(self):
        text = "(" * 2000 + "x" + "+1)" * 2000
        copy = Quarnel(text).copy()
        assert copy.get({"x": "0"}) == "2000"


class TestVariables:
    @pytest.mark.parametrize(
        "text, names",
        [
            ("x+y*x", {"x", "y"}),
            ("2+3", set()),
            ("pi", set()),
            ("sin(x)", {"x"}),
            ("2*i+z", {"z"}),
            ("a.b+c:d_e*_f", {"a.b", "c:d_e", "_f"}),
            ("sign(abs(q))", {"q"}),
        ],
    )
    def test_names(self, text, names):
        result = Quarnel(text).variables()
        assert isinstance(result, set)
        assert result == names

    def test_case_flag_gives_prepared_names(self):
        assert Quarnel("X+Y", case_insensitive=True).variables() == {"x", "y"}

    def test_names_of_the_current_expression(self):
        q = Quarnel("x+i")
        q.expression = "a*b"
        assert q.variables() == {"a", "b"}

    def test_each_call_returns_a_new_set(self):
        q = Quarnel("x")
        first = q.variables()
        first.add("y")
        assert q.variables() == {"x"}
