"""Trees as deep as the parser allows, used from a Python thread with a
256 KiB stack: parsing, copying, evaluating, differentiating, listing and
freeing them must not take machine stack per tree level."""


def test_deep_trees_on_a_thread_with_a_small_stack(run_isolated):
    result = run_isolated(
        """
        import threading
        from _quarnel import Quarnel

        def work():
            signs = Quarnel("-" * 19999 + "x")
            print(signs.get({"x": "1"}))
            del signs  # the whole tree is freed here

            calls = Quarnel("sin(" * 19999 + "x" + ")" * 19999)
            copy = calls.copy()
            del calls
            print(copy.get({"x": "0"}), copy.get_derivative("x", {"x": "0"}), sorted(copy.variables()))
            del copy

            for precision in (16, 8192):
                for text in ("x" + "+x" * 19999, "x+(" * 19998 + "x+x" + ")" * 19998,
                             "x" + "+x" * 19998 + "+i"):
                    q = Quarnel(text, precision)
                    print(precision, q.copy().get({"x": "1"}, 12),
                          q.get_derivative("x", {"x": "1"}, 12), sorted(q.variables()))
            print("done")

        threading.stack_size(256 * 1024)
        thread = threading.Thread(target=work)
        thread.start()
        thread.join()
        """,
        timeout=600,
    )
    assert result.returncode == 0, (result.returncode, result.stdout, result.stderr)
    sums = ["20000", "20000", "19999+i*(1)"]
    derivatives = ["20000", "20000", "19999"]
    expected = ["-1", "0 1 ['x']"]
    for precision in (16, 8192):
        expected += [f"{precision} {s} {d} ['x']" for s, d in zip(sums, derivatives)]
    assert result.stdout.split("\n") == expected + ["done", ""]
