#!/usr/bin/python3
"""Times the Python module's array call fluid.state(P=..., h=...) on 100,000 points and sets
it beside the C++ state_ph benchmark.

The points are the 20 states of the C++ benchmarks' grid (compressed liquid, two-phase,
superheated vapour, supercritical; five each), repeated to 100,000. The figure compared is
the time per point; the target is at most 1.3 times the C++ one: the library's state_ph
benchmark (build/bench_api: one call a point, every property, beside the Python call with
every property; one array call filling T alone, beside outputs=("T",)), shown beside the
program's own P and H routines on the same grid.

    /usr/bin/python3 bench/python_state_ph.py [--build build] [--points N]
"""
import argparse
import json
import os
import subprocess
import sys
import time


def grid(fluid):
    """The (P, h) pairs of the C++ grid, in Pa and J/kg."""
    crit = fluid.critical()
    Tc, Pc = crit["T"], crit["P"]
    psat = lambda tr: fluid.saturation(T=tr * Tc)["liquid"]["P"]
    P, h = [], []
    for tr in (0.45, 0.6, 0.75, 0.9, 0.97):                    # compressed liquid
        p = 2 * psat(tr)
        P.append(p)
        h.append(fluid.state(T=tr * Tc, P=p)["h"])
    for tr in (0.45, 0.6, 0.75, 0.9, 0.97):                    # two-phase
        P.append(psat(tr))
        h.append(fluid.state(T=tr * Tc, x=0.4)["h"])
    for tr in (0.6, 0.8, 0.95, 1.3, 2.5):                      # superheated vapour
        p = 0.5 * psat(tr) if tr < 1 else 0.3 * Pc
        P.append(p)
        h.append(fluid.state(T=tr * Tc, P=p)["h"])
    for tr in (1.02, 1.2, 1.6, 2.5, 4.5):                      # supercritical
        p = (1.5 if tr < 1.5 else 6.0) * Pc
        P.append(p)
        h.append(fluid.state(T=tr * Tc, P=p)["h"])
    return P, h


def cpp_per_point(binary, pattern):
    """(name, seconds per point) of each C++ benchmark matching pattern."""
    out = subprocess.run([binary, "--benchmark_filter=" + pattern, "--benchmark_format=json"],
                         check=True, capture_output=True, text=True).stdout
    return [(b["name"], b["per_state"]) for b in json.loads(out)["benchmarks"]
            if "per_state" in b]


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(top, "build"))
    ap.add_argument("--points", type=int, default=100_000)
    ap.add_argument("--repeat", type=int, default=7)
    args = ap.parse_args()

    sys.path.insert(0, os.path.join(args.build, "python"))
    import numpy as np
    import quarn

    fluid = quarn.load("WATER", method="QUARN")
    P, h = grid(fluid)
    reps = -(-args.points // len(P))
    P = np.tile(P, reps)[:args.points]
    h = np.tile(h, reps)[:args.points]

    fluid.state(P=P[:1000], h=h[:1000])            # warm the caches

    def per_point(outputs):
        best = float("inf")
        for _ in range(args.repeat):
            t0 = time.perf_counter()
            out = fluid.state(P=P, h=h, outputs=outputs)
            best = min(best, time.perf_counter() - t0)
        bad = int(np.isnan(out["T"]).sum())
        print(f"python  fluid.state(P, h, outputs={outputs}), {args.points} points: "
              f"{best * 1e3:.1f} ms, {best / args.points * 1e6:.3f} us per point ({bad} NaN)")
        return best / args.points

    # Every property, against the C++ calls that give every property; T alone, against the
    # C++ array call that fills the T column alone (a null column is not computed).
    full, t_only = per_point(None), per_point(("T",))
    binary = os.path.join(args.build, "bench_api")
    if not os.path.exists(binary):
        raise SystemExit(f"{binary} is not built")
    for name, cpp in cpp_per_point(binary, "state_ph"):
        py = t_only if name.endswith("array:1") else full
        print(f"C++     {name}: {cpp * 1e6:.3f} us per point; "
              f"Python / C++ = {py / cpp:.2f} (target at most 1.3)")

if __name__ == "__main__":
    main()
