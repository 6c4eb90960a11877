"""How long parsing takes on the large inputs that the unit tests use to
guard against quadratic behaviour: texts far beyond the nesting bound (refused
with ValueError), huge number literals, long runs of bracket pairs.

Each is parsed through the module at the lowest precision (the bracket run
also at the highest) and timed at several sizes, best of a few runs. When
parsing is linear the time grows with the size (a tenfold size gives about a
tenfold time); a quadratic cost shows as a hundredfold. Prints one line per
input and size and the largest growth per tenfold size; the exit status is 1
when that exceeds --bound.

    python benchmarks/parse_cost.py [--sizes 20000,200000,2000000] [--repeat R] [--bound B]
"""

import argparse
import math
import sys

import _quarnel
from timing import best_time


# name, text of a given size (the number of levels, digits or pairs),
# precisions, whether its growth counts toward the verdict
INPUTS = [
    ("chain x+x+...+x", lambda n: "x" + "+x" * (n - 1), (16,), True),
    ("signs ---...-x", lambda n: "-" * (n - 1) + "x", (16,), True),
    ("calls sin(sin(...x...))", lambda n: "sin(" * (n - 1) + "x" + ")" * (n - 1), (16,), True),
    ("brackets ((x+x)+x)+...", lambda n: "(" * (n - 2) + "x" + "+x)" * (n - 2) + "+x", (16,), True),
    ("brackets x+(x+(...))", lambda n: "x+(" * (n - 2) + "x+x" + ")" * (n - 2), (16,), True),
    ("x*-x*-...", lambda n: "x" + "*-x" * n, (16,), True),
    ("x^-1^-1...", lambda n: "x" + "^-1" * n, (16,), True),
    ("x-+x-+x...", lambda n: "x" + "-+x" * n, (16,), True),
    ("1e-5*1e-5*...", lambda n: "1e-5" + "*1e-5" * n, (16,), True),
    ("(x)+(x)+...", lambda n: "(x)" + "+(x)" * n, (16,), True),
    ("(a|b)+x+x...", lambda n: "(a|b)" + "+x" * n, (16,), True),
    ("f(x,f(x,...", lambda n: "f(x," * n + "x" + ")" * n, (16,), True),
    ("h(x,AAA...e-1-1...)", lambda n: "h(x," + "A" * n + "e" + "-1" * n + ")", (16,), True),
    ("literal 1000...0", lambda n: "1" + "0" * (n - 1), (16,), True),
    # A tenth of the size, and left out of the verdict: the library's binary
    # reading of a decimal text takes time growing with the square of its
    # length (two million digits take minutes).
    ("complex literal 1000...0+i (n/10)", lambda n: "1" + "0" * (n // 10 - 1) + "+i", (16,), False),
    ("bracket pairs ((...(x)...))", lambda n: "(" * n + "x" + ")" * n, (16, 8192), True),
]


def parse(text, precision):
    try:
        _quarnel.Quarnel(text, precision)
    except ValueError:
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sizes", default="20000,200000,2000000")
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--bound", type=float, default=30.0)
    args = parser.parse_args()
    sizes = [int(size) for size in args.sizes.split(",")]

    print(f"{'input':34} {'precision':>9} " + " ".join(f"{size:>11}" for size in sizes) + "   growth/10x")
    worst = 0.0
    for name, text, precisions, counted in INPUTS:
        for precision in precisions:
            times = []
            for size in sizes:
                built = text(size)
                times.append(best_time(lambda: parse(built, precision), args.repeat, budget=5.0)[0])
            growth = max(
                (later / max(earlier, 1e-6)) ** (1 / math.log10(big / small))
                for earlier, later, small, big in zip(times, times[1:], sizes, sizes[1:])
            )
            if counted:
                worst = max(worst, growth)
            print(f"{name:34} {precision:9} " + " ".join(f"{t * 1e3:9.1f}ms" for t in times) + f"   {growth:8.1f}")
    verdict = "within" if worst <= args.bound else "OVER"
    print(f"largest growth per tenfold size {worst:.1f}: {verdict} the bound of {args.bound:g}")
    return 0 if worst <= args.bound else 1


if __name__ == "__main__":
    sys.exit(main())
