"""quarn.props: CoolProp's keys over Fluid.state(), the fluids it keeps, pint quantities and
pandas Series in and out (with stand-ins for both where they are not installed)."""
import sys
import threading

import numpy as np
import pytest

import quarn
from standins import FakeQuantity

# Every key props() knows, to the key of state() it reads.
KEYS = [("T", "T"), ("P", "P"), ("D", "rho"), ("Dmass", "rho"), ("DMASS", "rho"), ("H", "h"),
        ("Hmass", "h"), ("S", "s"), ("Smass", "s"), ("U", "u"), ("Umass", "u"), ("Q", "x"),
        ("C", "cp"), ("Cpmass", "cp"), ("O", "cv"), ("Cvmass", "cv"), ("A", "w"),
        ("speed_of_sound", "w"), ("V", "mu"), ("viscosity", "mu"), ("L", "k"),
        ("conductivity", "k"), ("Z", "z"), ("Phase", "phase"), ("phase", "phase"),
        ("v", "v"), ("rho", "rho"), ("cp", "cp")]
METHODS = ["QUARN", "PR-RACKETT"]


@pytest.fixture(scope="module", params=METHODS)
def fluid(request):
    return quarn.load("WATER", method=request.param)


@pytest.mark.parametrize("key, state_key", KEYS)
def test_every_output_key_is_the_states_value(fluid, key, state_key):
    for pair, state in ((("T", 400.0, "P", 2e5), dict(T=400.0, P=2e5)),
                        (("P", 1e5, "Q", 0.4), dict(P=1e5, x=0.4)),
                        (("T", 700.0, "P", 1e7), dict(T=700.0, P=1e7))):
        got = quarn.props(key, *pair, fluid)
        # what state() gives when asked for that output alone (a quality so asked may
        # differ from the full state's in the last bit)
        want = fluid.state(**state, outputs=(state_key,))[state_key]
        if isinstance(want, str):
            assert got == want
        else:
            np.testing.assert_equal(got, want)      # NaN quality outside the dome included


def test_q_is_nan_outside_the_dome_and_phase_a_str(fluid):
    assert np.isnan(quarn.props("Q", "T", 400.0, "P", 2e5, fluid))
    assert quarn.props("Phase", "T", 300.0, "P", 1e5, fluid) == "liquid"
    phases = quarn.props("Phase", "P", 1e5, "H", [4e5, 2e6, 3e6], fluid)
    assert list(phases) == ["liquid", "two-phase", "vapour"]


# (T, P) state -> each supported pair, in both orders, gives that state back
PAIRS = [("T", "P"), ("P", "H"), ("P", "S"), ("H", "S"), ("T", "D"), ("Dmass", "T")]


@pytest.mark.parametrize("a, b", PAIRS + [(b, a) for a, b in PAIRS])
@pytest.mark.parametrize("T, P", [(350.0, 1e6), (800.0, 5e6)])
def test_any_supported_pair_in_either_order_gives_the_state_back(fluid, a, b, T, P):
    values = {k: quarn.props(k, "T", T, "P", P, fluid) for k in (a, b)}
    precise = fluid.method == "PR-RACKETT"
    assert quarn.props("T", a, values[a], b, values[b], fluid) == pytest.approx(
        T, rel=1e-9 if precise else 2e-5)
    assert quarn.props("P", b, values[b], a, values[a], fluid) == pytest.approx(
        P, rel=1e-7 if precise else 2e-3)


@pytest.mark.parametrize("a, b, value", [("T", "Q", 373.0), ("Q", "T", 373.0),
                                         ("P", "Q", 1e5), ("Q", "P", 1e5)])
def test_q_is_an_input_with_t_or_p(fluid, a, b, value):
    args = (a, value, b, 0.25) if a != "Q" else (a, 0.25, b, value)
    state = fluid.state(T=value, x=0.25) if "T" in (a, b) else fluid.state(P=value, x=0.25)
    assert quarn.props("H", *args, fluid) == state["h"]
    assert quarn.props("Phase", *args, fluid) == "two-phase"


def test_the_density_pair_is_the_volume_pair(fluid):
    # to the precision of the method's inputs: state() may take rho itself
    rho = np.array([2.0, 950.0])
    np.testing.assert_allclose(quarn.props("P", "T", 450.0, "D", rho, fluid),
                               fluid.state(T=450.0, v=1 / rho)["P"], rtol=1e-5)


def test_scalars_give_floats_and_arrays_broadcast(fluid):
    h = quarn.props("H", "T", 400.0, "P", 2e5, fluid)
    assert type(h) is float
    grid = quarn.props("H", "T", [[400.0], [500.0]], "P", [1e5, 2e5, 3e5], fluid)
    assert grid.shape == (2, 3)
    np.testing.assert_array_equal(grid, fluid.state(T=[[400.0], [500.0]], P=[1e5, 2e5, 3e5])["h"])
    assert grid[0, 1] == h


def test_the_fluid_by_name_cas_number_or_common_name_and_the_default_method():
    by_name = quarn.props("D", "T", 300.0, "P", 1e5, "WATER")
    assert quarn.props("D", "T", 300.0, "P", 1e5, "7732-18-5") == by_name
    assert quarn.props("D", "T", 300.0, "P", 1e5, "water") == by_name
    assert by_name == quarn.load("WATER", method="PR-RACKETT").state(T=300.0, P=1e5)["rho"]
    own = quarn.props("D", "T", 300.0, "P", 1e5, "WATER", "QUARN")
    assert own == quarn.load("WATER", method="QUARN").state(T=300.0, P=1e5)["rho"]
    assert own > 1.5 * by_name        # the program's own liquid, far too dense
    co2 = quarn.props("H", "T", 300.0, "P", 1e5, "carbon dioxide")
    assert co2 == quarn.load("CO2").state(T=300.0, P=1e5)["h"]
    fluid = quarn.load("R134A", method="QUARN", reference="IIR")
    assert quarn.props("H", "T", 300.0, "P", 1e5, fluid) == fluid.state(T=300.0, P=1e5)["h"]
    assert quarn.props("H", "T", 300.0, "P", 1e5, fluid, "quarn") == fluid.state(T=300.0, P=1e5)["h"]


def test_fluids_are_loaded_once_and_shared_by_threads():
    quarn._fluids.clear()
    for T in np.linspace(300.0, 400.0, 50):
        quarn.props("H", "T", float(T), "P", 1e5, "AMMONIA")
    assert list(quarn._fluids) == [("AMMONIA", None)]
    names = ["WATER", "R134A", "NITROGEN", "7732-18-5", "METHANE", "R22"]
    T = np.linspace(300.0, 500.0, 40)
    want = {n: [quarn.load(n).state(T=t, P=1e5)["h"] for t in T] for n in names}
    quarn._fluids.clear()
    got, errors = {}, []

    def work(n):
        try:
            got[n] = [quarn.props("H", "T", float(t), "P", 1e5, n) for t in T]
        except Exception as e:          # pragma: no cover - the assertion says what
            errors.append(e)
    threads = [threading.Thread(target=work, args=(n,)) for n in names * 3]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert not errors and got == want
    assert sorted(quarn._fluids) == sorted((n, None) for n in names)


@pytest.mark.parametrize("call, error, message", [
    (lambda: quarn.props("X", "T", 300.0, "P", 1e5, "WATER"), quarn.ValidationError,
     'no key "X": the keys are T P D'),
    (lambda: quarn.props("H", "t", 300.0, "P", 1e5, "WATER"), quarn.ValidationError,
     'no key "t"'),
    (lambda: quarn.props("H", "T", 300.0, "T", 1e5, "WATER"), quarn.ValidationError,
     "two different inputs, not T and T"),
    (lambda: quarn.props("H", "D", 300.0, "rho", 1e5, "WATER"), quarn.ValidationError,
     "two different inputs, not D and rho"),
    (lambda: quarn.props("H", "Phase", "liquid", "P", 1e5, "WATER"), quarn.ValidationError,
     "cannot take Phase as an input"),
    (lambda: quarn.props("T", "H", 4e5, "U", 2e5, "WATER"), quarn.ValidationError,
     r"no state from H and U: state\(\) takes one input pair \(T, P\)"),
    (lambda: quarn.props("T", "Q", 0.5, "H", 2e6, "WATER"), quarn.ValidationError,
     "no state from Q and H"),
    (lambda: quarn.props("T", "D", 1.0, "H", 2e6, "WATER"), quarn.ValidationError,
     "no state from D and H"),
    (lambda: quarn.props("H", "T", "300", "P", 1e5, "WATER"), TypeError,
     "T must be a number"),
    (lambda: quarn.props("P", "T", 300.0, "D", True, "WATER"), TypeError,
     "D must be a number"),
    (lambda: quarn.props(1, "T", 300.0, "P", 1e5, "WATER"), TypeError, "keys are str"),
    (lambda: quarn.props("H", "T", 300.0, "P", 1e5, 7732), TypeError, "not int"),
    (lambda: quarn.props("H", "T", 300.0, "P", 1e5, "NO-SUCH-FLUID"), quarn.FileError,
     "can't find substance"),
    (lambda: quarn.props("H", "T", 300.0, "P", 1e5, "WATER", "VDW"), quarn.ValidationError,
     "no method named"),
    (lambda: quarn.props("H", "T", 300.0, "P", 1e5, quarn.load("WATER"), "QUARN"),
     quarn.ValidationError, "a Fluid carries its method"),
    (lambda: quarn.props("H", "T", 1e5, "P", 1e5, "WATER"), quarn.RangeError, "T = "),
])
def test_errors_name_what_was_wrong(call, error, message):
    with pytest.raises(error, match=message):
        call()


def test_array_points_out_of_range_are_nan_with_a_warning():
    with pytest.warns(RuntimeWarning, match="1 of 2 points"):
        h = quarn.props("H", "T", [400.0, 1e5], "P", 1e5, "WATER")
    assert np.isfinite(h[0]) and np.isnan(h[1])


# ---- pint quantities -------------------------------------------------------------------

def test_quantities_are_converted_and_the_result_is_one():
    water = quarn.load("WATER")
    h = quarn.props("H", "T", FakeQuantity(350.0, "degC"), "P", FakeQuantity(10.0, "bar"), water)
    assert isinstance(h, FakeQuantity) and h.units == "J/kg"
    assert h.magnitude == water.state(T=623.15, P=1e6)["h"]
    # one quantity is enough; a plain number is taken as SI
    T = quarn.props("T", "P", 1e6, "H", FakeQuantity(h.magnitude / 1e3, "kJ/kg"), water)
    assert T.units == "K" and T.magnitude == pytest.approx(623.15, rel=1e-9)
    assert quarn.props("Phase", "T", FakeQuantity(20.0, "degC"), "P", 1e5, water) == "liquid"
    q = quarn.props("Q", "P", FakeQuantity([1.0, 2.0], "bar"), "Q", 0.5, water)
    assert q.units == "dimensionless"
    with pytest.raises(quarn.ValidationError, match="T = .* is not a quantity of K"):
        quarn.props("H", "T", FakeQuantity(1.0, "bar"), "P", 1e5, water)


def test_real_pint_quantities():
    pint = pytest.importorskip("pint")
    ureg = pint.UnitRegistry()
    water = quarn.load("WATER")
    h = quarn.props("H", "T", ureg.Quantity(350.0, "degC"), "P", 10 * ureg.bar, water)
    assert h.to("kJ/kg").magnitude == pytest.approx(water.state(T=623.15, P=1e6)["h"] / 1e3)
    rho = quarn.props("D", "T", ureg.Quantity([300.0, 350.0], "K"), "P", 1 * ureg.atm, water)
    assert rho.units == ureg.kg / ureg.m ** 3 and rho.magnitude.shape == (2,)
    mu = quarn.props("V", "T", 300 * ureg.K, "P", 1e5 * ureg.Pa, water)
    assert mu.to("mPa*s").magnitude == pytest.approx(water.state(T=300.0, P=1e5)["mu"] * 1e3)
    with pytest.raises(quarn.ValidationError, match="is not a quantity of K"):
        quarn.props("H", "T", 10 * ureg.bar, "P", 1e5, water)


# ---- pandas Series -----------------------------------------------------------------------

def test_series_in_give_series_out_with_the_index(pandas):
    water = quarn.load("WATER")
    T = pandas.Series([300.0, 350.0, 400.0], index=["a", "b", "c"], name="T")
    h = quarn.props("H", "T", T, "P", 1e5, water)
    assert isinstance(h, pandas.Series) and list(h.index) == ["a", "b", "c"] and h.name == "H"
    np.testing.assert_array_equal(h.to_numpy(), water.state(T=[300.0, 350.0, 400.0], P=1e5)["h"])
    P = pandas.Series([1e5, 2e5, 3e5], index=["a", "b", "c"])
    phase = quarn.props("Phase", "P", P, "T", T, water)
    assert list(phase.to_numpy()) == ["liquid"] * 3 and list(phase.index) == ["a", "b", "c"]
    with pytest.raises(ValueError, match="two Series of different indexes"):
        quarn.props("H", "T", T, "P", pandas.Series([1e5, 2e5, 3e5], index=["x", "y", "z"]),
                    water)
    with pytest.raises(ValueError, match=r"index of 3 points cannot label a result of shape \(2, 3\)"):
        quarn.props("H", "T", T, "P", [[1e5], [2e5]], water)
    frame = pandas.DataFrame({"T": [300.0]})
    with pytest.raises(TypeError, match=r"a DataFrame's column \(df\['T'\]\)"):
        quarn.props("H", "T", frame, "P", 1e5, water)


def test_dataframe_columns_in_a_real_frame():
    pd = pytest.importorskip("pandas")
    frame = pd.DataFrame({"T": [300.0, 350.0], "P": [1e5, 2e5]}, index=[10, 20])
    frame["h"] = quarn.props("H", "T", frame["T"], "P", frame["P"], "WATER")
    assert list(frame["h"].index) == [10, 20]
    assert frame["h"].iloc[1] == quarn.load("WATER").state(T=350.0, P=2e5)["h"]


def test_nothing_of_pint_or_pandas_is_imported_by_the_module():
    code = ("import sys, quarn; quarn.props('H', 'T', 300.0, 'P', 1e5, 'WATER'); "
            "print('pandas' in sys.modules, 'pint' in sys.modules)")
    import subprocess
    out = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                         timeout=60)
    assert out.returncode == 0, out.stderr
    assert out.stdout.split() == ["False", "False"]
