"""Accuracy of every operator and function of the language against mpmath.

For each precision P (16, 64 and 1024 by default) the script evaluates every
operator (| & = > < + - * / ^; no > < for complex) and function (sin asin
cos acos tan atan log sqrt exp abs, and sign for real) of the built module
over a grid of arguments: zeros of both signs, tiny and huge magnitudes,
values near 1, near pi and pi/2 and on both sides of each branch cut, and
infinities and NaN.

The rule is the accuracy tests' rule, judged by their own reference code
(tests/python/mp_reference.py): at the value the module stored for each
argument, every part of a result has at least P-1 correct significant
digits of the truth that mpmath computes at 3P+120 digits and checks at 40
digits more; on a branch cut the sign of a zero part picks the side. Where
the tests name the parts that are zero in the limit, a sweep cannot: a part
whose truth is below 10^-(2P+30) of the whole value may be a zero instead.
A truth beyond the range of the number type must come out infinite, one
below it zero. Arguments with an infinite or NaN part are judged against
Python's math and cmath (IEEE 754, C99 annex G), at the parts the module
stored: by class (a complex value with an infinite part is infinite even if
the other part is NaN), and finite parts to min(P-1, 15) digits, the digits
of a double. A division by zero and the complex abs of an infinite part
raise by design.

Per function it prints the cases run, the cases that break the rule (wrong
digits or class), the unexpected exceptions, the truths that would not
settle, the least margin (correct digits beyond the P-1 needed, over the
results compared by digits that are not exact; "-" where all are) and the
case where it is least.

    python benchmarks/accuracy_sweep.py [--precisions 16,64,1024] [--with-8192]
        [--only NAME,...] [--real-only | --complex-only] [--huge] [--show N]

The exit status is 1 when some case breaks the rule.
"""

import argparse
import cmath
import decimal
import math
import sys
import time
from pathlib import Path

import mpmath

import _quarnel

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "tests" / "python"))
import mp_reference as ref  # noqa: E402

REAL_FUNCTIONS = ["sin", "asin", "cos", "acos", "tan", "atan", "log", "sqrt", "exp", "abs", "sign"]
COMPLEX_FUNCTIONS = REAL_FUNCTIONS[:-1]
REAL_OPERATORS = ["|", "&", "=", ">", "<", "+", "-", "*", "/", "^"]
COMPLEX_OPERATORS = ["|", "&", "=", "+", "-", "*", "/", "^"]

# Largest decimal exponents the module's number types hold: the real decimal
# type, and the binary parts of the complex type (2^(2^31) in decimal).
REAL_MAX_EXP10 = 2**26
COMPLEX_MAX_EXP10 = int(2**31 * math.log10(2))

# Digits a reference computed in double precision can vouch for.
DOUBLE_DIGITS = 15


# ---------------------------------------------------------------- grids


def real_grid(p):
    """Arguments of the real functions at precision p."""
    pi_digits = ref.decimal_digits(lambda: +mpmath.pi, p)
    return [
        "0", "-0", "1e-30", "-1e-30", f"1e-{p + 10}", "1e-300",
        "0.5", "-0.5", "0.7", "0.999999999", "-0.999999999",
        f"0.{'9' * (p // 2)}",
        "1", "-1", "1.000000001", f"1.{'0' * (p // 2 - 1)}1",
        "2", "-2.5", "3", "10", "-37.5", "100", "355", "710", "-1e5", "1e9",
        "123456789.123456789", "1e16", "1e22", "-1e22", "1e50", "7e99",
        pi_digits, "-" + pi_digits,
        ref.decimal_digits(lambda: mpmath.pi / 2, p), ref.decimal_digits(lambda: mpmath.pi * 1000, p),
        ref.decimal_digits(lambda: mpmath.pi * 10**20 / 2, p),
        "inf", "-inf", "nan",
    ]


# Beyond the exact trigonometric reduction range; run with --huge.
HUGE_REAL = ["1e100", "1e300", "-1e5000"]

REAL_OPERANDS = [
    "0", "-0", "1e-30", "0.5", "-0.5", "1", "-1", "2", "-3", "1.5", "10",
    "1e20", "100000000000000000001", "-1e22", "1e300", "inf", "-inf", "nan",
]

COMPLEX_PARTS = ["0", "1e-30", "-1e-30", "1e-9", "0.5", "-0.5", "1", "-1", "1.000000001", "2", "-2",
                 "700", "1e5", "-1e9", "1e22"]

# Negated, to give a part a negative zero: (2, -0), (-2, +0), (-0, -2), ...
COMPLEX_SIGNED = [("-2", "0"), ("2", "0"), ("0", "2"), ("0.5", "0"), ("-1.5", "0"), ("0", "-1.5"), ("-700", "0")]

COMPLEX_SPECIAL = [("inf", "0"), ("-inf", "1"), ("0", "inf"), ("1", "-inf"), ("inf", "inf"),
                   ("nan", "0"), ("0", "nan"), ("nan", "nan"), ("inf", "nan")]

COMPLEX_OPERANDS = [("0", "0"), ("1", "0"), ("0", "1"), ("-1", "0"), ("0.5", "-2"), ("1e-30", "1"),
                    ("1e22", "-1e-22"), ("2", "3"), ("-2", "0"), ("-0.75", "1e-20")]

# How a complex input is written: z = x+y*i, or its negation, the only way
# to give a part a negative zero (the readers give +0 for "-0", and x+y*i
# keeps +0 parts). The signs of the zeros are read back from the module.
FORMS = {"": "x+y*i", "-": "((x+y*i)*(0-1))"}


# ---------------------------------------------------------------- references


def finite(parts):
    return all(mpmath.isfinite(part.value) for part in parts)


def as_float(part):
    """A stored part as a float, with the sign of a zero."""
    value = float(part.value)
    return math.copysign(0.0, -1.0) if value == 0 and part.negative else value


MATH = {
    "sin": math.sin, "asin": math.asin, "cos": math.cos, "acos": math.acos, "tan": math.tan,
    "atan": math.atan, "log": math.log, "sqrt": math.sqrt, "exp": math.exp, "abs": abs,
}

CMATH = {
    "sin": cmath.sin, "asin": cmath.asin, "cos": cmath.cos, "acos": cmath.acos, "tan": cmath.tan,
    "atan": cmath.atan, "log": cmath.log, "sqrt": cmath.sqrt, "exp": cmath.exp,
}


def ieee_unary(name, x):
    if name == "sign":
        return 0.0 if x == 0 else math.copysign(1.0, x)
    try:
        return MATH[name](x)
    except ValueError:
        return -math.inf if (name == "log" and x == 0) else math.nan
    except OverflowError:
        return math.inf


def ieee_pow(a, b, b_text=None):
    """C99 pow; `b_text` decides the parity of an exponent too large for a float."""
    if b == 0 or a == 1:
        return 1.0
    if math.isnan(a) or math.isnan(b):
        return math.nan
    exact = decimal.Decimal(b_text) if b_text else None
    if exact is not None and exact.is_finite():
        odd = exact == exact.to_integral_value() and int(exact) % 2 == 1
    else:
        odd = math.isfinite(b) and b == int(b) and int(b) % 2 == 1
    if a == -math.inf and math.isfinite(b):
        return (-math.inf if odd else math.inf) if b > 0 else (-0.0 if odd else 0.0)
    if a == 0 and b < 0:
        return math.copysign(math.inf, a) if odd else math.inf
    try:
        return math.pow(a, b)
    except ValueError:
        return math.nan
    except OverflowError:
        return -math.inf if (a < 0 and odd) else math.inf


REAL_MP = {
    "sin": mpmath.sin, "asin": mpmath.asin, "cos": mpmath.cos, "acos": mpmath.acos, "tan": mpmath.tan,
    "atan": mpmath.atan, "log": mpmath.log, "sqrt": mpmath.sqrt, "exp": mpmath.exp, "abs": mpmath.fabs,
    "sign": mpmath.sign,
}

# As in the tests: mpmath's own complex atan loses a part far below the other.
COMPLEX_MP = {
    "sin": mpmath.sin, "asin": mpmath.asin, "cos": mpmath.cos, "acos": mpmath.acos, "tan": mpmath.tan,
    "atan": ref.complex_atan, "log": mpmath.log, "sqrt": mpmath.sqrt, "exp": mpmath.exp,
    "abs": lambda z: mpmath.mpc(abs(z)),
}


def real_function_truth(name):
    """The real function by mpmath, NaN outside its real domain."""

    def f(x):
        if name in ("asin", "acos") and abs(x) > 1 or name in ("log", "sqrt") and x < 0:
            return mpmath.nan
        if name == "log" and x == 0:
            return -mpmath.inf
        return REAL_MP[name](x)

    return f


def real_operator_truth(op, a, b):
    if op == "|":
        return mpmath.mpf(1 if (a != 0 or mpmath.isnan(a)) or (b != 0 or mpmath.isnan(b)) else 0)
    if op == "&":
        return mpmath.mpf(1 if (a != 0 or mpmath.isnan(a)) and (b != 0 or mpmath.isnan(b)) else 0)
    if op == "=":
        return mpmath.mpf(1 if a == b else 0)
    if op == ">":
        return mpmath.mpf(1 if a > b else 0)
    if op == "<":
        return mpmath.mpf(1 if a < b else 0)
    if op == "+":
        return a + b
    if op == "-":
        return a - b
    if op == "*":
        return a * b
    if op == "/":
        return a / b
    if a < 0 and not mpmath.isint(b):
        return mpmath.nan
    return mpmath.power(a, b)


def zero_power(b):
    if b == 0:
        return mpmath.mpc(1)
    if b.real > 0:
        return mpmath.mpc(0)
    # |0^b| = 0^Re(b): infinite for a negative real part, whatever the phase.
    return mpmath.mpc(mpmath.inf) if b.real < 0 else mpmath.mpc(mpmath.nan, mpmath.nan)


def complex_operator_truth(op, a, b):
    if op == "|":
        return mpmath.mpc(1 if a != 0 or b != 0 else 0)
    if op == "&":
        return mpmath.mpc(1 if a != 0 and b != 0 else 0)
    if op == "=":
        return mpmath.mpc(1 if a == b else 0)
    return mpmath.mpc({"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b,
                       "^": lambda: mpmath.power(a, b) if a != 0 else zero_power(b)}[op]())


# ---------------------------------------------------------------- judging


class Tally:
    def __init__(self):
        self.cases = 0
        self.failed = 0
        self.raised = 0
        self.unsettled = 0
        self.margin = math.inf
        self.least_case = ""
        self.examples = []

    def fail(self, description, show, raised=False):
        if raised:
            self.raised += 1
        else:
            self.failed += 1
        if len(self.examples) < show:
            self.examples.append(description)

    def record(self, margin, description):
        if margin < self.margin:
            self.margin = margin
            self.least_case = description

    def bad(self):
        return self.failed + self.raised


def run_module(expression, values, p):
    try:
        return _quarnel.Quarnel(expression, p).get(values, p + 5), None
    except (ValueError, OverflowError, RuntimeError) as e:
        return None, type(e).__name__


def value_class(values, is_complex):
    """finite, inf, -inf or nan; for a complex value inf or nan as a whole."""
    if is_complex:
        if any(mpmath.isinf(v) for v in values):
            return "inf"
        return "nan" if any(mpmath.isnan(v) for v in values) else "finite"
    (v,) = values
    if mpmath.isnan(v):
        return "nan"
    if mpmath.isinf(v):
        return "inf" if v > 0 else "-inf"
    return "finite"


def in_range(v, max_exp10):
    """A truth past the number type's range as the module must give it."""
    if not mpmath.isfinite(v) or v == 0:
        return v
    bits = mpmath.mag(v)  # an int of any size
    limit = (max_exp10 + 1) / math.log10(2)
    if bits > limit:
        return mpmath.inf if v > 0 else -mpmath.inf
    if bits < -limit:
        return mpmath.mpf(0)
    return v


def judge(tally, label, p, outcome, want, show, need=None, expect_raise=False):
    """One result against the truth `want` (an mpf or, for a complex
    result, an mpc; infinities and NaN allowed)."""
    text, error = outcome
    tally.cases += 1
    description = f"P={p} {label}"
    if expect_raise or error:
        if not (expect_raise and error):
            tally.fail(f"{description}: {error or text} (expected {'an error' if expect_raise else want})",
                       show, raised=bool(error))
        return
    need = p - 1 if need is None else need
    is_complex = isinstance(want, mpmath.mpc)
    digits = ref.working_digits(p) + 20
    with ref.long_int_texts(), mpmath.workdps(digits):
        max_exp10 = COMPLEX_MAX_EXP10 if is_complex else REAL_MAX_EXP10
        truths = [in_range(v, max_exp10) for v in ref.parts_of(want)]
        got = ref.read_value(text, digits)
        if len(got) != len(truths):
            tally.fail(f"{description}: got {text[:60]}, truth {mpmath.nstr(want, 20)}", show)
            return
        shown = " + i*".join(mpmath.nstr(v, min(p, 25)) for v in truths)
        if value_class([g.value for g in got], is_complex) != value_class(truths, is_complex):
            tally.fail(f"{description}: got {text[:60]}, truth {shown}", show)
            return
        if value_class(truths, is_complex) != "finite":
            return
        norm = max(abs(v) for v in truths)
        negligible = norm * mpmath.mpf(10) ** -(2 * p + 30)
        # a part negligible next to the value may be a zero (see the docstring)
        zeros = ["0" if abs(w) <= negligible and g.kind in ("+0", "-0") else None for g, w in zip(got, truths)]
        exact = mpmath.mpc(*truths) if is_complex else truths[0]
        try:
            ref.assert_digits(text, exact, p, zeros, need)
        except AssertionError as e:
            tally.fail(f"{description}: {e}", show)
            return
        compared = [ref.correct_digits(g.value, w) for g, w, z in zip(got, truths, zeros) if z is None and w != 0]
        # twice the digits of the type: exact, but for the reading of the texts
        if compared and min(compared) < 2 * p:
            tally.record(min(compared) - need, f"{description}: got {text[:70]}, truth {shown}")


def settled_truth(tally, f, arguments, p, cuts=()):
    """ref.truth, or None (counted) where mpmath does not settle."""
    try:
        return ref.truth(f, arguments, p, cuts)
    except AssertionError:
        tally.cases += 1
        tally.unsettled += 1
        return None


# ---------------------------------------------------------------- real


def sweep_real_functions(p, names, tallies, show, huge):
    grid = real_grid(p) + (HUGE_REAL if huge else [])
    arguments = {text: ref.stored("x", {"x": text}, p) for text in grid}
    for name in names:
        tally = tallies.setdefault(("real", name), Tally())
        for text in grid:
            outcome = run_module(f"{name}(x)", {"x": text}, p)
            label = f"{name}({text})"
            parts = arguments[text]
            if finite(parts):
                want = settled_truth(tally, real_function_truth(name), [parts], p)
                if want is not None:
                    judge(tally, label, p, outcome, want, show)
                continue
            x = as_float(parts[0])
            want = mpmath.mpf(ieee_unary(name, x))
            if name == "sign" and math.isnan(x):
                # NaN gives -1 or 1 by its sign flag: either is right
                want = mpmath.mpf(-1 if outcome[0] == "-1" else 1)
            elif mpmath.isfinite(want) and want not in (0, 1, -1):
                # e.g. atan(inf): mpmath's limit has every digit
                with mpmath.workdps(ref.working_digits(p)):
                    want = real_function_truth(name)(parts[0].value)
            judge(tally, label, p, outcome, want, show)


def sweep_real_operators(p, ops, tallies, show):
    arguments = {text: ref.stored("x", {"x": text}, p) for text in REAL_OPERANDS}
    for op in ops:
        tally = tallies.setdefault(("real", op), Tally())
        for ta in REAL_OPERANDS:
            for tb in REAL_OPERANDS:
                outcome = run_module(f"x{op}y", {"x": ta, "y": tb}, p)
                label = f"({ta}){op}({tb})"
                pa, pb = arguments[ta], arguments[tb]
                a, b = pa[0].value, pb[0].value
                fa, fb = as_float(pa[0]), as_float(pb[0])
                if op == "/" and b == 0:
                    judge(tally, label, p, outcome, None, show, expect_raise=True)
                    continue
                if op in "+-*/^" and not (finite(pa) and finite(pb)) or op == "^" and a == 0 and b < 0:
                    ref_value = {"+": lambda: fa + fb, "-": lambda: fa - fb, "*": lambda: fa * fb,
                                 "/": lambda: fa / fb, "^": lambda: ieee_pow(fa, fb, tb)}[op]()
                    judge(tally, label, p, outcome, mpmath.mpf(ref_value), show, need=min(p - 1, DOUBLE_DIGITS))
                    continue
                if op == "^" and a != 0 and abs(b) * abs(mpmath.log(abs(a))) > 1e12:
                    # A result far outside the number type: only its class.
                    big = b * mpmath.log(abs(a)) > 0
                    want = mpmath.inf if big else mpmath.mpf(0)
                    if a < 0 and not mpmath.isint(b):
                        want = mpmath.nan
                    elif a < 0 and mpmath.isint(b) and int(b) % 2 and big:
                        want = -mpmath.inf
                    judge(tally, label, p, outcome, want, show)
                    continue
                want = settled_truth(tally, lambda u, v: real_operator_truth(op, u, v), [pa, pb], p)
                if want is not None:
                    judge(tally, label, p, outcome, want, show)


# ---------------------------------------------------------------- complex


def sweep_complex_functions(p, names, tallies, show):
    points = [(x, y, "") for x in COMPLEX_PARTS for y in COMPLEX_PARTS]
    points += [(x, y, "-") for x, y in COMPLEX_SIGNED] + [(x, y, "") for x, y in COMPLEX_SPECIAL]
    arguments = {(x, y, form): ref.stored(FORMS[form], {"x": x, "y": y}, p) for x, y, form in points}
    for name in names:
        tally = tallies.setdefault(("complex", name), Tally())
        special = tallies.setdefault(("complex inf/nan", name), Tally())
        for x, y, form in points:
            outcome = run_module(f"{name}({FORMS[form]})", {"x": x, "y": y}, p)
            label = f"{name}({'-' if form else ''}({x}+{y}*i))"
            parts = arguments[(x, y, form)]
            if not finite(parts):
                z = complex(as_float(parts[0]), as_float(parts[1]))
                if name == "abs":
                    expect_raise = any(math.isinf(v) for v in (z.real, z.imag))
                    judge(special, label, p, outcome, mpmath.mpc(abs(z)), show, expect_raise=expect_raise)
                    continue
                try:
                    v = CMATH[name](z)
                    want = mpmath.mpc(v.real, v.imag)
                except OverflowError:
                    want = mpmath.mpc(mpmath.inf, 0)
                except ValueError:
                    # C99 signals an invalid operation here and returns NaN.
                    want = mpmath.mpc(mpmath.nan, mpmath.nan)
                judge(special, label, p, outcome, want, show, need=min(p - 1, DOUBLE_DIGITS))
                continue
            re, im = (part.value for part in parts)
            if name == "log" and re == 0 and im == 0 or name == "atan" and re == 0 and abs(im) == 1:
                # poles: an infinite part
                judge(tally, label, p, outcome, mpmath.mpc(mpmath.inf, 0), show)
                continue
            cuts = [0] if ref.on_branch_cut(name, parts) else []
            want = settled_truth(tally, COMPLEX_MP[name], [parts], p, cuts)
            if want is not None:
                judge(tally, label, p, outcome, want, show)


def sweep_complex_operators(p, ops, tallies, show):
    arguments = {v: ref.stored("x+y*i", {"x": v[0], "y": v[1]}, p) for v in COMPLEX_OPERANDS}
    for op in ops:
        tally = tallies.setdefault(("complex", op), Tally())
        for va in COMPLEX_OPERANDS:
            for vb in COMPLEX_OPERANDS:
                values = {"a": va[0], "b": va[1], "c": vb[0], "d": vb[1]}
                outcome = run_module(f"(a+b*i){op}(c+d*i)", values, p)
                label = f"({va[0]}+{va[1]}*i){op}({vb[0]}+{vb[1]}*i)"
                pa, pb = arguments[va], arguments[vb]
                if op == "/" and all(part.value == 0 for part in pb):
                    judge(tally, label, p, outcome, None, show, expect_raise=True)
                    continue
                cuts = [0] if op == "^" and ref.on_branch_cut("pow", pa) else []
                want = settled_truth(tally, lambda u, v: complex_operator_truth(op, u, v), [pa, pb], p, cuts)
                if want is not None:
                    judge(tally, label, p, outcome, want, show)


# ---------------------------------------------------------------- main


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--precisions", default="16,64,1024")
    parser.add_argument("--with-8192", action="store_true", help="add precision 8192")
    parser.add_argument("--only", default="", help="comma-separated functions or operators")
    parser.add_argument("--real-only", action="store_true")
    parser.add_argument("--complex-only", action="store_true")
    parser.add_argument("--huge", action="store_true", help="add real arguments beyond 1e100")
    parser.add_argument("--show", type=int, default=3, help="failing cases shown per function")
    args = parser.parse_args()

    sys.set_int_max_str_digits(0)
    precisions = [int(v) for v in args.precisions.split(",") if v]
    if args.with_8192 and 8192 not in precisions:
        precisions.append(8192)
    only = set(v for v in args.only.split(",") if v)

    def pick(names):
        return [n for n in names if not only or n in only]

    tallies = {}
    started = time.perf_counter()
    for p in precisions:
        if not args.complex_only:
            sweep_real_functions(p, pick(REAL_FUNCTIONS), tallies, args.show, args.huge)
            sweep_real_operators(p, pick(REAL_OPERATORS), tallies, args.show)
        if not args.real_only:
            sweep_complex_functions(p, pick(COMPLEX_FUNCTIONS), tallies, args.show)
            sweep_complex_operators(p, pick(COMPLEX_OPERATORS), tallies, args.show)

    print(f"precisions {precisions}; right = P-1 correct digits a part (tests/python/mp_reference.py); "
          f"{time.perf_counter() - started:.0f} s")
    print(f"{'kind':15} {'name':5} {'cases':>6} {'failed':>6} {'raised':>6} {'unsettled':>9} {'margin':>7}  least case")
    failing = False
    for (kind, name), t in tallies.items():
        margin = f"{t.margin:7.1f}" if math.isfinite(t.margin) else f"{'-':>7}"
        print(f"{kind:15} {name:5} {t.cases:6d} {t.failed:6d} {t.raised:6d} {t.unsettled:9d} {margin}  {t.least_case}")
        failing = failing or t.bad() > 0
    if args.show:
        for (kind, name), t in tallies.items():
            for example in t.examples:
                print(f"  {kind} {name}: {example}")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
