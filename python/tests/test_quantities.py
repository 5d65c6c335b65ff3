"""Quantities and Series in the Fluid's calls and estimate_transport(): converted to the
call's unit system before use, given back as they came; with stand-ins for pint and pandas
where those are not installed."""
import pickle
import subprocess
import sys

import numpy as np
import pytest

import quarn
from standins import FakeQuantity

# The unit of each output in each unit system, as pint spells it (the Btu is the
# International Table one the library converts by).
SI = {"T": "K", "P": "Pa", "v": "m**3/kg", "rho": "kg/m**3", "h": "J/kg", "u": "J/kg",
      "s": "J/(kg*K)", "cp": "J/(kg*K)", "cv": "J/(kg*K)", "x": "dimensionless",
      "z": "dimensionless", "mu": "Pa*s", "k": "W/(m*K)", "w": "m/s",
      "isothermal_compressibility": "1/Pa", "isobaric_expansion": "1/K",
      "joule_thomson": "K/Pa", "surface_tension": "N/m"}
ENGLISH = {"T": "degF", "P": "psi", "v": "ft**3/lb", "rho": "lb/ft**3", "h": "Btu_it/lb",
           "u": "Btu_it/lb", "s": "Btu_it/(lb*delta_degF)", "cp": "Btu_it/(lb*delta_degF)",
           "cv": "Btu_it/(lb*delta_degF)", "x": "dimensionless", "z": "dimensionless",
           "mu": "lb/(hr*ft)", "k": "Btu_it/(hr*ft*delta_degF)", "w": "ft/s",
           "isothermal_compressibility": "1/psi", "isobaric_expansion": "1/delta_degF",
           "joule_thomson": "delta_degF/psi", "surface_tension": "lbf/ft"}
SYSTEMS = {"SI": SI, "english": ENGLISH}
# Propane's constants in SI, and as quantities of other units of the same values
PROPANE = dict(Wm=44.0956, Tz=233.15, Tb=231.036, Tc=369.83, Pc=4248000.0, Zc=0.2763,
               Cp=1669.6, Dc=-8.3e-6)
PROPANE_AS = dict(Wm=(44.0956, "g/mol"), Tz=(-40.0, "degC"), Tb=(231.036, "K"),
                  Tc=(369.83 - 273.15, "degC"), Pc=(42.48, "bar"), Zc=(0.2763, "dimensionless"),
                  Cp=(1.6696, "kJ/(kg*K)"), Dc=(-8.3e-3, "mPa*s"))


@pytest.fixture(scope="module", params=["stand-in", "pint"])
def Q(request):
    if request.param == "stand-in":
        return FakeQuantity
    pint = pytest.importorskip("pint")
    return pint.UnitRegistry().Quantity


@pytest.fixture(scope="module")
def ureg():
    return pytest.importorskip("pint").UnitRegistry()


@pytest.fixture(scope="module", params=["QUARN", "PR-RACKETT"])
def fluid(request):
    return quarn.load("WATER", method=request.param)


def assert_dressed(got, want, Q, table):
    """got is want with every output a quantity of its unit (phase as it was)."""
    assert list(got) == list(want)
    for key, value in want.items():
        if key == "phase":
            np.testing.assert_array_equal(got[key], value)
            continue
        assert isinstance(got[key], Q), key
        assert got[key].units == Q(1.0, table[key]).units, key
        np.testing.assert_array_equal(got[key].magnitude, value)


STATES = [
    ("SI", dict(T=(350.0, "degC"), P=(10.0, "bar"))),
    ("SI", dict(P=(10.0, "bar"), h=(3000.0, "kJ/kg"))),
    ("SI", dict(T=(100.0, "degC"), x=(0.4, "dimensionless"))),
    ("SI", dict(T=([300.0, 400.0, 800.0], "K"), P=(1.0, "bar"))),
    ("english", dict(T=(350.0, "degC"), P=(10.0, "bar"))),
    ("english", dict(P=(150.0, "psi"), h=([100.0, 1200.0], "Btu_it/lb"))),
    ("english", dict(T=(212.0, "degF"), rho=(1.0, "kg/m**3"))),
]


@pytest.mark.parametrize("units, pair", STATES)
def test_a_state_of_quantities_is_the_state_of_what_they_stand_for(fluid, Q, units, pair):
    quantities = {k: Q(m, u) for k, (m, u) in pair.items()}
    plain = {k: q.to(SYSTEMS[units][k]).magnitude for k, q in quantities.items()}
    want = fluid.state(**plain, units=units, sound_speed=True)
    got = fluid.state(**quantities, units=units, sound_speed=True)
    assert_dressed(got, want, Q, SYSTEMS[units])
    # one quantity is enough; a plain number beside it is in the call's units
    (k1, q1), (k2, _) = quantities.items()
    mixed = fluid.state(**{k1: q1, k2: plain[k2]}, units=units, outputs=("h", "phase"))
    np.testing.assert_array_equal(mixed["h"].magnitude, want["h"])


@pytest.mark.parametrize("key, value, unit", [("T", 100.0, "degC"), ("P", [1.0, 5.0], "bar"),
                                              ("T", 212.0, "degF")])
@pytest.mark.parametrize("units", ["SI", "english"])
def test_saturation_of_quantities(fluid, Q, key, value, unit, units):
    q = Q(value, unit)
    want = fluid.saturation(**{key: q.to(SYSTEMS[units][key]).magnitude}, units=units)
    got = fluid.saturation(**{key: q}, units=units)
    assert list(got) == ["liquid", "vapour"]
    for phase in got:
        assert_dressed(got[phase], want[phase], Q, SYSTEMS[units])


def test_english_and_si_quantities_are_the_same_physics(ureg):
    # A wrong unit in either system's table shows here: the two calls agree in any unit, to
    # the library's own English factors (4-byte reals, up to 5e-5 apart for w).
    water = quarn.load("WATER", method="PR-RACKETT")
    for call in (lambda u: water.state(T=ureg.Quantity(350, "degC"), P=10 * ureg.bar, units=u,
                                       sound_speed=True),
                 lambda u: water.saturation(T=ureg.Quantity(100, "degC"), units=u)["liquid"]):
        si, english = call("SI"), call("english")
        for key, value in si.items():
            if key == "phase":
                assert english[key] == value
            elif np.isfinite(value.magnitude):
                assert english[key].to(SI[key]).magnitude == pytest.approx(
                    value.magnitude, rel=1e-4), key
    assert water.state(T=ureg.Quantity(350, "degC"), P=10 * ureg.bar)["h"].to(
        "kJ/kg").magnitude == pytest.approx(water.state(T=623.15, P=1e6)["h"] / 1e3, rel=1e-12)


@pytest.mark.parametrize("units", ["SI", "english"])
def test_fluid_constants_as_quantities(Q, units):
    quantities = {k: Q(m, u) for k, (m, u) in PROPANE_AS.items()}
    table = dict(SYSTEMS[units], Wm="kg/kmol", Tz=SYSTEMS[units]["T"], Tb=SYSTEMS[units]["T"],
                 Tc=SYSTEMS[units]["T"], Pc=SYSTEMS[units]["P"], Zc="dimensionless",
                 Cp=SYSTEMS[units]["cp"], Dc=SYSTEMS[units]["mu"])
    if units == "SI":
        plain = PROPANE
    elif Q is FakeQuantity:
        pytest.skip("the stand-in knows no lb/(hr*ft)")
    else:
        plain = {k: q.to(table[k]).magnitude for k, q in quantities.items()}
    want = quarn.Fluid("PROPANE", units=units, **plain)
    got = quarn.Fluid("PROPANE", units=units, **quantities)
    assert got == want
    assert pickle.loads(pickle.dumps(got)) == want


def test_fluid_constants_in_english_units_from_si_quantities(ureg):
    si = quarn.Fluid("PROPANE", **PROPANE)
    quantities = {k: ureg.Quantity(m, u) for k, (m, u) in PROPANE_AS.items()}
    english = quarn.Fluid("PROPANE", units="english", **quantities)
    # to the library's own English factors, 4-byte reals (psia 1.8e-6 off)
    for key, value in si.constants().items():
        assert english.constants()[key] == pytest.approx(value, rel=1e-5), key


def test_estimate_transport_of_quantities(Q):
    args = [Q(*PROPANE_AS[k]) for k in ("Wm", "Tb", "Tc", "Pc", "Cp")]
    want = quarn.estimate_transport(*(PROPANE[k] for k in ("Wm", "Tb", "Tc", "Pc", "Cp")),
                                    Zc=PROPANE["Zc"])
    got = quarn.estimate_transport(*args, Zc=Q(*PROPANE_AS["Zc"]))
    for key, unit in (("Dc", "Pa*s"), ("Kc", "W/(m*K)")):
        assert got[key].units == Q(1.0, unit).units
        assert got[key].magnitude == pytest.approx(want[key], rel=1e-12)
    # plain in, plain out
    assert type(want["Dc"]) is float


def test_estimate_transport_in_english_gives_english_quantities(ureg):
    args = [ureg.Quantity(*PROPANE_AS[k]) for k in ("Wm", "Tb", "Tc", "Pc", "Cp")]
    si = quarn.estimate_transport(*args, Zc=0.2763)
    english = quarn.estimate_transport(*args, Zc=0.2763, units="english")
    assert str(english["Dc"].units) == str(ureg.Unit("lb/(hr*ft)"))
    for key in ("Dc", "Kc"):
        assert english[key].to(si[key].units).magnitude == pytest.approx(si[key].magnitude,
                                                                         rel=1e-6)


def refuse(Q, frame):
    water = quarn.load("WATER")
    propane = dict(PROPANE)
    return [
        (lambda: water.state(T=Q(10.0, "bar"), P=1e5), quarn.ValidationError,
         r"state\(\) T = .* is not a quantity of K\b"),
        (lambda: water.state(T=Q(10.0, "bar"), P=1e5, units="english"), quarn.ValidationError,
         r"state\(\) T = .* is not a quantity of degF"),
        (lambda: water.state(T=300.0, P=Q(300.0, "K")), quarn.ValidationError,
         r"state\(\) P = .* is not a quantity of Pa"),
        (lambda: water.saturation(P=Q(300.0, "K")), quarn.ValidationError,
         r"saturation\(\) P = .* is not a quantity of Pa"),
        (lambda: quarn.Fluid("P", **dict(propane, Pc=Q(300.0, "K"))), quarn.ValidationError,
         r"Fluid\(\) Pc = .* is not a quantity of Pa"),
        (lambda: quarn.Fluid("P", **dict(propane, Wm=Q(44.0, "K"))), quarn.ValidationError,
         r"Fluid\(\) Wm = .* is not a quantity of kg/kmol"),
        (lambda: quarn.estimate_transport(44.1, Q(1.0, "bar"), 369.8, 4.2e6, 1670.0, Zc=0.28),
         quarn.ValidationError, r"estimate_transport\(\) Tb = .* is not a quantity of K"),
        (lambda: water.state(T=Q(300.0, "K"), P=1e5, units="metric"), ValueError,
         'units must be "SI" or "english"'),
        (lambda: water.state(T=Q(300.0, "K"), Q=1e5), TypeError,
         r"state\(\) takes one input pair .* not \(T, Q\)"),
        (lambda: water.saturation(T=Q(300.0, "K"), P=Q(1.0, "bar")), TypeError,
         "exactly one of T= and P="),
        (lambda: water.state(T=frame, P=1e5), TypeError,
         r"state\(\) takes a DataFrame's column \(df\['T'\]\) as T"),
    ]


@pytest.mark.parametrize("case", range(11))
def test_errors_name_the_input_and_the_unit(Q, pandas, case):
    call, error, message = refuse(Q, pandas.DataFrame({"T": [300.0]}))[case]
    with pytest.raises(error, match=message):
        call()


def test_a_series_is_no_constant(pandas):
    with pytest.raises(TypeError, match=r"Fluid\(\) takes a number as Tc, not a Series"):
        quarn.Fluid("P", **dict(PROPANE, Tc=pandas.Series([369.8])))


# ---- Series ----------------------------------------------------------------------------

def test_a_state_of_series_is_a_dict_of_series_on_their_index(fluid, pandas):
    T = pandas.Series([300.0, 350.0, 700.0], index=["a", "b", "c"], name="T_in")
    P = pandas.Series([1e5, 2e5, 3e5], index=["a", "b", "c"])
    want = fluid.state(T=T.to_numpy(), P=P.to_numpy())
    for got in (fluid.state(T=T, P=P), fluid.state(T=T, P=1e5 * np.array([1, 2, 3]))):
        assert list(got) == list(want)
        for key, value in got.items():
            assert isinstance(value, pandas.Series) and value.name == key
            assert list(value.index) == ["a", "b", "c"]
            np.testing.assert_array_equal(value.to_numpy(), want[key])
    with pytest.raises(ValueError, match="two Series of different indexes as T and P"):
        fluid.state(T=T, P=pandas.Series([1e5] * 3, index=["x", "y", "z"]))
    with pytest.raises(ValueError, match=r"index of 3 points cannot label a result of shape"):
        fluid.state(T=T, P=[[1e5], [2e5]])


def test_saturation_of_a_series_is_a_dict_of_series_per_phase(fluid, pandas):
    P = pandas.Series([1e5, 5e5], index=[10, 20])
    want = fluid.saturation(P=P.to_numpy(), outputs=("T", "h"))
    got = fluid.saturation(P=P, outputs=("T", "h"))
    for phase in ("liquid", "vapour"):
        assert list(got[phase]) == ["T", "h"]
        for key, value in got[phase].items():
            assert list(value.index) == [10, 20]
            np.testing.assert_array_equal(value.to_numpy(), want[phase][key])


def test_a_series_beside_a_quantity_holds_the_calls_units(Q, pandas):
    water = quarn.load("WATER")
    T = pandas.Series([212.0, 300.0], index=["a", "b"])
    got = water.state(T=T, P=Q(1.0, "bar"), units="english")
    want = water.state(T=T.to_numpy(), P=Q(1.0, "bar").to("psi").magnitude, units="english")
    assert isinstance(got["h"], pandas.Series)
    np.testing.assert_array_equal(got["h"].to_numpy(), want["h"])


def test_a_real_frame_of_states():
    pd = pytest.importorskip("pandas")
    runs = pd.DataFrame({"T": [300.0, 350.0], "P": [1e5, 2e5]}, index=["in", "out"])
    states = pd.DataFrame(quarn.load("WATER").state(T=runs["T"], P=runs["P"]))
    assert list(states.index) == ["in", "out"]
    assert states.loc["out", "h"] == quarn.load("WATER").state(T=350.0, P=2e5)["h"]
    assert list(states["phase"]) == ["liquid", "liquid"]


def test_plain_calls_give_what_they_gave_and_import_neither_library():
    code = ("import sys, quarn; w = quarn.load('WATER'); s = w.state(T=300.0, P=1e5); "
            "a = w.state(T=[300.0, 400.0], P=1e5); w.saturation(T=350.0); "
            "quarn.Fluid('P', Wm=44.1, Tz=233.15, Tb=231.0, Tc=369.8, Pc=4.2e6, Zc=0.28, "
            "Cp=1670.0); quarn.estimate_transport(44.1, 231.0, 369.8, 4.2e6, 1670.0, Zc=0.28); "
            "print(type(s['h']).__name__, type(a['h']).__name__, 'pandas' in sys.modules, "
            "'pint' in sys.modules)")
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["float", "ndarray", "False", "False"]


def test_the_wrapped_calls_show_their_keywords_as_the_stubs_do():
    import ast
    import inspect
    import pathlib
    stub = ast.parse((pathlib.Path(quarn.__file__).parent / "__init__.pyi").read_text())
    fluid = next(n for n in stub.body if isinstance(n, ast.ClassDef) and n.name == "Fluid")
    stubbed = {n.name: n.args for n in fluid.body if isinstance(n, ast.FunctionDef)}
    for name in ("__init__", "saturation", "state"):
        params = inspect.signature(getattr(quarn.Fluid, name)).parameters.values()
        kw = [p.name for p in params if p.kind is p.KEYWORD_ONLY]
        assert set(kw) <= {a.arg for a in stubbed[name].kwonlyargs}, name
        assert len(kw) >= 3, name


def test_a_list_of_quantities_is_converted_item_by_item(Q):
    water = quarn.load("WATER")
    want = water.state(T=[Q(300.0, "K").to("K").magnitude, Q(30.0, "degC").to("K").magnitude],
                       P=1e5)
    got = water.state(T=[Q(300.0, "K"), Q(30.0, "degC")], P=(Q(1.0, "bar"), Q(1.0, "bar")))
    np.testing.assert_array_equal(got["h"].magnitude, want["h"])
    sat = water.saturation(P=[Q(1.0, "bar"), Q(2.0, "bar")])
    np.testing.assert_array_equal(sat["liquid"]["T"].magnitude,
                                  water.saturation(P=[1e5, 2e5])["liquid"]["T"])
    assert quarn.props("H", "T", [Q(30.0, "degC")], "P", 1e5, water).magnitude[0] == \
        want["h"][1]
    with pytest.raises(TypeError, match=r"state\(\) T mixes quantities and plain numbers"):
        water.state(T=[Q(300.0, "K"), 310.0], P=1e5)
    with pytest.raises(quarn.ValidationError, match=r"state\(\) P = .* is not a quantity of Pa"):
        water.state(T=300.0, P=[Q(1.0, "bar"), Q(1.0, "K")])
