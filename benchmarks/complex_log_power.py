"""Cost of the complex log and power where they are slow, against a plain
reference, and of every complex function at ordinary arguments.

Five groups of cases, each row the case's time for one `get` (or
`get_derivative`), the time of its group's reference at the same precision,
and their ratio:

- log next to the unit circle (|z| = 1 exactly, or 1 + a tiny amount)
  against log(0.3+0.2*i);
- integer powers (x+y*i)^n, the exponent real, negative or complex with a
  zero imaginary part, against the product (x+y*i)*(x+y*i), at x = 1.25,
  y = 0.3 given as variables;
- the derivative in x of (x+y*i)^3 against that of the product of three
  factors;
- sin, cos and tan of an infinite imaginary part beside a huge real one
  against the same function at 0.7+0.3i;
- each complex function at ordinary arguments at 24 digits against the
  product (0.7+0.3*i)*(0.7+0.3*i), so that a regression in the common case
  shows beside the gains.

Each case runs in a fresh interpreter with a timeout and a cap on its address
space (the machinery of complex_extremes.py); times are the child's CPU time,
best of a few runs (a slow case runs once); "> T s" means killed at the
timeout, and "died" that the child failed, with its last words.

    python benchmarks/complex_log_power.py [--precisions 24,1024,2048,8192]
        [--timeout 30] [--memory-gb 4] [--jobs 1] [--python PATH]
        [--only SUBSTRING]

`--python` names the interpreter that imports `_quarnel`, so one script
times two builds ("before" and "after"). Each case has the precisions it is
measured at; `--precisions` keeps only the rows at the precisions it lists
(all of them by default), `--only` only the cases whose text contains the
substring. `--jobs` runs that many children at once.
"""

import argparse

from complex_extremes import add_options, print_header, print_row, print_setup, timed_jobs

POINT = {"x": "1.25", "y": "0.3"}
HUGE_REAL = {"x": "1e300000000"}
SWEEP = [24, 1024, 2048, 8192]
POWER_SWEEP = [24, 1024, 8192]


def group(title, reference, cases):
    """A heading, the reference job's text, values and derivative variable
    (its precision is the row's), and the cases as (label, text, values,
    derivative, precisions)."""
    return title, reference, cases


def case(label, text, precisions, values=None, derivative=None):
    return label, text, values or {}, derivative, precisions


ORDINARY = "0.7+0.3*i"

GROUPS = [
    group(
        "log next to the unit circle",
        ("log(0.3+0.2*i)", {}, None),
        [case("log", f"log({z})", SWEEP) for z in ("0.6+0.8*i", "0.8+0.6*i", "0.28+0.96*i", "(3+4*i)/5")]
        + [
            case("log", "log(1+i/2^1000000)", [24]),
            case("log", "log(i*(1+i/2^1000000))", [24]),
            case("log", "log(1+i/2^100000000)", [24]),
            case("log", "log(1+i/2^2097152)", [1024]),
        ],
    ),
    group(
        "integer powers",
        ("(x+y*i)*(x+y*i)", POINT, None),
        [case("^", f"(x+y*i)^{n}", POWER_SWEEP, POINT) for n in ("2", "3", "7", "12", "(0-3)", "(7+0*i)")],
    ),
    group(
        "derivative of an integer power",
        ("(x+y*i)*(x+y*i)*(x+y*i)", POINT, "x"),
        [case("d ^", "(x+y*i)^3", POWER_SWEEP, POINT, "x")],
    ),
    group(
        "sin, cos, tan of an infinite imaginary part beside a huge real one",
        None,
        [
            case("sin", "sin(x+(1e400000000*i)*1e400000000)", [16, 24], HUGE_REAL),
            case("cos", "cos(x+(1e400000000*i)*1e400000000)", [16, 24], HUGE_REAL),
            case("tan", "tan((0-1+1e300000000*i)^3)", [16, 24]),
        ],
    ),
    group(
        "ordinary arguments",
        (f"({ORDINARY})*({ORDINARY})", {}, None),
        [
            case("log", f"log({ORDINARY})", [24]),
            case("^", f"({ORDINARY})^(1.3+0.2*i)", [24]),
            case("^", f"({ORDINARY})^2.5", [24]),
            case("^", f"({ORDINARY})^3", [24]),
            case("acos", "acos(0.625+0.4*i)", [24]),
            case("acos", "acos(0.625-1.7*i)", [24]),
            case("acos", "acos(1.5625-3*i)", [24]),
        ]
        + [case(f, f"{f}({ORDINARY})", [24]) for f in ("exp", "sqrt", "abs", "sin", "cos", "tan", "asin", "atan")],
    ),
]


def group_reference(reference, label, precision):
    """The group's reference; a group without one takes the case's function
    at 0.7+0.3i."""
    if reference is None:
        return (f"{label}({ORDINARY})", {}, None, precision)
    text, values, derivative = reference
    return (text, values, derivative, precision)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    add_options(parser, precisions="", precisions_help="keep only the rows at these precisions (default: all)")
    args = parser.parse_args()

    kept = {int(p) for p in args.precisions.split(",") if p}
    sections = []
    for title, reference, cases in GROUPS:
        rows = []
        for label, text, values, derivative, precisions in cases:
            if args.only and args.only not in text:
                continue
            for precision in precisions:
                if kept and precision not in kept:
                    continue
                rows.append((label, (text, values, derivative, precision), group_reference(reference, label, precision)))
        if rows:
            sections.append((title, reference, rows))

    print_setup(args)
    jobs = [job for _, _, rows in sections for _, case_job, reference in rows for job in (case_job, reference)]
    with timed_jobs(args, jobs) as measured:
        for title, reference, rows in sections:
            if reference is None:
                described = f"the same function at {ORDINARY}"
            else:
                text, values, derivative = reference
                described = (f"d/d{derivative} " if derivative else "") + text + (f" at {values}" if values else "")
            print_header("reference s", f"# {title}; reference: {described}")
            for label, job, reference in rows:
                print_row(label, job, measured(job), measured(reference))


if __name__ == "__main__":
    main()
