"""The tabular methods through the module: by name wherever a method is taken, pickled
as their base's constants and rebuilt, and their arrays within 1e-5 of the base's."""
import pickle

import numpy as np
import pytest
import quarn

PAIRS = [("QUARN+TABLES", "QUARN"), ("PR-RACKETT+TABLES", "PR-RACKETT")]


def test_the_methods_list_the_tables_after_the_estimation_methods():
    assert quarn.methods() == ["QUARN", "PR-RACKETT", "QUARN+TABLES", "PR-RACKETT+TABLES"]
    assert quarn.load("WATER").method == "PR-RACKETT"   # the design method, not its tables
    assert quarn.load("WATER", method="quarn+tables").method == "QUARN+TABLES"
    with pytest.raises(ValueError, match="QUARN\\+TABLES"):
        quarn.load("WATER", method="TABLES")


@pytest.mark.parametrize("tab,base", PAIRS)
def test_a_pickled_tabular_fluid_is_rebuilt_the_same(tab, base):
    f = quarn.load("R134A", method=tab, reference="IIR")
    g = pickle.loads(pickle.dumps(f))
    assert g == f and g.method == tab and g.reference == "IIR"
    T = np.linspace(250, 400, 50)
    a, b = f.state(T=T, P=1e5), g.state(T=T, P=1e5)
    for k in ("v", "h", "s", "cp", "mu"):
        np.testing.assert_array_equal(a[k], b[k])


@pytest.mark.parametrize("tab,base", PAIRS)
def test_arrays_follow_the_base(tab, base):
    # In English units and 4-byte values, so that the program's own method, which holds its
    # inputs so, is given the very states the tables are.
    t, b = quarn.load("WATER", method=tab), quarn.load("WATER", method=base)
    e = dict(units="english")
    lim, Tc = b.limits(**e), b.critical(**e)["T"] + 459.67   # R
    rng = np.random.default_rng(7)
    T_hi = 2 * Tc - 459.67
    T = (lim["T_min"] + (T_hi - lim["T_min"]) * rng.random(400)).astype(np.float32)
    P = (lim["P_min"] * (lim["P_max"] / 10 / lim["P_min"]) ** rng.random(400)).astype(np.float32)
    T, P = T.astype(float), P.astype(float)
    st, sb = t.state(T=T, P=P, **e), b.state(T=T, P=P, **e)
    R = 1.98588 / 18.0   # Btu/(lbm R)
    # The program's own method holds T and P in 4-byte reals, the tables in double; its cp
    # and cv, differences of h over a 0.1 % step, move by 1e-5 between such neighbours.
    noisy = 3e-5 if base == "QUARN" else 1e-5
    for k in ("v", "cp", "cv", "mu", "k"):
        np.testing.assert_allclose(st[k], sb[k], rtol=noisy if k in ("cp", "cv") else 1e-5,
                                   err_msg=k)
    np.testing.assert_allclose(st["h"], sb["h"], rtol=0, atol=1e-5 * R * Tc)
    np.testing.assert_allclose(st["s"], sb["s"], rtol=0, atol=1e-5 * R)
    assert list(st["phase"]) == list(sb["phase"])
    # the tables' (P, h) gives back their own T
    ok = np.isfinite(st["h"])
    assert ok.mean() > 0.95
    back = t.state(P=P[ok], h=st["h"][ok], outputs=("T",), **e)["T"]
    np.testing.assert_allclose(back + 459.67, T[ok] + 459.67, rtol=1e-6)
