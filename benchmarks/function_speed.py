"""What one call of each function of the language costs, against mpmath.

For every function, real and complex, and three mixed formulas, at each
precision, the script times one `Quarnel.get` with decimal-text values and,
alternately with it, mpmath (on its gmpy2 backend) doing the same work: read
the decimal texts, compute at the same digits, write the result as text.
Alternating the two within each repetition lets machine load hit both alike;
each side gets one warm-up call, then the best of --repeat runs counts. Each
row shows both times, their ratio (module / mpmath) and the correct
significant digits of the module's result against mpmath at 3P+120 digits,
computed at the values the module stored for its inputs (read back from the
module, since complex parts are binary).

With --first-call it also runs every function at 8192 digits in a fresh
process and prints the time of the first `get` there and of the next one,
which shows what one-time work (constants, tables) the first call pays for;
mpmath's first and next call are shown beside it for scale.

    python benchmarks/function_speed.py [--precisions 24,1024,8192]
        [--functions exp,log,...] [--kinds real,complex] [--repeat 3]
        [--first-call]

`--precisions ""` skips the table (for the first-call section alone). To
compare two builds, run the script once per build, with PYTHONPATH pointing
at the other build's install (the directory holding its `_quarnel*.so`):

    PYTHONPATH=/path/to/other/site-packages python benchmarks/function_speed.py

The header line names the `_quarnel` file that was loaded.
"""

import argparse
import os
import subprocess
import sys
import time

import mpmath

import _quarnel
from timing import interleaved_best

PRECISIONS = [24, 1024, 8192]
FIRST_CALL_DIGITS = 8192

# The imaginary parts of the complex arguments, added to the real inputs.
IMAG = {"x": "0.3", "y": "0.2"}
Z, W = "x+0.3*i", "y+0.2*i"

# name: (expression, values, sub-expressions whose stored values are the
# arguments, mpmath function of those arguments)
X = {"x": "0.7"}
# Not a half-integer exponent: mpmath would take x^2.5 as x^2*sqrt(x).
XY = {"x": "0.7", "y": "1.3"}
REAL = {
    "exp": ("exp(x)", X, ["x"], mpmath.exp),
    "log": ("log(x)", X, ["x"], mpmath.log),
    "sqrt": ("sqrt(x)", X, ["x"], mpmath.sqrt),
    "sin": ("sin(x)", X, ["x"], mpmath.sin),
    "cos": ("cos(x)", X, ["x"], mpmath.cos),
    "tan": ("tan(x)", X, ["x"], mpmath.tan),
    "asin": ("asin(x)", X, ["x"], mpmath.asin),
    "acos": ("acos(x)", X, ["x"], mpmath.acos),
    "atan": ("atan(x)", X, ["x"], mpmath.atan),
    "x^y": ("x^y", XY, ["x", "y"], mpmath.power),
    "sin*cos+tan": (
        "sin(x)*cos(y)+tan(x/y)", XY, ["x", "y"],
        lambda x, y: mpmath.sin(x) * mpmath.cos(y) + mpmath.tan(x / y),
    ),
    "exp*log+sqrt": (
        "exp(x)*log(y)+sqrt(x)", XY, ["x", "y"],
        lambda x, y: mpmath.exp(x) * mpmath.log(y) + mpmath.sqrt(x),
    ),
}

COMPLEX = {
    name: (f"{name}({Z})", X, [Z], REAL[name][3])
    for name in ["exp", "log", "sqrt", "sin", "cos", "tan", "asin", "acos", "atan"]
}
COMPLEX["x^y"] = (f"({Z})^({W})", XY, [Z, W], mpmath.power)
COMPLEX["abs"] = (f"abs({Z})", X, [Z], abs)
COMPLEX["exp*log+sqrt"] = (
    f"exp({Z})*log({W})+sqrt({Z})", XY, [Z, W],
    lambda z, w: mpmath.exp(z) * mpmath.log(w) + mpmath.sqrt(z),
)

TABLES = {"real": REAL, "complex": COMPLEX}


def parts(text):
    real, sep, rest = text.partition("+i*(")
    return [real, rest[:-1]] if sep else [text]


def from_text(text):
    values = [mpmath.mpf(t) for t in parts(text)]
    return values[0] if len(values) == 1 else mpmath.mpc(*values)


def to_text(value, digits):
    if isinstance(value, mpmath.mpc):
        return f"{mpmath.nstr(value.real, digits)}+i*({mpmath.nstr(value.imag, digits)})"
    return mpmath.nstr(value, digits)


def mpmath_call(kind, values, function, digits):
    """mpmath doing what one `get` does: decimal texts in, result text out."""
    names = sorted(values)

    def run():
        with mpmath.workdps(digits):
            if kind == "real":
                args = [mpmath.mpf(values[n]) for n in names]
            else:
                args = [mpmath.mpc(mpmath.mpf(values[n]), mpmath.mpf(IMAG[n])) for n in names]
            return to_text(function(*args), digits)

    return run


def correct_digits(text, truth, digits):
    """Significant digits of `text` that agree with `truth`, per part (the
    worse part counts), capped at `digits`."""
    got = [mpmath.mpf(t) for t in parts(text)]
    want = [mpmath.re(truth), mpmath.im(truth)] if len(got) == 2 else [mpmath.re(truth)]
    worst = digits
    for g, w in zip(got, want):
        if not (mpmath.isfinite(g) and mpmath.isfinite(w)):
            if not (g == w or (mpmath.isnan(g) and mpmath.isnan(w))):
                worst = 0
            continue
        error = abs(g - w)
        if error:
            scale = abs(w) if w else mpmath.mpf(1)
            worst = min(worst, int(mpmath.floor(-mpmath.log10(error / scale))))
    return max(worst, 0)


def truth_digits(entry, digits, text):
    expression, values, arguments, function = entry
    extra = 3 * digits + 120
    with mpmath.workdps(extra):
        # The value the module stored for each argument, read back exactly
        # enough that the truth is computed where the module computed.
        stored = [from_text(_quarnel.Quarnel(a, digits).get(values, extra)) for a in arguments]
        return correct_digits(text, function(*stored), digits)


def measure(kind, entry, digits, repeat):
    expression, values, arguments, function = entry
    q = _quarnel.Quarnel(expression, digits)
    (seconds, mp_seconds), (text, _) = interleaved_best(
        [lambda: q.get(values, digits), mpmath_call(kind, values, function, digits)], repeat
    )
    return seconds, mp_seconds, truth_digits(entry, digits, text)


def first_call_child(kind, name, digits):
    expression, values, arguments, function = TABLES[kind][name]
    q = _quarnel.Quarnel(expression, digits)
    times = []
    for action in [lambda: q.get(values, digits)] * 2 + [mpmath_call(kind, values, function, digits)] * 2:
        start = time.perf_counter()
        action()
        times.append(time.perf_counter() - start)
    print(*times)


def selected(kinds, functions):
    for kind in kinds:
        for name, entry in TABLES[kind].items():
            if not functions or name in functions:
                yield kind, name, entry


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--precisions", default=",".join(map(str, PRECISIONS)))
    parser.add_argument("--functions", default="", help="comma-separated names; default all")
    parser.add_argument("--kinds", default="real,complex")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--first-call", action="store_true", help=f"also time first calls at {FIRST_CALL_DIGITS} digits")
    parser.add_argument("--child", nargs=3, metavar=("KIND", "NAME", "DIGITS"), help=argparse.SUPPRESS)
    args = parser.parse_args()

    sys.set_int_max_str_digits(0)
    if args.child:
        first_call_child(args.child[0], args.child[1], int(args.child[2]))
        return
    if mpmath.libmp.BACKEND != "gmpy":
        sys.exit(
            f"mpmath runs on its {mpmath.libmp.BACKEND!r} backend, not gmpy2: "
            "its times would not be a fair yardstick; install gmpy2 into this interpreter"
        )

    precisions = [int(p) for p in args.precisions.split(",") if p]
    functions = set(f for f in args.functions.split(",") if f)
    kinds = [k for k in args.kinds.split(",") if k]
    import gmpy2

    print(f"_quarnel: {_quarnel.__file__}")
    print(
        f"python {sys.version.split()[0]}, mpmath {mpmath.__version__} on {mpmath.libmp.BACKEND}"
        f" (gmpy2 {gmpy2.version()}), repeat {args.repeat}, load {os.getloadavg()[0]:.1f}"
    )

    if precisions:
        print()
        print(f"{'kind':8} {'function':13} {'digits':>6} {'module s':>10} {'mpmath s':>10} {'ratio':>7} {'correct':>7}")
        for kind in kinds:
            for digits in precisions:
                for _, name, entry in selected([kind], functions):
                    seconds, mp_seconds, correct = measure(kind, entry, digits, args.repeat)
                    print(
                        f"{kind:8} {name:13} {digits:6} {seconds:10.3g} {mp_seconds:10.3g}"
                        f" {seconds / mp_seconds:7.2f} {correct:7}",
                        flush=True,
                    )

    if args.first_call:
        print()
        print(f"first call in a fresh process, {FIRST_CALL_DIGITS} digits")
        print(f"{'kind':8} {'function':13} {'module 1st':>10} {'module 2nd':>10} {'mpmath 1st':>10} {'mpmath 2nd':>10}")
        for kind, name, _ in selected(kinds, functions):
            out = subprocess.run(
                [sys.executable, os.path.abspath(__file__), "--child", kind, name, str(FIRST_CALL_DIGITS)],
                capture_output=True, text=True, check=True,
            ).stdout
            times = [float(t) for t in out.split()]
            print(f"{kind:8} {name:13}" + "".join(f" {t:10.3g}" for t in times), flush=True)


if __name__ == "__main__":
    main()
