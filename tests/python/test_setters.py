"""Replacing expression and precision, and the promise that a failed
replacement leaves the object exactly as it was."""

import pytest

from _quarnel import Quarnel


class TestSetters:
    def test_set_expression_keeps_precision_and_reprepares(self):
        q = Quarnel("x", 100, case_insensitive=True)
        q.set_expression(" X * 2 ")
        assert q.get_expression() == "x*2"
        assert q.get_precision() == 128
        assert q.get({"x": "1"}, 10) == "2"

    def test_set_expression_switches_between_real_and_complex(self):
        q = Quarnel("x+1")
        q.expression = "x+i"
        assert q.get({"x": "1"}) == "1+i*(1)"
        q.expression = "x<2"
        assert q.get({"x": "1"}) == "1"
        q.expression = "2*i"
        assert q.get() == "0+i*(2)"

    def test_set_precision_rebuilds_at_the_new_precision(self):
        q = Quarnel("1/3", 16)
        q.set_precision(16)
        assert q.get_precision() == 16
        q.set_precision(300)
        assert q.get_precision() == 384
        assert q.get({}, 384) == "0." + "3" * 384

    def test_set_precision_keeps_the_complex_tree(self):
        q = Quarnel("1/3+i", 16)
        q.precision = 2000
        assert q.get({}, 2048).startswith("0." + "3" * 2048 + "+i*(1)")

    def test_set_precision_does_not_reprepare_the_text(self):
        q = Quarnel("X", case_insensitive=True)
        q.precision = 48
        assert q.expression == "x"


@pytest.mark.parametrize(
    "setup, values, failing, error",
    [
        # The new text is complex and is refused by the comparison check.
        ("Quarnel('x+1')", {"x": "1"}, "q.expression = 'i<1'", "'<' or '>'"),
        ("Quarnel('x+1')", {"x": "1"}, "q.set_expression('i>1')", "'<' or '>'"),
        # The new text is complex and refused by the parser.
        ("Quarnel('x+1')", {"x": "1"}, "q.expression = '2*i+'", None),
        # Real to real, complex to complex, complex to real parse failures.
        ("Quarnel('x+1', 64)", {"x": "1"}, "q.expression = 'x+'", None),
        ("Quarnel('x+i', 64)", {"x": "1"}, "q.expression = 'x*i*'", None),
        ("Quarnel('x+i', 64)", {"x": "1"}, "q.expression = 'x*'", None),
        ("Quarnel('x+i')", {"x": "1"}, "q.expression = ''", "string is empty"),
        ("Quarnel('x+i')", {"x": "1"}, "q.expression = '(x'", "brackets"),
        # A precision above the ladder.
        ("Quarnel('x/3', 100)", {"x": "1"}, "q.precision = 9000", "exceeds"),
        ("Quarnel('x/3+i', 100)", {"x": "1"}, "q.set_precision(2**32-1)", "exceeds"),
        # A failure after a successful switch to complex.
        ("Quarnel('x+1'); q.expression = 'x+i'", {"x": "1"}, "q.expression = 'x>i'", "'<' or '>'"),
    ],
)
def test_failed_setter_leaves_the_object_as_it_was(run_isolated, setup, values, failing, error):
    result = run_isolated(
        f"""
        from _quarnel import Quarnel

        def state(q, values):
            return (q.expression, q.precision, q.get(values, 30), sorted(q.variables()),
                    q.copy().get(values, 30))

        q = {setup}
        before = state(q, {values!r})
        try:
            {failing}
        except ValueError as e:
            message = str(e)
        else:
            raise SystemExit("the setter did not fail")
        expected = {error!r}
        assert expected is None or expected in message, message
        after = state(q, {values!r})
        assert after == before, (before, after)
        q.expression = 'x*2'
        assert q.get({{'x': '4'}}) == '8'
        print("ok")
        """
    )
    assert result.returncode == 0 and result.stdout == "ok\n", (result.returncode, result.stderr)
