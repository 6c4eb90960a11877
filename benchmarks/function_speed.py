"""What one call of each function of the language costs, against exp.

For every function, real and complex, at each precision, the script times
one evaluation through `Quarnel.get` (best of a few runs, one run for slow
calls) and prints it beside one `exp` of the same number kind at the same
precision, the ratio of the two (what counts: the machine may be loaded),
mpmath's time for the same function at the same digits, and the correct
significant digits of the result against mpmath at more digits, so that
every timed result is also a spot check of its digits.

    python benchmarks/function_speed.py [--precisions 64,256,1024,4096,8192]
        [--functions log,atan,...] [--kinds real,complex] [--repeat R]
        [--budget S]

Run with PYTHONPATH pointing at another build of the module to compare
builds; with the number library's own log and atan (before the fast paths)
one call takes about a minute at 8192 digits, so limit the precisions or
functions there.
"""

import argparse
import sys

import mpmath

import _quarnel
from timing import best_time

PRECISIONS = [64, 256, 1024, 4096, 8192]

# name: (expression, values, mpmath function of the values)
REAL = {
    "exp": ("exp(x)", {"x": "0.7"}, lambda x: mpmath.exp(x)),
    "log": ("log(x)", {"x": "0.7"}, lambda x: mpmath.log(x)),
    "log large": ("log(x)", {"x": "123456.789"}, lambda x: mpmath.log(x)),
    "sqrt": ("sqrt(x)", {"x": "0.7"}, lambda x: mpmath.sqrt(x)),
    "sin": ("sin(x)", {"x": "0.7"}, lambda x: mpmath.sin(x)),
    "cos": ("cos(x)", {"x": "0.7"}, lambda x: mpmath.cos(x)),
    "tan": ("tan(x)", {"x": "0.7"}, lambda x: mpmath.tan(x)),
    "asin": ("asin(x)", {"x": "0.7"}, lambda x: mpmath.asin(x)),
    "acos": ("acos(x)", {"x": "0.7"}, lambda x: mpmath.acos(x)),
    "atan": ("atan(x)", {"x": "0.7"}, lambda x: mpmath.atan(x)),
    "atan large": ("atan(x)", {"x": "123456.789"}, lambda x: mpmath.atan(x)),
    "abs": ("abs(x)", {"x": "-0.7"}, lambda x: abs(x)),
    "sign": ("sign(x)", {"x": "-0.7"}, lambda x: mpmath.sign(x)),
    "x^y": ("x^y", {"x": "0.7", "y": "2.5"}, lambda x, y: mpmath.power(x, y)),
    "x^x": ("x^x", {"x": "1.7"}, lambda x: mpmath.power(x, x)),
}



def z(x, im):
    return mpmath.mpc(x, mpmath.mpf(im))


# The complex argument is x + 0.3i (and y + 0.2i for the exponent).
COMPLEX = {
    "exp": ("exp(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.exp(z(x, "0.3"))),
    "log": ("log(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.log(z(x, "0.3"))),
    "log real": ("log(x+0*i)", {"x": "0.7"}, lambda x: mpmath.log(x)),
    "sqrt": ("sqrt(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.sqrt(z(x, "0.3"))),
    "sin": ("sin(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.sin(z(x, "0.3"))),
    "cos": ("cos(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.cos(z(x, "0.3"))),
    "tan": ("tan(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.tan(z(x, "0.3"))),
    "asin": ("asin(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.asin(z(x, "0.3"))),
    "acos": ("acos(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.acos(z(x, "0.3"))),
    "atan": ("atan(x+0.3*i)", {"x": "0.7"}, lambda x: mpmath.atan(z(x, "0.3"))),
    "abs": ("abs(x+0.3*i)", {"x": "0.7"}, lambda x: abs(z(x, "0.3"))),
    "x^y": ("(x+0.3*i)^(y+0.2*i)", {"x": "0.7", "y": "2.5"}, lambda x, y: mpmath.power(z(x, "0.3"), z(y, "0.2"))),
}


def parts(text):
    real, sep, rest = text.partition("+i*(")
    if sep:
        return [real, rest[:-1]]
    return [text]


def correct_digits(text, truth, precision):
    """Significant digits of `text` that agree with `truth`, per part (the
    worst part counts), capped at the precision."""
    got = [mpmath.mpf(t) for t in parts(text)]
    want = [mpmath.mpf(truth)] if len(got) == 1 else [mpmath.re(truth), mpmath.im(truth)]
    if len(got) == 2 and len(want) == 2 and not isinstance(truth, mpmath.mpc):
        want = [mpmath.mpf(truth), mpmath.mpf(0)]
    worst = precision
    for g, w in zip(got, want):
        if not (mpmath.isfinite(g) and mpmath.isfinite(w)):
            if not (g == w or (mpmath.isnan(g) and mpmath.isnan(w))):
                worst = 0
            continue
        error = abs(g - w)
        if error == 0:
            continue
        scale = abs(w) if w != 0 else mpmath.mpf(1)
        worst = min(worst, int(mpmath.floor(-mpmath.log10(error / scale))))
    return max(worst, 0)


def measure(kind, name, entry, precision, repeat, budget):
    expression, values, reference = entry
    q = _quarnel.Quarnel(expression, precision)
    seconds, text = best_time(lambda: q.get(values, precision), repeat, budget)
    args = [values[k] for k in sorted(values)]
    with mpmath.workdps(precision):
        mp_args = [mpmath.mpf(a) for a in args]
        mp_seconds, _ = best_time(lambda: reference(*mp_args), repeat, budget)
    with mpmath.workdps(precision + 30):
        truth = reference(*[mpmath.mpf(a) for a in args])
        digits = correct_digits(text, truth, precision)
    return seconds, mp_seconds, digits


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--precisions", default=",".join(map(str, PRECISIONS)))
    parser.add_argument("--functions", default="", help="comma-separated names; default all")
    parser.add_argument("--kinds", default="real,complex")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--budget", type=float, default=2.0, help="seconds of repeats per timing")
    args = parser.parse_args()

    sys.set_int_max_str_digits(0)
    precisions = [int(p) for p in args.precisions.split(",") if p]
    wanted = set(f for f in args.functions.split(",") if f)
    tables = {"real": REAL, "complex": COMPLEX}

    print(f"{'kind':8} {'function':11} {'digits':>6} {'seconds':>10} {'x exp':>7} {'mpmath s':>10} {'x mpmath':>9} {'correct':>7}")
    for kind in args.kinds.split(","):
        table = tables[kind]
        for precision in precisions:
            # The first call at a precision pays for one-time constants.
            warm = table["exp"]
            _quarnel.Quarnel(warm[0], precision).get(warm[1], precision)
            exp_seconds, _, _ = measure(kind, "exp", table["exp"], precision, args.repeat, args.budget)
            for name, entry in table.items():
                if wanted and name not in wanted and name.split()[0] not in wanted:
                    continue
                seconds, mp_seconds, digits = measure(kind, name, entry, precision, args.repeat, args.budget)
                print(
                    f"{kind:8} {name:11} {precision:6} {seconds:10.4g} {seconds / exp_seconds:7.2f}"
                    f" {mp_seconds:10.4g} {seconds / mp_seconds:9.1f} {digits:7}",
                    flush=True,
                )


if __name__ == "__main__":
    main()
