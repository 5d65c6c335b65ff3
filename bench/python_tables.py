#!/usr/bin/python3
"""Times the Python module's array calls of the tabular methods beside their bases' lean
calls: fluid.state(P=..., h=..., outputs=("T", "x")) and fluid.state(T=..., P=...,
outputs=("v", "h", "s")) on 10,000 shuffled states of water over its range, as
build/bench_tab's scalar calls have them. The targets: the tables' (P, h) array call at
most 0.2 times the base's, the (T, P) one at most 0.4 times.

    /usr/bin/python3 bench/python_tables.py [--build build]
"""
import argparse
import os
import sys
import time


def states(np, fluid, n):
    """n (T, P) states over the range, T up to 2 Tc, P up to Pmax / 10, log-spread."""
    lim = fluid.limits()
    Tc = fluid.critical()["T"]
    rng = np.random.default_rng(12345)
    T = lim["T_min"] + (2 * Tc - lim["T_min"]) * rng.random(n)
    P = lim["P_min"] * (lim["P_max"] / 10 / lim["P_min"]) ** rng.random(n)
    return T, P


def best_of(call, repeat):
    best = float("inf")
    for _ in range(repeat):
        t0 = time.perf_counter()
        call()
        best = min(best, time.perf_counter() - t0)
    return best


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(top, "build"))
    ap.add_argument("--points", type=int, default=10_000)
    ap.add_argument("--repeat", type=int, default=7)
    args = ap.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import numpy as np
    import quarn

    for base in ("QUARN", "PR-RACKETT"):
        fb = quarn.load("WATER", method=base)
        ft = quarn.load("WATER", method=base + "+TABLES")
        T, P = states(np, fb, args.points)
        h = fb.state(T=T, P=P, outputs=("h",))["h"]
        row = {}
        for name, f in (("base", fb), ("tables", ft)):
            tp = best_of(lambda: f.state(T=T, P=P, outputs=("v", "h", "s")), args.repeat)
            ph = best_of(lambda: f.state(P=P, h=h, outputs=("T", "x")), args.repeat)
            row[name] = (tp / args.points, ph / args.points)
        for k, what, target in ((0, "(T, P) -> v, h, s", 0.4), (1, "(P, h) -> T, x", 0.2)):
            b, t = row["base"][k], row["tables"][k]
            print(f"{base:10s} {what}: base {b * 1e6:.3f} us, tables {t * 1e6:.3f} us a point; "
                  f"tables / base = {t / b:.2f} (target at most {target})")


if __name__ == "__main__":
    main()
