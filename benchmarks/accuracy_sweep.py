"""Accuracy of every operator and function of the language against mpmath.

For each precision P (16, 64 and 1024 by default) the script evaluates every
operator (| & = > < + - * / ^; no > < for complex) and function (sin asin
cos acos tan atan log sqrt exp abs, and sign for real) of the built module
over a grid of arguments: zeros of both signs, tiny and huge magnitudes,
values near 1, near pi and pi/2 and on both sides of each branch cut, and
infinities and NaN. The truth is computed by mpmath at 2P+40 digits or more,
at the exact value that the module stored for each input (complex inputs are
rounded to binary, so their parts are read back from the module), and
recomputed at a higher precision until two evaluations agree.

A result is right when it has at least P-4 correct significant digits beyond
what the condition number of the function at that input explains: the digits
lost may reach 4 + log10(cond). Complex results are judged part by part, each
against the condition number of that part. Trigonometric arguments are exact
decimal texts, so for sin, cos and tan the condition number counts only the
error of a reduced argument (at most pi/2 in size), which is large only near
the zeros and poles. The class of each result (finite, +inf, -inf, NaN, or an
exception) must agree with the truth, which follows IEEE 754 and C99 for
infinite and NaN operands; a division by zero and the complex abs of an
infinite part raise by design.

Per function it prints the cases run, the class mismatches, the unexpected
exceptions, the truths that would not settle, the worst digits lost beyond
the rule (0 when every case is right) and that worst case.

    python benchmarks/accuracy_sweep.py [--precisions 16,64,1024] [--with-8192]
        [--only NAME,...] [--real-only | --complex-only] [--show N]

The exit status is 1 when some case breaks the rule.
"""

import argparse
import cmath
import decimal
import math
import sys
import time

import mpmath

import _quarnel

REAL_FUNCTIONS = ["sin", "asin", "cos", "acos", "tan", "atan", "log", "sqrt", "exp", "abs", "sign"]
COMPLEX_FUNCTIONS = REAL_FUNCTIONS[:-1]
REAL_OPERATORS = ["|", "&", "=", ">", "<", "+", "-", "*", "/", "^"]
COMPLEX_OPERATORS = ["|", "&", "=", "+", "-", "*", "/", "^"]

# Largest decimal exponents the module's number types hold: the real decimal
# type, and the binary parts of the complex type (2^(2^31) in decimal).
REAL_MAX_EXP10 = 2**26
COMPLEX_MAX_EXP10 = int(2**31 * math.log10(2))


# ---------------------------------------------------------------- grids


def digits_of(value, p):
    """`value()` (computed with mpmath) as a decimal text of p significant digits."""
    with mpmath.workdps(p + 10):
        return mpmath.nstr(value(), p, min_fixed=-1, max_fixed=1)


def real_grid(p):
    """Arguments of the real functions at precision p."""
    values = [
        "0", "-0", "1e-30", "-1e-30", f"1e-{p + 10}", "1e-300",
        "0.5", "-0.5", "0.7", "0.999999999", "-0.999999999",
        f"0.{'9' * (p // 2)}",
        "1", "-1", "1.000000001", f"1.{'0' * (p // 2 - 1)}1",
        "2", "-2.5", "3", "10", "-37.5", "100", "355", "710", "-1e5", "1e9",
        "123456789.123456789", "1e16", "1e22", "-1e22", "1e50", "7e99",
        digits_of(lambda: +mpmath.pi, p), "-" + digits_of(lambda: +mpmath.pi, p),
        digits_of(lambda: mpmath.pi / 2, p), digits_of(lambda: mpmath.pi * 1000, p),
        digits_of(lambda: mpmath.pi * 10**20 / 2, p),
        "inf", "-inf", "nan",
    ]
    return values


# Beyond the exact trigonometric reduction range; run with --huge.
HUGE_REAL = ["1e100", "1e300", "-1e5000"]

REAL_OPERANDS = [
    "0", "-0", "1e-30", "0.5", "-0.5", "1", "-1", "2", "-3", "1.5", "10",
    "1e20", "100000000000000000001", "-1e22", "1e300", "inf", "-inf", "nan",
]

COMPLEX_PARTS = ["0", "1e-30", "-1e-30", "1e-9", "0.5", "-0.5", "1", "-1", "1.000000001", "2", "-2",
                 "700", "1e5", "-1e9", "1e22"]

# The second group is negated: (2, -0), (-2, +0), (-0, -2), (-0.5, -0), ...
COMPLEX_SIGNED = [("-2", "0"), ("2", "0"), ("0", "2"), ("0.5", "0"), ("-1.5", "0"), ("0", "-1.5"), ("-700", "0")]

COMPLEX_SPECIAL = [("inf", "0"), ("-inf", "1"), ("0", "inf"), ("1", "-inf"), ("inf", "inf"),
                   ("nan", "0"), ("0", "nan"), ("nan", "nan"), ("inf", "nan")]

COMPLEX_OPERANDS = [("0", "0"), ("1", "0"), ("0", "1"), ("-1", "0"), ("0.5", "-2"), ("1e-30", "1"),
                    ("1e22", "-1e-22"), ("2", "3"), ("-2", "0"), ("-0.75", "1e-20")]


# ---------------------------------------------------------------- values


def as_float(text):
    """The value the module reads from a text: its reader gives +0 for "-0"."""
    value = float(text)
    return 0.0 if value == 0 else value


def parse_real(text):
    t = text.strip().lower()
    if t in ("nan", "-nan", "+nan"):
        return mpmath.nan
    if t in ("inf", "+inf"):
        return mpmath.inf
    if t == "-inf":
        return -mpmath.inf
    return mpmath.mpf(t)


def parse_complex(text):
    real, sep, rest = text.partition("+i*(")
    assert sep and rest.endswith(")"), text
    return parse_real(real), parse_real(rest[:-1])


def real_class(v):
    if mpmath.isnan(v):
        return "nan"
    if mpmath.isinf(v):
        return "+inf" if v > 0 else "-inf"
    return "finite"


def complex_class(parts):
    if any(mpmath.isnan(v) for v in parts):
        return "nan"
    if any(mpmath.isinf(v) for v in parts):
        return "inf"
    return "finite"


def lost_digits(got, want, p, scale=None):
    """Significant digits of precision p that `got` misses of `want`;
    `scale` replaces |want| where the part is negligible next to the value."""
    err = abs(got - want)
    if err == 0:
        return 0.0
    ref = abs(want) if scale is None else scale
    if ref == 0:
        return float(p)
    return max(0.0, float(p + mpmath.log10(err / ref)))


# ---------------------------------------------------------------- IEEE references for non-finite operands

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


# ---------------------------------------------------------------- truths


def settle(compute, p, start):
    """Evaluates `compute(dps)` at rising precision until two evaluations agree
    to p + 8 digits in every part; returns the value or None."""
    dps = start
    previous = compute(dps)
    for _ in range(4):
        dps = dps + max(40, dps // 2)
        current = compute(dps)
        if agree(previous, current, p + 8):
            return current
        previous = current
    return None


def agree(a, b, digits):
    a = a if isinstance(a, tuple) else (a,)
    b = b if isinstance(b, tuple) else (b,)
    norm = max(abs(v) for v in a if mpmath.isfinite(v)) if all(mpmath.isfinite(v) for v in a) else None
    for x, y in zip(a, b):
        if not (mpmath.isfinite(x) and mpmath.isfinite(y)):
            if real_class(x) != real_class(y):
                return False
            continue
        scale = max(abs(x), (norm or 0) * mpmath.mpf(10) ** -(2 * digits))
        if scale == 0:
            continue
        if abs(x - y) > scale * mpmath.mpf(10) ** -digits:
            return False
    return True


def real_truth(name, x):
    """Exact-input value of a real function, NaN for a non-real result."""
    f = {"sin": mpmath.sin, "asin": mpmath.asin, "cos": mpmath.cos, "acos": mpmath.acos,
         "tan": mpmath.tan, "atan": mpmath.atan, "log": mpmath.log, "sqrt": mpmath.sqrt,
         "exp": mpmath.exp, "abs": abs, "sign": mpmath.sign}[name]
    if name in ("asin", "acos") and abs(x) > 1 or name in ("log", "sqrt") and x < 0:
        return mpmath.nan
    if name == "log" and x == 0:
        return -mpmath.inf
    return f(x)


def real_derivative(name, x, fx):
    return {
        "sin": lambda: mpmath.cos(x), "cos": lambda: -mpmath.sin(x), "tan": lambda: 1 + fx * fx,
        "asin": lambda: 1 / mpmath.sqrt(1 - x * x), "acos": lambda: -1 / mpmath.sqrt(1 - x * x),
        "atan": lambda: 1 / (1 + x * x), "log": lambda: 1 / x, "sqrt": lambda: 1 / (2 * fx),
        "exp": lambda: fx, "abs": lambda: mpmath.sign(x), "sign": lambda: 0,
    }[name]()


def real_cond(name, x, fx):
    if real_class(fx) != "finite" or fx == 0:
        return 1
    try:
        deriv = real_derivative(name, x, fx)
    except ZeroDivisionError:
        return mpmath.inf
    return trig_scale(name, abs(x)) * abs(deriv) / abs(fx)


def trig_scale(name, z_abs_real, z_abs_imag=0):
    """The argument size that the condition number multiplies: the whole
    argument, except for trigonometric functions, whose exact argument is
    reduced to at most pi/2."""
    if name in ("sin", "cos", "tan"):
        return min(z_abs_real, mpmath.pi / 2) + z_abs_imag
    return z_abs_real + z_abs_imag


def log10_cond(value):
    value = abs(value)
    if value == 0 or not mpmath.isfinite(value):
        return 0.0 if value == 0 else 1e9
    return max(0.0, float(mpmath.log10(value)))


def underflowed(v, max_exp10):
    return mpmath.isfinite(v) and v != 0 and float(mpmath.mag(v)) * math.log10(2) < -max_exp10 - 1


def overflowed(v, max_exp10):
    return mpmath.isfinite(v) and v != 0 and float(mpmath.mag(v)) * math.log10(2) > max_exp10 + 1


# ---------------------------------------------------------------- cases


class Tally:
    def __init__(self):
        self.cases = 0
        self.class_mismatch = 0
        self.raised = 0
        self.unsettled = 0
        self.worst = 0.0
        self.worst_case = ""
        self.examples = []

    def record(self, excess, description, show):
        if excess > 0 and len(self.examples) < show:
            self.examples.append(description)
        if excess > self.worst:
            self.worst = excess
            self.worst_case = description

    def bad(self):
        return self.class_mismatch + self.raised + (1 if self.worst > 0 else 0)


def run_module(expr, values, p):
    try:
        return _quarnel.Quarnel(expr, p).get(values, p + 20), None
    except (ValueError, OverflowError, RuntimeError) as e:
        return None, type(e).__name__


def check_real(tally, label, p, got_text, error, want, cond, show, expect_raise=False):
    """Judges one real result; `want` is an mpf (nan and infinities allowed)."""
    with mpmath.workdps(max(mpmath.mp.dps, 2 * p + 40)):
        judge_real(tally, label, p, got_text, error, want, cond, show, expect_raise)


def judge_real(tally, label, p, got_text, error, want, cond, show, expect_raise):
    tally.cases += 1
    if expect_raise or error:
        if not (expect_raise and error):
            if error:
                tally.raised += 1
            else:
                tally.class_mismatch += 1
            if len(tally.examples) < show:
                tally.examples.append(f"P={p} {label}: {error or got_text} (expected {'an error' if expect_raise else want})")
        return
    got = parse_real(got_text)
    if overflowed(want, REAL_MAX_EXP10):
        want = mpmath.inf if want > 0 else -mpmath.inf
    elif underflowed(want, REAL_MAX_EXP10):
        want = mpmath.mpf(0)
    if real_class(got) != real_class(want):
        tally.class_mismatch += 1
        if len(tally.examples) < show:
            tally.examples.append(f"P={p} {label}: got {got_text[:40]}, truth {mpmath.nstr(want, 20)}")
        return
    if real_class(want) != "finite":
        return
    lost = lost_digits(got, want, p)
    excess = lost - 4 - log10_cond(cond)
    tally.record(excess, f"P={p} {label}: got {got_text[:40]}, truth {mpmath.nstr(want, min(p, 40))}"
                 f" ({lost:.1f} digits lost)", show)


def sweep_real_functions(p, names, tallies, show, huge):
    grid = real_grid(p) + (HUGE_REAL if huge else [])
    for name in names:
        tally = tallies.setdefault(("real", name), Tally())
        for text in grid:
            got_text, error = run_module(f"{name}(x)", {"x": text}, p)
            xf = as_float(text) if text.lower().lstrip("-") in ("inf", "nan") else None
            if xf is not None:
                ref = ieee_unary(name, xf)
                want = mpmath.mpf(ref)
                if math.isfinite(ref) and ref not in (0.0, 1.0, -1.0):
                    with mpmath.workdps(2 * p + 40):
                        want = real_truth(name, mpmath.mpf(xf))
                if name == "sign" and math.isnan(xf):
                    # NaN gives -1 or 1 by its sign flag: only the class is fixed.
                    want = abs(parse_real(got_text)) if got_text and got_text != "nan" else mpmath.mpf(1)
                with mpmath.workdps(2 * p + 40):
                    check_real(tally, f"{name}({text})", p, got_text, error, want, 1, show)
                continue

            held = _quarnel.Quarnel("x", p).get({"x": text}, p + 40)

            def compute(dps, held=held):
                with mpmath.workdps(dps):
                    return real_truth(name, mpmath.mpf(held))

            # Enough digits to hold a large argument exactly.
            start = 2 * p + 40 + max(0, decimal.Decimal(held).adjusted())
            want = settle(compute, p, start)
            if want is None:
                tally.cases += 1
                tally.unsettled += 1
                continue
            with mpmath.workdps(start):
                x = mpmath.mpf(held)
                cond = real_cond(name, x, want)
                check_real(tally, f"{name}({text})", p, got_text, error, +want, cond, show)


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


def real_operator_cond(op, a, b, value):
    if op in "+-":
        return (abs(a) + abs(b)) / abs(value) if value != 0 else 1
    if op == "^":
        return abs(b) + (abs(b * mpmath.log(abs(a))) if a != 0 else 0)
    return 1


def sweep_real_operators(p, ops, tallies, show):
    for op in ops:
        tally = tallies.setdefault(("real", op), Tally())
        for ta in REAL_OPERANDS:
            for tb in REAL_OPERANDS:
                got_text, error = run_module(f"x{op}y", {"x": ta, "y": tb}, p)
                label = f"({ta}){op}({tb})"
                fa, fb = as_float(ta), as_float(tb)
                divides_by_zero = op == "/" and fb == 0
                exponents = [decimal.Decimal(t).adjusted() for t in (ta, tb) if math.isfinite(float(t))]
                with mpmath.workdps(2 * p + 40 + max([0] + exponents)):
                    if not (math.isfinite(fa) and math.isfinite(fb)) and op in "+-*/^":
                        ref = {"+": lambda: fa + fb, "-": lambda: fa - fb, "*": lambda: fa * fb,
                               "/": lambda: fa / fb if fb != 0 else math.nan,
                               "^": lambda: ieee_pow(fa, fb, tb)}[op]()
                        check_real(tally, label, p, got_text, error, mpmath.mpf(ref), 1, show, divides_by_zero)
                        continue
                    if op == "^" and fa == 0 and fb < 0:
                        check_real(tally, label, p, got_text, error, mpmath.mpf(ieee_pow(fa, fb)), 1, show)
                        continue
                    a, b = mpmath.mpf(ta), mpmath.mpf(tb)
                    if divides_by_zero:
                        check_real(tally, label, p, got_text, error, mpmath.nan, 1, show, True)
                        continue
                    if op == "^" and a != 0 and abs(b) * abs(mpmath.log(abs(a))) > 1e12:
                        # A result far outside the number type: only its class.
                        big = b * mpmath.log(abs(a)) > 0
                        want = (mpmath.inf if big else mpmath.mpf(0))
                        if a < 0 and not mpmath.isint(b):
                            want = mpmath.nan
                        elif a < 0 and mpmath.isint(b) and int(b) % 2 and big:
                            want = -mpmath.inf
                        check_real(tally, label, p, got_text, error, want, 1, show)
                        continue
                    want = real_operator_truth(op, a, b)
                    cond = real_operator_cond(op, a, b, want) if mpmath.isfinite(want) else 1
                    check_real(tally, label, p, got_text, error, want, cond, show)


# ---------------------------------------------------------------- complex


# How a complex input is written: z = x+y*i, or its negation (x+y*i)*(0-1),
# which is the only way to give a part a negative zero (the readers give +0
# for "-0", and x+y*i keeps +0 parts). Each form comes with the IEEE
# arithmetic the module does for it, to know the signs of its zero parts.
def plain_form(x, y):
    return (x + (y * 0.0 - 0.0 * 1.0), 0.0 + (y * 1.0 + 0.0 * 0.0))


def negated_form(x, y):
    a, b = plain_form(x, y)
    c, d = 0.0 - 1.0, 0.0 - 0.0
    return (a * c - b * d, a * d + b * c)


FORMS = {"": ("x+y*i", plain_form), "-": ("((x+y*i)*(0-1))", negated_form)}


def stored_complex(x_text, y_text, p, form=""):
    """The parts the module holds for the input, with their signs of zero."""
    expression, emulate = FORMS[form]
    text = _quarnel.Quarnel(expression, p).get({"x": x_text, "y": y_text}, 2 * p + 30)
    with mpmath.workdps(2 * p + 40):
        re, im = parse_complex(text)
    re_f, im_f = emulate(as_float(x_text), as_float(y_text))
    return re, im, math.copysign(1.0, re_f), math.copysign(1.0, im_f)


def complex_function(name):
    return {"sin": mpmath.sin, "asin": mpmath.asin, "cos": mpmath.cos, "acos": mpmath.acos,
            "tan": mpmath.tan, "atan": mpmath.atan, "log": mpmath.log, "sqrt": mpmath.sqrt,
            "exp": mpmath.exp, "abs": abs}[name]


def on_cut(name, re, im):
    """Whether z lies on a branch cut of the function, where the sign of
    its zero part picks the side."""
    if name in ("asin", "acos"):
        return im == 0 and abs(re) > 1
    if name == "atan":
        return re == 0 and abs(im) > 1
    if name in ("log", "sqrt"):
        return im == 0 and re < 0
    return False


def complex_derivative(name, z, fz):
    return {
        "sin": lambda: mpmath.cos(z), "cos": lambda: -mpmath.sin(z), "tan": lambda: 1 + fz * fz,
        "asin": lambda: 1 / mpmath.sqrt(1 - z * z), "acos": lambda: -1 / mpmath.sqrt(1 - z * z),
        "atan": lambda: 1 / (1 + z * z), "log": lambda: 1 / z, "sqrt": lambda: 1 / (2 * fz),
        "exp": lambda: fz, "abs": lambda: 1,
    }[name]()


def check_complex(tally, label, p, got_text, error, want, conds, show, expect_raise=False):
    """Judges one complex result; `want` is a pair of parts, `conds` the
    condition number of each part."""
    with mpmath.workdps(max(mpmath.mp.dps, 2 * p + 40)):
        judge_complex(tally, label, p, got_text, error, want, conds, show, expect_raise)


def judge_complex(tally, label, p, got_text, error, want, conds, show, expect_raise):
    tally.cases += 1
    if expect_raise or error:
        if not (expect_raise and error):
            if error:
                tally.raised += 1
            else:
                tally.class_mismatch += 1
            if len(tally.examples) < show:
                tally.examples.append(f"P={p} {label}: {error or got_text} (expected {'an error' if expect_raise else want})")
        return
    got = parse_complex(got_text)
    want = tuple(mpmath.inf if overflowed(v, COMPLEX_MAX_EXP10) else
                 mpmath.mpf(0) if underflowed(v, COMPLEX_MAX_EXP10) else v for v in want)
    if complex_class(got) != complex_class(want):
        tally.class_mismatch += 1
        if len(tally.examples) < show:
            tally.examples.append(f"P={p} {label}: got {got_text[:60]}, truth {[mpmath.nstr(v, 12) for v in want]}")
        return
    if complex_class(want) != "finite":
        return
    norm = max(abs(v) for v in want)
    worst = 0.0
    for g, w, c in zip(got, want, conds):
        if abs(w) <= norm * mpmath.mpf(10) ** -(2 * p + 10):
            # A part that is zero, or negligible next to the other: judged
            # against the size of the whole value.
            lost = lost_digits(g, w, p, scale=norm) if norm else (0.0 if g == 0 else float(p))
            excess = lost - 4
        else:
            lost = lost_digits(g, w, p)
            excess = lost - 4 - log10_cond(c)
        worst = max(worst, excess)
    tally.record(worst, f"P={p} {label}: got {got_text[:70]}, truth "
                 f"{mpmath.nstr(want[0], min(p, 25))}+i*({mpmath.nstr(want[1], min(p, 25))})", show)


def complex_truth_at(name, re, im, re_sign, im_sign, p):
    """Truth of a complex function at exact parts: on a branch cut the zero
    part is replaced by a signed tiny one, picking the side its sign picks."""
    f = complex_function(name)
    cut = on_cut(name, re, im)
    exponent_span = max(abs(float(mpmath.log10(abs(v)))) for v in (re, im) if v != 0) if (re or im) else 0

    def compute(dps):
        with mpmath.workdps(dps):
            r, i = +re, +im
            if cut:
                tiny = mpmath.mpf(10) ** -(dps + p)
                if i == 0:
                    i = im_sign * tiny
                else:
                    r = re_sign * tiny
            z = mpmath.mpc(r, i)
            v = f(z)
            if name == "abs":
                return (v, mpmath.mpf(0))
            v = mpmath.mpc(v)
            return (v.real, v.imag)

    return settle(compute, p, 2 * p + 40 + int(2 * min(exponent_span, 400)))


def sweep_complex_functions(p, names, tallies, show):
    points = [(x, y, "") for x in COMPLEX_PARTS for y in COMPLEX_PARTS]
    points += [(x, y, "-") for x, y in COMPLEX_SIGNED] + [(x, y, "") for x, y in COMPLEX_SPECIAL]
    stored = {}
    for x, y, form in points:
        if all(math.isfinite(float(t)) for t in (x, y)):
            stored[(x, y, form)] = stored_complex(x, y, p, form)
    for name in names:
        tally = tallies.setdefault(("complex", name), Tally())
        for x, y, form in points:
            expression = FORMS[form][0]
            got_text, error = run_module(f"{name}({expression})", {"x": x, "y": y}, p)
            label = f"{name}({'-' if form else ''}({x}+{y}*i))"
            if (x, y, form) not in stored:
                fx, fy = as_float(x), as_float(y)
                expect_raise = name == "abs" and (math.isinf(fx) or math.isinf(fy))
                try:
                    v = abs(complex(fx, fy)) if name == "abs" else CMATH[name](complex(fx, fy))
                    want = (mpmath.mpf(v.real), mpmath.mpf(v.imag)) if name != "abs" else (mpmath.mpf(v), 0)
                except OverflowError:
                    want = (mpmath.inf, mpmath.mpf(0))
                except ValueError:
                    # C99 signals an invalid operation here and returns NaN.
                    want = (mpmath.nan, mpmath.nan)
                special = tallies.setdefault(("complex inf/nan", name), Tally())
                check_complex(special, label, p, got_text, error, want, (1, 1), show, expect_raise)
                continue
            re, im, re_sign, im_sign = stored[(x, y, form)]
            if name in ("log", "atan") and ((re == 0 and im == 0 and name == "log") or
                                            (name == "atan" and re == 0 and abs(im) == 1)):
                check_complex(tally, label, p, got_text, error, (mpmath.inf, mpmath.mpf(0)), (1, 1), show)
                continue
            want = complex_truth_at(name, re, im, re_sign, im_sign, p)
            if want is None:
                tally.cases += 1
                tally.unsettled += 1
                continue
            with mpmath.workdps(2 * p + 40):
                z = mpmath.mpc(re, im)
                fz = mpmath.mpc(*want)
                conds = []
                if complex_class(want) == "finite" and fz != 0:
                    try:
                        deriv = abs(complex_derivative(name, z, fz)) if name != "abs" else 1
                    except ZeroDivisionError:
                        deriv = mpmath.inf
                    scale = trig_scale(name, abs(re), abs(im))
                    for part in want:
                        conds.append(scale * deriv / abs(part) if part != 0 else 1)
                else:
                    conds = [1, 1]
                check_complex(tally, label, p, got_text, error, want, conds, show)


def zero_power(b):
    if b == 0:
        return mpmath.mpc(1)
    if b.real > 0:
        return mpmath.mpc(0)
    # |0^b| = 0^Re(b): infinite for a negative real part, whatever the phase.
    return mpmath.mpc(mpmath.inf) if b.real < 0 else mpmath.mpc(mpmath.nan, mpmath.nan)


def complex_operator_truth(op, a, b):
    if op == "|":
        return (mpmath.mpf(1 if a != 0 or b != 0 else 0), mpmath.mpf(0))
    if op == "&":
        return (mpmath.mpf(1 if a != 0 and b != 0 else 0), mpmath.mpf(0))
    if op == "=":
        return (mpmath.mpf(1 if a == b else 0), mpmath.mpf(0))
    v = {"+": lambda: a + b, "-": lambda: a - b, "*": lambda: a * b, "/": lambda: a / b,
         "^": lambda: mpmath.power(a, b) if a != 0 else zero_power(b)}[op]()
    v = mpmath.mpc(v)
    return (v.real, v.imag)


def sweep_complex_operators(p, ops, tallies, show):
    stored = {v: stored_complex(*v, p) for v in COMPLEX_OPERANDS}
    for op in ops:
        tally = tallies.setdefault(("complex", op), Tally())
        for va in COMPLEX_OPERANDS:
            for vb in COMPLEX_OPERANDS:
                got_text, error = run_module(f"(a+b*i){op}(c+d*i)", {"a": va[0], "b": va[1], "c": vb[0], "d": vb[1]}, p)
                label = f"({va[0]}+{va[1]}*i){op}({vb[0]}+{vb[1]}*i)"
                ra, ia, _, _ = stored[va]
                rb, ib, _, _ = stored[vb]
                if op == "/" and rb == 0 and ib == 0:
                    check_complex(tally, label, p, got_text, error, (mpmath.nan, mpmath.nan), (1, 1), show, True)
                    continue

                def compute(dps):
                    with mpmath.workdps(dps):
                        return complex_operator_truth(op, mpmath.mpc(ra, ia), mpmath.mpc(rb, ib))

                want = settle(compute, p, 2 * p + 40)
                if want is None:
                    tally.cases += 1
                    tally.unsettled += 1
                    continue
                with mpmath.workdps(2 * p + 40):
                    a, b = mpmath.mpc(ra, ia), mpmath.mpc(rb, ib)
                    value = mpmath.mpc(*want)
                    if op in "+-" and value != 0:
                        c = (abs(a) + abs(b)) / abs(value)
                        conds = [c * abs(value) / abs(part) if part else 1 for part in want]
                    elif op == "^" and a != 0:
                        c = abs(b) + abs(b * mpmath.log(a))
                        conds = [c * abs(value) / abs(part) if part else 1 for part in want]
                    elif op in "*/" and value != 0:
                        conds = [2 * abs(value) / abs(part) if part else 1 for part in want]
                    else:
                        conds = [1, 1]
                check_complex(tally, label, p, got_text, error, want, conds, show)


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

    print(f"precisions {precisions}; right = at most 4 + log10(cond) digits lost; "
          f"{time.perf_counter() - started:.0f} s")
    print(f"{'kind':8} {'name':5} {'cases':>6} {'class':>6} {'raised':>6} {'unsettled':>9} {'worst excess':>12}  worst case")
    failing = False
    for (kind, name), t in tallies.items():
        print(f"{kind:8} {name:5} {t.cases:6d} {t.class_mismatch:6d} {t.raised:6d} {t.unsettled:9d} "
              f"{t.worst:12.1f}  {t.worst_case if t.worst > 0 else ''}")
        failing = failing or t.bad() > 0
    if args.show:
        for (kind, name), t in tallies.items():
            for example in t.examples:
                print(f"  {kind} {name}: {example}")
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main())
