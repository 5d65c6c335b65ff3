"""The range of the model at its edges, through the module, with the method named."""
import math

import quarn


def test_limits_give_the_bounds_of_every_input():
    for method in ("QUARN", "PR-RACKETT"):
        f = quarn.load("WATER", method=method)
        lim = f.limits()
        for key in ("v", "h", "s"):
            assert lim[key + "_min"] < lim[key + "_max"]
        # the state at the highest temperature and lowest pressure is the largest volume,
        # and lies inside the h and s bounds (to the 4-byte rounding of QUARN's values,
        # which the range checks allow)
        st = f.state(T=lim["T_max"], P=lim["P_min"])
        assert math.isclose(st["v"], lim["v_max"], rel_tol=1e-5)
        slack = 1e-6
        assert lim["h_min"] <= st["h"] <= lim["h_max"] + slack * abs(lim["h_max"])
        assert lim["s_min"] <= st["s"] <= lim["s_max"] + slack * abs(lim["s_max"])
        # and it is reached again from (P, s) and (h, s)
        back = f.state(P=st["P"], s=st["s"])
        assert math.isclose(back["T"], st["T"], rel_tol=1e-3)
        back = f.state(h=st["h"], s=st["s"])
        assert math.isclose(back["P"], st["P"], rel_tol=1e-2)
