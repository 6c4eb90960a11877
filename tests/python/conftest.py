import resource
import subprocess
import sys
import textwrap

import mpmath
import pytest


@pytest.fixture
def run_isolated():
    """Runs Python code in a fresh interpreter, so that a crash or a hang of
    the module fails one test instead of ending the whole run. `memory` caps
    the child's address space in bytes, so that a runaway allocation fails
    the test (GNU MP aborts the child) instead of swamping the machine."""

    def run(code, timeout=120, memory=None):
        def cap():
            if memory is not None:
                resource.setrlimit(resource.RLIMIT_AS, (memory, memory))

        try:
            return subprocess.run(
                [sys.executable, "-c", textwrap.dedent(code)],
                capture_output=True,
                text=True,
                timeout=timeout,
                preexec_fn=cap,
            )
        except subprocess.TimeoutExpired:
            pytest.fail(f"the code did not finish within {timeout} s:\n{code}")

    return run


@pytest.fixture
def assert_digits():
    """Checks that a decimal text agrees with an mpmath value (or a callable
    computing it at the working precision) to about `digits` significant
    digits; the last one or two may be rounded differently."""

    def check(text, expected, digits):
        limit = sys.get_int_max_str_digits()
        sys.set_int_max_str_digits(0)
        try:
            compare(text, expected, digits)
        finally:
            sys.set_int_max_str_digits(limit)

    def compare(text, expected, digits):
        with mpmath.workdps(digits + 20):
            want = expected() if callable(expected) else mpmath.mpf(expected)
            got = mpmath.mpf(text)
            scale = max(abs(want), mpmath.mpf(10) ** -(digits + 10))
            assert abs(got - want) <= scale * mpmath.mpf(10) ** (2 - digits), (text, want)

    return check


@pytest.fixture
def split_complex():
    """The real and imaginary part texts of a complex value text "re+i*(im)"."""

    def split(text):
        real, sep, rest = text.partition("+i*(")
        assert sep and rest.endswith(")"), text
        return real, rest[:-1]

    return split
