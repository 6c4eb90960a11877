"""The module as Python sees it: docstring, version, classes, members,
argument names, defaults, docstrings and the import gate."""

import glob
import importlib.metadata
import json
import re
import os
import shutil
import subprocess
import sys

import pytest

import _quarnel
from _quarnel import FmtFlags, Quarnel, mp_real_24

MODULE_DOC = (
    "\n"
    "        Arbitrary-precision quarnel parser and solver.\n"
    "        -----------------------\n"
    "\n"
    "        .. currentmodule:: quarnel\n"
    "\n"
    "        .. autosummary::\n"
    "           :toctree: _generate\n"
    "    "
)

FLAGS = {
    "default": 0,
    "fixed": 4,
    "internal": 16,
    "left": 32,
    "right": 128,
    "scientific": 256,
    "showpoint": 1024,
    "showpos": 2048,
    "skipws": 4096,
    "unitbuf": 8192,
    "uppercase": 16384,
    "adjustfield": 176,
    "floatfield": 260,
}


def test_module_doc_and_version():
    assert _quarnel.__doc__ == MODULE_DOC
    assert len(_quarnel.__doc__) == 185
    assert _quarnel.__version__ == "4.0.3"
    assert _quarnel.__version__ == importlib.metadata.version("quarnel")


def test_module_members_in_registration_order():
    names = [n for n in vars(_quarnel) if n in ("FmtFlags", "Quarnel", "mp_real_24", "__version__")]
    assert names == ["FmtFlags", "Quarnel", "mp_real_24", "__version__"]


class TestFmtFlags:
    def test_values_are_plain_ints_in_order(self):
        values = {name: getattr(FmtFlags, name) for name in FLAGS}
        assert values == FLAGS
        assert all(type(v) is int for v in values.values())
        declared = [n for n in vars(FmtFlags) if n in FLAGS]
        assert declared == list(FLAGS)

    def test_no_other_public_attributes(self):
        operators = {"__or__", "__and__", "__xor__", "__ior__", "__iand__", "__ixor__", "__invert__"}
        public = {n for n in vars(FmtFlags) if not n.startswith("_")}
        assert public == set(FLAGS)
        assert operators <= set(vars(FmtFlags))

    def test_combinations(self):
        assert FmtFlags.fixed | FmtFlags.scientific == FmtFlags.floatfield
        assert FmtFlags.left | FmtFlags.right | FmtFlags.internal == FmtFlags.adjustfield
        assert FmtFlags.showpos + FmtFlags.fixed == 2052

    @pytest.mark.parametrize(
        "name, args, expected",
        [
            ("__or__", (4, 256), 260),
            ("__and__", (260, 256), 256),
            ("__xor__", (260, 4), 256),
            ("__ior__", (4, 256), 260),
            ("__iand__", (260, 4), 4),
            ("__ixor__", (260, 260), 0),
            ("__invert__", (4,), 0xFFFFFFFB),
        ],
    )
    def test_operator_methods_work_on_unsigned_ints(self, name, args, expected):
        assert getattr(FmtFlags, name)(*args) == expected

    def test_operator_methods_decline_operands_outside_unsigned_int(self):
        # As binding operators they answer NotImplemented, so Python can try
        # the other operand, instead of raising.
        assert FmtFlags.__or__(-1, 4) is NotImplemented
        assert FmtFlags.__and__(4, 2**32) is NotImplemented

    def test_cannot_be_constructed(self):
        with pytest.raises(TypeError, match=r"^_quarnel\.FmtFlags: No constructor defined!$|^FmtFlags: No constructor defined!$"):
            FmtFlags()

    def test_attributes_are_read_only(self):
        with pytest.raises(AttributeError):
            FmtFlags.fixed = 5
        assert FmtFlags.fixed == 4


class TestQuarnelClass:
    def test_members_in_registration_order(self):
        expected = [
            "__init__",
            "get_precision",
            "set_precision",
            "precision",
            "get_expression",
            "set_expression",
            "expression",
            "copy",
            "variables",
            "get",
            "get_derivative",
            "get_from_float",
        ]
        assert [n for n in vars(Quarnel) if n in expected] == expected

    @pytest.mark.parametrize(
        "member, doc",
        [
            ("copy", "Create copy of the Quarnel object."),
            ("variables", "Parsed variables from the expression."),
            (
                "get",
                "Calculate the value of the parsed quarnel string using the passed string values "
                "of the variables.",
            ),
            ("get_derivative", "Calculate the value of the partial derivative of the quarnel."),
            (
                "get_from_float",
                "Calculate the value of the parsed quarnel string using the passed real values "
                "of the variables.",
            ),
        ],
    )
    def test_method_docstrings(self, member, doc):
        # The binding puts the signature line first.
        assert getattr(Quarnel, member).__doc__.rstrip("\n").endswith("\n\n" + doc)

    @pytest.mark.parametrize("member", ["get_precision", "set_precision", "get_expression", "set_expression"])
    def test_accessors_have_no_docstring_of_their_own(self, member):
        doc = getattr(Quarnel, member).__doc__
        assert doc.count("\n") <= 1 and doc.startswith(member + "(")

    def test_property_docstrings(self):
        assert Quarnel.precision.__doc__ == "Precision with which the calculations will be performed."
        assert Quarnel.expression.__doc__ == "Quarnel expression that is ready for calculations."

    @pytest.mark.parametrize(
        "member, signature",
        [
            (
                "__init__",
                "__init__(self, expression, precision = 24, imaginary_unit = 'i', "
                "case_insensitive = False)",
            ),
            ("get", "get(self, variables_to_values = {}, digits = 0, format = 0)"),
            (
                "get_derivative",
                "get_derivative(self, variable, variables_to_values = {}, digits = 0, format = 0)",
            ),
            ("get_from_float", "get_from_float(self, variables_to_values = {}, digits = 0, format = 0)"),
            ("set_precision", "set_precision(self, arg0)"),
            ("set_expression", "set_expression(self, arg0)"),
            ("get_precision", "get_precision(self)"),
            ("copy", "copy(self)"),
            ("variables", "variables(self)"),
        ],
    )
    def test_argument_names_and_defaults(self, member, signature):
        # Type names in the signature line are the binding's own; names and
        # defaults are ours.
        line = getattr(Quarnel, member).__doc__.splitlines()[0]
        untyped = re.sub(r": [\w.]+(\[[^\]]*\])?", "", line).partition(" -> ")[0]
        assert untyped == signature

    def test_keyword_arguments(self):
        q = Quarnel(expression="x*2", precision=30, imaginary_unit="j", case_insensitive=True)
        assert q.get_precision() == 32
        assert q.get(variables_to_values={"x": "1.5"}, digits=3, format=FmtFlags.fixed) == "3.000"
        assert q.get_from_float(variables_to_values={"x": 1.5}, digits=0, format=0) == "3"

    def test_defaults(self):
        q = Quarnel("2*i+X")
        assert q.get_precision() == 24
        # Case-sensitive, and 'i' is the unit: X stays as written.
        assert q.variables() == {"X"}
        assert Quarnel("1+2").get() == "3"
        assert Quarnel("1+2").get_from_float() == "3"

    @pytest.mark.parametrize("call", [
        lambda q: q.set_precision(precision=32),
        lambda q: q.set_expression(expression="x"),
        lambda q: q.get_derivative(),
    ])
    def test_positional_only_and_required_arguments(self, call):
        with pytest.raises(TypeError):
            call(Quarnel("x"))


class TestMpReal24:
    def test_str_defaults_and_arguments(self):
        x = mp_real_24("1.5")
        assert x.str() == "1.5"
        assert x.str(5, FmtFlags.fixed) == "1.50000"
        assert x.str(digits=3, f=FmtFlags.scientific) == "1.500e+00"
        assert mp_real_24("-2").str(f=FmtFlags.showpos) == "-2"
        assert mp_real_24("2").str(f=FmtFlags.showpos) == "+2"

    def test_holds_24_digits(self):
        third = mp_real_24("0.333333333333333333333333333333333")
        assert third.str(24) == "0.333333333333333333333333"

    def test_signature_and_docstring(self):
        doc = mp_real_24.str.__doc__
        assert doc.splitlines()[0] == "str(self: _quarnel.mp_real_24, digits: int = 0, f: int = 0) -> str"
        assert doc.rstrip("\n").endswith(
            "\n\nReturns the number formatted as a string, with at least precision digits."
        )
        assert mp_real_24.__init__.__doc__.splitlines()[0] == (
            "__init__(self: _quarnel.mp_real_24, arg0: str) -> None"
        )

    def test_unreadable_text_raises_the_library_error(self):
        with pytest.raises(RuntimeError, match="abc"):
            mp_real_24("abc")

    def test_library_names_for_infinity_and_nan(self):
        assert mp_real_24("inf").str() == "inf"
        assert mp_real_24("-inf").str() == "-inf"
        assert mp_real_24("nan").str() == "nan"


def _other_interpreters():
    """CPython 3 interpreters on this machine other than 3.11: the system's,
    local ones and those of pyenv."""
    pyenv = os.environ.get("PYENV_ROOT", os.path.expanduser("~/.pyenv"))
    patterns = ("/usr/bin/python3.*", "/usr/local/bin/python3.*", os.path.join(pyenv, "versions", "*", "bin", "python3.*"))
    found = set()
    for pattern in patterns:
        for path in glob.glob(pattern):
            name = os.path.basename(path)
            if re.fullmatch(r"python3\.\d+", name) and name != "python3.11" and os.access(path, os.X_OK):
                found.add(os.path.realpath(path))
    return sorted(found)


@pytest.mark.parametrize(
    "interpreter",
    _other_interpreters()
    or [pytest.param(None, marks=pytest.mark.skip(reason="no Python 3 interpreter other than 3.11 on this machine"))],
)
def test_import_gate_refuses_other_interpreters(interpreter):
    code = (
        "import importlib.util, json, sys\n"
        f"located = importlib.util.spec_from_file_location('_quarnel', {_quarnel.__file__!r})\n"
        "try:\n"
        "    importlib.util.module_from_spec(located)\n"
        "    refusal = None\n"
        "except ImportError as e:\n"
        "    refusal = str(e)\n"
        "print(json.dumps([sys.version, refusal]))\n"
    )
    result = subprocess.run([interpreter, "-c", code], capture_output=True, text=True, timeout=300)
    assert result.returncode == 0, result.stderr
    version, refusal = json.loads(result.stdout)
    assert refusal is not None, f"{version} imported the module"
    # An interpreter that lacks some function of the 3.11 API the module calls
    # is refused by the dynamic loader before the module's entry can run.
    if "undefined symbol: " not in refusal:
        assert refusal == (
            "Python version mismatch: module was compiled for Python 3.11, "
            f"but the interpreter version is incompatible: {version}."
        )


def test_imports_under_this_interpreter():
    assert sys.version.startswith("3.11.")
    assert _quarnel.Quarnel("1").get() == "1"
