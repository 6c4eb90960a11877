"""Cost of complex functions at extreme arguments, against the same function
at an ordinary one.

Each case (a function of a tiny part beside an ordinary one, of parts near
a branch point, of huge parts, a power that overflows, a derivative at such
a point) runs in a fresh interpreter with a timeout and a cap on its address
space, so that a case that holds the interpreter or asks GNU MP for more
memory than the cap is reported instead of stopping the script. Each row
shows the case's time for one `get` (or `get_derivative`), the time of the
same function at 0.7+0.3i at the same precision (the same derivative at
x = 0.7, y = 0.3), and their ratio. Times are the child's CPU time, best of a
few runs (a slow case runs once); "> T s" means killed at the timeout, and
"died" that the child failed (the cap, an abort), with its last words.

    python benchmarks/complex_extremes.py [--precisions 24,1024]
        [--timeout 30] [--memory-gb 4] [--jobs 1] [--python PATH]
        [--only SUBSTRING]

`--python` names the interpreter that imports `_quarnel`, so one script
times two builds: e.g. the landed build's `.venv/bin/python` for "before"
and a new build's for "after". `--jobs` runs that many cases at once, which
saves wall time; on a loaded machine the times of parallel cases are the
less steady (they are CPU times, which load disturbs less than the wall
clock). Cases that fix their own precision (the issue measured them there)
run at it whatever --precisions says.
"""

import argparse
import json
import os
import resource
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from contextlib import contextmanager

HERE = os.path.dirname(os.path.abspath(__file__))

TINY, HUGE = "1e-300000", "1e300000"
ORDINARY_VALUES = {"x": "0.7", "y": "0.3"}


def ordinary(function):
    """The same function at an ordinary argument."""
    if function == "^":
        return "(0.7+0.3*i)^(1.3+0.2*i)", {}
    return f"{function}(0.7+0.3*i)", {}


# (function, text, values, derivative variable or None, fixed precisions or None)
def case(function, text, values=None, derivative=None, precisions=None):
    return (function, text, values or {}, derivative, precisions)


CASES = [
    # inverse functions: tiny imaginary part beside a real one, on and off the cuts
    case("asin", f"asin(0.5+{TINY}*i)"),
    case("acos", f"acos(0.5+{TINY}*i)"),
    case("acos", f"acos(1+{TINY}*i)"),
    case("atan", f"atan(1+{TINY}*i)"),
    case("atan", f"atan(0.5+{TINY}*i)"),
    case("asin", f"asin({TINY}+3*i)"),
    case("acos", f"acos({TINY}+0.5*i)"),
    case("acos", "acos(1+1e-39000*i)"),
    case("asin", "asin(0.5+1e-2000*i)"),
    case("acos", "acos(0.5+1e-3000*i)"),
    case("asin", f"asin(2+{TINY}*i)"),
    case("asin", f"asin(-1-{TINY}*i)"),
    case("atan", f"atan({TINY}+1*i)"),
    case("atan", f"atan({TINY}+2*i)"),
    case("acos", "acos(1e-300000000*(1+i))"),
    case("asin", "asin(-1-1e-300000000*i)"),
    # inverse functions: huge parts
    case("asin", "asin(1e5000+i)"),
    case("acos", "acos(1e5000+i)"),
    case("atan", "atan(1e5000+i)"),
    case("asin", f"asin(0-{HUGE}-{HUGE}*i)"),
    case("atan", "atan(1e600000000+i)"),
    # sin, cos, tan
    case("tan", f"tan(1+{TINY}*i)"),
    case("tan", f"tan(0.5+{TINY}*i)"),
    case("sin", f"sin(0.5+{TINY}*i)"),
    case("cos", f"cos(0.5+{TINY}*i)"),
    case("sin", f"sin(0-3-{TINY}*i)"),
    case("cos", f"cos(2+{TINY}*i)"),
    case("sin", f"sin({TINY}+0.5*i)"),
    case("cos", f"cos({TINY}-3*i)"),
    case("tan", f"tan({TINY}+0.5*i)"),
    case("cos", "cos(1e-6000+1e-6000*i)"),
    case("sin", "sin(1e-600000000+1e-600000000*i)"),
    case("sin", "sin(0.5+1e5000*i)"),
    case("cos", f"cos(0-2+{HUGE}*i)"),
    case("tan", f"tan(1-{HUGE}*i)"),
    case("tan", "tan(1+1e5000*i)"),
    case("sin", "sin(1e300000+0.5*i)"),
    # exp, log, sqrt, abs
    case("exp", f"exp({TINY}+0.5*i)"),
    case("exp", f"exp(0.5+{TINY}*i)"),
    case("exp", f"exp({HUGE}+0.5*i)"),
    case("exp", f"exp(0-{HUGE}+0.5*i)"),
    case("exp", "exp(1e600000000+1e-600000000*i)"),
    case("log", f"log(1+{TINY}*i)"),
    case("log", f"log({TINY}+{HUGE}*i)"),
    case("log", "log(1e600000000+1e-600000000*i)"),
    case("sqrt", f"sqrt(0-1+{TINY}*i)"),
    case("sqrt", f"sqrt({HUGE}+{TINY}*i)"),
    case("sqrt", "sqrt(1e-600000000+1e600000000*i)"),
    case("abs", f"abs({HUGE}+{TINY}*i)"),
    case("abs", "abs(1e600000000+1e-600000000*i)"),
    # powers
    case("^", f"(1+{TINY}*i)^(2.5+0*i)"),
    case("^", f"(1+{TINY}*i)^(0.5+0.5*i)"),
    case("^", "(11+0*i)^(1e100000000+i)", precisions=[24, 64]),
    case("^", f"({HUGE}+i)^(2.5+0*i)"),
    case("^", "(1+1e-39000*i)^(2.5+0*i)"),
    case("^", "(0-1-1e-2000*i)^2.5"),
    case("^", "(1e-3000+i)^3"),
    case("^", "i^(2^3000000)", precisions=[16]),
    case("^", "i^(2^100000000)", precisions=[16]),
    case("^", "(1+i)^1e4000000", precisions=[16]),
    case("^", "(1e-600000000+i)^0.5", precisions=[16]),
    case("^", "(0.6+0.8*i)^(2.5+0.5*i)", precisions=[1024, 8192]),
    # on the hyperbola x^2 - y^2 = 1, where the library's asin never ended
    case("asin", "asin(1.25+0.75*i)", precisions=[24, 1024]),
    # derivatives
    case("d sin", "sin(x+y*i)", {"x": TINY, "y": TINY}, "x"),
    case("d tan", "tan(x+y*i)", {"x": "1", "y": TINY}, "x"),
    case("d cos", "cos(x+y*i)", {"x": "0.5", "y": TINY}, "x"),
    case("d ^", "(x+y*i)^3", {"x": HUGE, "y": "1"}, "x"),
    case("d ^", "(x+y*i)^3", {"x": "1", "y": "1e-2000"}, "x"),
    case("d ^", "(x+y*i)^(2.5+0*i)", {"x": "1", "y": TINY}, "x"),
    case("d asin", "asin(x+y*i)", {"x": "0.5", "y": TINY}, "x"),
    case("d atan", "atan(x+y*i)", {"x": TINY, "y": "1"}, "x"),
    case("d acos", "acos(x+y*i)", {"x": "1", "y": TINY}, "x"),
    # from a random differential test: the value, and a derivative through it
    # ("inf" is a variable there)
    case("atan", "(inf*-+atan(11)^(--1e100000000+inf+i))+i*inf", {"inf": "1"}, precisions=[64]),
    case("d atan", "(inf*-+atan(11)^(--1e100000000+inf+i))+i*inf", {"inf": "1"}, "inf", precisions=[64]),
]

CHILD = r"""
import json, sys, time
sys.path.insert(0, {here!r})
sys.set_int_max_str_digits(0)
from timing import best_time
import _quarnel
text, values, derivative, precision = {job!r}
q = _quarnel.Quarnel(text, precision)
if derivative:
    action = lambda: q.get_derivative(derivative, values, precision)
else:
    action = lambda: q.get(values, precision)
seconds, result = best_time(action, 5, budget=1.0, clock=time.process_time)
print(json.dumps([seconds, result[:60]]))
"""


def run_child(python, job, timeout, memory):
    def cap():
        if memory:
            resource.setrlimit(resource.RLIMIT_AS, (memory, memory))

    code = CHILD.format(here=HERE, job=job)
    try:
        done = subprocess.run([python, "-c", code], capture_output=True, text=True, timeout=timeout, preexec_fn=cap)
    except subprocess.TimeoutExpired:
        return None, f"> {timeout:g} s"
    if done.returncode != 0:
        last = (done.stderr.strip().splitlines() or ["exit status %d" % done.returncode])[-1]
        return None, f"died: {last[:60]}"
    seconds, result = json.loads(done.stdout)
    return seconds, result


def reference_job(function, text, values, derivative, precision):
    if derivative:
        if "1e100000000+inf" in text:
            return (text.replace("1e100000000", "0.7"), values, derivative, precision)
        return (text, {n: ORDINARY_VALUES[n] for n in values}, derivative, precision)
    if "1e100000000+inf" in text:
        return (text.replace("1e100000000", "0.7"), values, None, precision)
    ordinary_text, ordinary_values = ordinary(function)
    return (ordinary_text, ordinary_values, None, precision)


# The machinery below serves the other scripts that time cases in children
# (complex_log_power.py): a job is (text, values, derivative or None, precision).


def add_options(parser, precisions="24,1024", precisions_help="precisions of the cases that fix none"):
    parser.add_argument("--precisions", default=precisions, help=precisions_help)
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("--memory-gb", type=float, default=4.0, help="address-space cap per child; 0 for none")
    parser.add_argument("--jobs", type=int, default=1)
    parser.add_argument("--python", default=sys.executable, help="the interpreter that imports _quarnel")
    parser.add_argument("--only", default="", help="run only cases whose text contains this")


def print_setup(args):
    located = subprocess.run(
        [args.python, "-c", "import _quarnel; print(_quarnel.__file__)"], capture_output=True, text=True
    ).stdout.strip()
    print(f"_quarnel: {located}")
    print(
        f"python {args.python}; timeout {args.timeout:g} s, cap {args.memory_gb:g} GB, {args.jobs} at once, "
        f"load {os.getloadavg()[0]:.1f}; CPU seconds, best of up to 5"
    )


@contextmanager
def timed_jobs(args, jobs):
    """Starts each distinct job of `jobs`, in order, on `args.jobs` children
    at a time; yields a function that waits for a job's (seconds, result),
    seconds being None and result a note when the child did not finish."""

    def key(job):
        text, values, derivative, precision = job
        return (text, json.dumps(values, sort_keys=True), derivative, precision)

    memory = int(args.memory_gb * (1 << 30))
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = {}
        for job in jobs:
            if key(job) not in futures:
                futures[key(job)] = pool.submit(run_child, args.python, job, args.timeout, memory)
        yield lambda job: futures[key(job)].result()


def print_header(reference="0.7+0.3i s", title=None):
    print()
    if title:
        print(title)
    print(f"{'function':8} {'P':>5} {'case s':>14} {reference:>11} {'ratio':>8}  text [values] -> result")


def print_row(function, job, measured, reference_measured):
    """One row: the case's time (or why it has none), the reference's, their
    ratio, and what the case computed."""
    text, values, derivative, precision = job
    seconds, result = measured
    ref_seconds, ref_result = reference_measured

    def shown(seconds, note):
        return f"{seconds:.3g}" if seconds is not None else note

    ratio = f"{seconds / ref_seconds:.3g}" if seconds is not None and ref_seconds else "-"
    where = f" at {values}" if values else ""
    what = f"d/d{derivative} " if derivative else ""
    print(
        f"{function:8} {precision:5} {shown(seconds, result):>14} {shown(ref_seconds, '?'):>11} {ratio:>8}"
        f"  {what}{text}{where} -> {result if seconds is not None else ''}",
        flush=True,
    )


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_options(parser)
    args = parser.parse_args()

    precisions = [int(p) for p in args.precisions.split(",") if p]
    rows = []
    for function, text, values, derivative, fixed in CASES:
        if args.only and args.only not in text:
            continue
        for precision in fixed or precisions:
            job = (text, values, derivative, precision)
            rows.append((function, job, reference_job(function, *job)))

    print_setup(args)
    with timed_jobs(args, [job for _, case_job, reference in rows for job in (case_job, reference)]) as measured:
        print_header()
        for function, job, reference in rows:
            print_row(function, job, measured(job), measured(reference))


if __name__ == "__main__":
    main()
