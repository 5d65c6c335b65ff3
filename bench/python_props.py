#!/usr/bin/python3
"""Times a loop of scalar quarn.props calls beside the fluid.state() calls they make.

A CoolProp user's loop, props("H", "T", T, "P", P, "WATER") one point at a time, against
fluid.state(T=T, P=P, outputs=("h",)) (the call props makes, on a fluid already loaded) and
the full fluid.state(T=T, P=P); the design method, 1,000 temperatures of liquid and vapour
at 1 bar, best of seven. What props adds is the key lookup, the cache of fluids by name (a
lock) and the checks of its values for quantities and Series.

    /usr/bin/python3 bench/python_props.py [--build build] [--method QUARN]
"""
import argparse
import os
import sys
import time


def best(call, points, repeat=7):
    times = []
    for _ in range(repeat):
        start = time.perf_counter()
        for T in points:
            call(T)
        times.append(time.perf_counter() - start)
    return min(times) / len(points) * 1e6


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", default=os.path.join(os.path.dirname(__file__), "..", "build"))
    ap.add_argument("--method", default=None)
    args = ap.parse_args()
    sys.path.insert(0, os.path.join(args.build, "python"))
    import quarn

    fluid = quarn.load("WATER", method=args.method)
    points = [300.0 + 0.4 * i for i in range(1000)]      # liquid, then vapour above 372 K
    quarn.props("H", "T", 300.0, "P", 1e5, "WATER", args.method)   # loaded once, then cached
    rows = [
        ("props(\"H\", \"T\", T, \"P\", 1e5, \"WATER\")",
         best(lambda T: quarn.props("H", "T", T, "P", 1e5, "WATER", args.method), points)),
        ("fluid.state(T=T, P=1e5, outputs=(\"h\",))",
         best(lambda T: fluid.state(T=T, P=1e5, outputs=("h",)), points)),
        ("fluid.state(T=T, P=1e5)", best(lambda T: fluid.state(T=T, P=1e5), points)),
    ]
    print(f"{fluid.name}, {fluid.method}: time per call (best of seven, 1,000 points)")
    for what, us in rows:
        print(f"  {what:45s} {us:6.2f} us")
    print(f"  props / state of h alone: {rows[0][1] / rows[1][1]:.2f}")


if __name__ == "__main__":
    main()
