"""The pairs (T, h), (T, s), (T, rho) and (P, rho), and the outputs derived from the equation
of state's derivatives and the surface tension, through the module."""
import math
import pathlib
import ast

import numpy as np
import pytest

import quarn

METHODS = ["QUARN", "PR-RACKETT"]
DERIVED = ["isothermal_compressibility", "isobaric_expansion", "joule_thomson",
           "surface_tension"]


@pytest.fixture(scope="module", params=METHODS)
def fluid(request):
    return quarn.load("R134A", method=request.param)


def tolerance(fluid):
    """How closely a state comes back: the first method holds 4-byte reals."""
    return 1e-9 if fluid.method == "PR-RACKETT" else 1e-5


def test_arrays_of_states_come_back_from_each_new_pair(fluid):
    T = np.array([250.0, 300.0, 350.0, 450.0])        # liquid, vapour, vapour, supercritical
    P = np.array([1e6, 2e5, 5e5, 6e6])
    st = fluid.state(T=T, P=P)
    tol = tolerance(fluid)
    by_s = fluid.state(T=T, s=st["s"])
    by_rho = fluid.state(T=T, rho=st["rho"])
    by_prho = fluid.state(P=P, rho=st["rho"])
    np.testing.assert_allclose(by_prho["T"], T, rtol=tol)
    np.testing.assert_array_equal(by_prho["phase"], st["phase"])
    # P from s or rho at fixed T is as well fixed as the liquid's slope allows
    vapour = st["phase"] != "liquid"
    np.testing.assert_allclose(by_s["P"][vapour], P[vapour], rtol=10 * tol)
    np.testing.assert_allclose(by_rho["P"][vapour], P[vapour], rtol=10 * tol)
    np.testing.assert_allclose(by_rho["rho"], st["rho"], rtol=tol)
    # the gas and the supercritical fluid have one state of their h at this T
    by_h = fluid.state(T=T[1:], h=st["h"][1:])
    np.testing.assert_allclose(by_h["P"], P[1:], rtol=10 * tol)
    # and each array point is the scalar call's
    one = fluid.state(T=float(T[1]), s=float(st["s"][1]))
    assert one["P"] == by_s["P"][1] and isinstance(one["P"], float)


def test_wet_states_have_the_quality_of_the_lever_rule(fluid):
    wet = fluid.state(T=280.0, x=[0.0, 0.4, 1.0])
    tol = 1e-9 if fluid.method == "PR-RACKETT" else 2e-5
    for pair in (dict(T=280.0, s=wet["s"]), dict(T=280.0, rho=wet["rho"]),
                 dict(P=wet["P"], rho=wet["rho"])):
        back = fluid.state(**pair)
        np.testing.assert_allclose(back["x"], [0.0, 0.4, 1.0], atol=tol)
        assert list(back["phase"]) == ["two-phase"] * 3


def test_two_states_of_one_t_and_h_are_refused_naming_both(fluid):
    small = fluid.state(T=280.0, x=0.005)
    with pytest.raises(quarn.RangeError, match=r"matches 2 states, at P = .* \(two-phase\) "
                                               r"and .* \(liquid\): give P instead of T"):
        fluid.state(T=280.0, h=small["h"])
    # in an array the point is NaN and said; the others are computed
    with pytest.warns(RuntimeWarning, match="1 of 2 points"):
        both = fluid.state(T=280.0, h=[small["h"], fluid.state(T=280.0, x=0.5)["h"]])
    assert math.isnan(both["P"][0]) and both["x"][1] == pytest.approx(0.5, abs=1e-5)


@pytest.mark.parametrize("pair, message", [
    (dict(T=300.0, rho=-1.0), "rho = -1 kg/m3 is not positive"),
    (dict(P=1e5, rho=1e5), "rho = 100000 kg/m3 is above the density at this P and the lowest "
                           "temperature"),
    (dict(P=1e5, rho=1e-6), "is below the density at this P and the highest temperature"),
    (dict(T=300.0, rho=1e5), "rho = 100000 kg/m3: v = 1e-05 m3/kg is below the smallest volume"),
    (dict(T=300.0, h=1e9), "h = 1e+09 J/kg matches no state at T = 300 K between the lowest "
                           "and highest pressure: there h runs from"),
    (dict(T=10.0, s=1e3), "T = 10 K is below the lowest temperature"),
])
def test_out_of_range_inputs_name_what_is_wrong(fluid, pair, message):
    with pytest.raises(quarn.RangeError) as e:
        fluid.state(**pair)
    assert message in str(e.value)


def test_rho_is_a_number_like_the_other_inputs(fluid):
    with pytest.raises(TypeError, match="rho must be a number"):
        fluid.state(T=300.0, rho="2.0")
    with pytest.raises(TypeError, match=r"\(T, rho\) or \(P, rho\)"):
        fluid.state(T=300.0, rho=2.0, P=1e5)
    with pytest.raises(TypeError):
        fluid.state(v=1.0, rho=2.0)


def test_the_new_outputs_are_keys_computed_alone_when_asked(fluid):
    full = fluid.state(T=300.0, P=2e5)
    assert set(DERIVED) <= set(full)
    for key in DERIVED:
        part = fluid.state(T=300.0, P=2e5, outputs=key)
        assert set(part) == {key}
        assert (math.isnan(full[key]) and math.isnan(part[key])) or part[key] == full[key]
    assert full["isothermal_compressibility"] > 0 and full["isobaric_expansion"] > 0
    assert math.isnan(full["surface_tension"])              # no interface in a gas
    sat = fluid.saturation(T=[250.0, 300.0], outputs=("surface_tension", "joule_thomson"))
    sigma = sat["liquid"]["surface_tension"]
    assert sigma[0] > sigma[1] > 0 and list(sat["vapour"]["surface_tension"]) == list(sigma)


def test_english_units_of_the_new_outputs(fluid):
    si = fluid.state(T=350.0, P=5e5)
    en = fluid.state(T=350.0 * 1.8 - 459.67, P=5e5 / 6894.757293168, units="english")
    assert en["isothermal_compressibility"] == pytest.approx(
        si["isothermal_compressibility"] * 6894.757293168, rel=1e-5)
    assert en["isobaric_expansion"] == pytest.approx(si["isobaric_expansion"] / 1.8, rel=1e-5)
    assert en["joule_thomson"] == pytest.approx(si["joule_thomson"] * 1.8 * 6894.757293168,
                                                rel=1e-5)
    wet_si = fluid.state(T=300.0, x=0.5)["surface_tension"]
    wet_en = fluid.state(T=80.33, x=0.5, units="english")["surface_tension"]
    assert wet_en * 14.5939029 == pytest.approx(wet_si, rel=1e-4)             # lbf/ft


def test_joule_thomson_is_the_temperature_drop_of_a_throttle():
    fluid = quarn.load("NITROGEN", method="PR-RACKETT")
    st = fluid.state(T=300.0, P=5e6)
    dP = 1e3
    throttled = fluid.state(P=[5e6 - dP, 5e6 + dP], h=st["h"])["T"]
    assert st["joule_thomson"] == pytest.approx((throttled[1] - throttled[0]) / (2 * dP),
                                                rel=1e-5)


def test_the_stubs_take_rho():
    stub = ast.parse((pathlib.Path(quarn.__file__).parent / "__init__.pyi").read_text())
    fluid = next(n for n in stub.body if isinstance(n, ast.ClassDef) and n.name == "Fluid")
    state = next(n for n in fluid.body if isinstance(n, ast.FunctionDef) and n.name == "state")
    assert {"T", "P", "v", "x", "h", "s", "rho"} <= {a.arg for a in state.args.kwonlyargs}


def test_h_and_s_given_with_t_are_in_the_fluids_reference_state():
    fluid = quarn.load("R134A", method="PR-RACKETT", reference="IIR")
    st = fluid.state(T=300.0, P=2e5)
    assert fluid.state(T=300.0, h=st["h"])["P"] == pytest.approx(2e5, rel=1e-9)
    assert fluid.state(T=300.0, s=st["s"])["P"] == pytest.approx(2e5, rel=1e-9)
    # the program's reference gives the same state from its own h
    own = quarn.load("R134A", method="PR-RACKETT")
    assert own.state(T=300.0, h=own.state(T=300.0, P=2e5)["h"])["P"] == pytest.approx(2e5, rel=1e-9)
    assert st["h"] != pytest.approx(own.state(T=300.0, P=2e5)["h"], rel=1e-3)
