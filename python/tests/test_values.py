"""Fluids as values (equal, hashed, copied, pickled, sent to other processes), the outputs a
call is asked for, the methods, and the package's face (version, stubs)."""
import ast
import concurrent.futures
import copy
import inspect
import multiprocessing
import pathlib
import pickle

import numpy as np
import pytest

import quarn

WATER_SI = dict(Wm=18.015, Tz=273.15, Tb=373.124, Tc=647.1, Pc=22.064e6, Zc=0.229,
                Cp=1864.0, Dc=-1.0e-5, Kc=-0.0186)


def second_method(build):
    """build(), or a skip while the second method is not in this build."""
    try:
        return build()
    except quarn.ValidationError as e:
        if "not available" in str(e):
            pytest.skip(str(e))
        raise


def same_states(a, b):
    """Bit-identical states of two fluids over both phases and the dome."""
    for pair in (dict(T=[300.0, 500.0, 900.0], P=2e5), dict(P=1e5, x=[0.0, 0.3, 1.0])):
        ra, rb = a.state(**pair), b.state(**pair)
        for key in ra:
            np.testing.assert_array_equal(ra[key], rb[key], err_msg=key)


def enthalpy(fluid, T, P):
    return fluid.state(T=T, P=P)["h"]


COPIES = [pytest.param(lambda f, p=p: pickle.loads(pickle.dumps(f, protocol=p)),
                       id=f"pickle-{p}") for p in range(pickle.HIGHEST_PROTOCOL + 1)]
COPIES += [pytest.param(copy.copy, id="copy"), pytest.param(copy.deepcopy, id="deepcopy")]


@pytest.mark.parametrize("method", ["QUARN", "PR-RACKETT"])
@pytest.mark.parametrize("duplicate", COPIES)
def test_a_fluid_copies_and_pickles_to_the_same_fluid(duplicate, method):
    # Built from SI constants: the pickle carries the model's own English values, exactly.
    f = second_method(lambda: quarn.Fluid("mywater", method=method, **WATER_SI))
    g = duplicate(f)
    assert type(g) is quarn.Fluid
    assert g == f and hash(g) == hash(f)
    assert (g.name, g.method, g.constants("english")) == (f.name, f.method, f.constants("english"))
    same_states(f, g)


def test_cloudpickle_if_there_is_one(water):
    cloudpickle = pytest.importorskip("cloudpickle")
    assert cloudpickle.loads(cloudpickle.dumps(water)) == water
    assert cloudpickle.loads(cloudpickle.dumps(quarn.load)) is quarn.load


def test_the_module_functions_and_errors_pickle_by_reference():
    for f in (quarn.load, quarn.substances, quarn.methods, quarn.accuracy, quarn.props,
              quarn.Fluid):
        assert pickle.loads(pickle.dumps(f)) is f
    for e in (quarn.RangeError("T = 1 K is below"), quarn.FileError("can't find")):
        back = pickle.loads(pickle.dumps(e))
        assert type(back) is type(e) and str(back) == str(e)


def test_fluids_and_functions_cross_a_process_pool(water):
    own = quarn.Fluid("mywater", **WATER_SI)
    T = np.array([300.0, 450.0, 700.0])
    spawn = multiprocessing.get_context("spawn")   # nothing inherited: all of it pickled
    with concurrent.futures.ProcessPoolExecutor(2, mp_context=spawn) as pool:
        loaded = pool.submit(quarn.load, "WATER", method="QUARN").result()
        h = list(pool.map(enthalpy, [own, water], [T, T], [1e5, 1e5]))
        with pytest.raises(quarn.RangeError):
            pool.submit(enthalpy, water, 1e5, 1e5).result()
    assert loaded == water
    same_states(loaded, water)
    np.testing.assert_array_equal(h[0], enthalpy(own, T, 1e5))
    np.testing.assert_array_equal(h[1], enthalpy(water, T, 1e5))


def test_equality_is_by_name_constants_and_method(water):
    english = water.constants("english")
    again = quarn.Fluid("water", units="english", method="QUARN", **english)
    assert again == water and hash(again) == hash(water) and {water: 1}[again] == 1
    assert quarn.Fluid("other", units="english", method="QUARN", **english) != water
    assert quarn.Fluid("water", units="english", method="QUARN", **dict(english, Zc=0.25)) != water
    assert quarn.Fluid("water", units="english", **english) != water   # the other method
    assert water != "WATER" and water != None  # noqa: E711
    assert second_method(lambda: quarn.load("WATER", method="PR-RACKETT")) != water


def test_outputs_are_those_asked_for_and_the_same_numbers(water):
    with pytest.warns(RuntimeWarning):
        full = water.state(P=1e6, h=[5e5, 2e6, 3e6, 1e12], sound_speed=True)
    with pytest.warns(RuntimeWarning):
        few = water.state(P=1e6, h=[5e5, 2e6, 3e6, 1e12], outputs=("T", "x", "w", "phase"))
    assert list(few) == ["T", "x", "w", "phase"]
    for key in ("T", "x", "w"):
        np.testing.assert_array_equal(few[key], full[key])
    assert list(few["phase"]) == ["liquid", "two-phase", "vapour", ""]
    one = water.state(T=400.0, P=1e5, outputs="h")
    assert one == {"h": water.state(T=400.0, P=1e5)["h"]}
    sat = water.saturation(T=[350.0, 400.0], outputs=["P", "v"])
    assert list(sat["vapour"]) == ["P", "v"]
    np.testing.assert_array_equal(sat["liquid"]["v"], water.saturation(T=[350.0, 400.0])["liquid"]["v"])
    with pytest.raises(ValueError, match='no output "H": the outputs are T, P'):
        water.state(T=400.0, P=1e5, outputs=("H",))
    with pytest.raises(quarn.RangeError):
        water.state(T=1e5, P=1e5, outputs=("T",))


def test_methods_the_programs_own_first(water):
    methods = quarn.methods()
    assert methods[0] == "QUARN" and "PR-RACKETT" in methods
    assert water.method == "QUARN"
    # the program's method holds inputs in 4-byte reals; the second one in doubles
    assert water.state(T=300.0, P=1e5)["T"] == pytest.approx(300.0, abs=1e-4)
    assert water.state(T=300.0, P=1e5)["T"] != 300.0
    with pytest.raises(quarn.Error):
        quarn.load("WATER", method="VAN-DER-WAALS")
    pr = second_method(lambda: quarn.load("water", method="pr-rackett"))
    # a repr names the method when it is not the default
    assert pr.method == "PR-RACKETT" and repr(pr) == "quarn.Fluid('WATER')"
    assert repr(water) == "quarn.Fluid('WATER', method='QUARN')"
    assert quarn.Fluid("w", method="PR-RACKETT", **WATER_SI).method == "PR-RACKETT"
    assert pr.state(T=300.0, P=1e5)["T"] == pytest.approx(300.0, rel=1e-12)


def test_the_design_method_is_the_default_and_quarn_the_programs_figures(water):
    # The issue a new user met: liquids twice too dense from a call that named no method.
    default = quarn.load("WATER")
    assert default.method == "PR-RACKETT" and default == quarn.load("WATER", method="PR-RACKETT")
    assert quarn.Fluid("w", **WATER_SI).method == "PR-RACKETT"
    assert default.state(T=300.0, P=1e5)["rho"] == pytest.approx(996.5, rel=0.15)
    assert water.state(T=300.0, P=1e5)["rho"] > 1.5 * 996.5
    # "QUARN" is the program's own method, its figures those of the program's screens
    assert water.method == "QUARN" and water.state(T=300.0, P=1e5)["T"] != 300.0
    toluene = quarn.load("TOLUENE")
    assert toluene.state(T=300.0, P=1e5)["rho"] == pytest.approx(862.0, rel=0.15)


def test_the_version_and_the_stubs_name_the_real_signatures():
    assert quarn.__version__[0].isdigit()
    # where users look: the precision of the inputs and what the dome's properties are
    for doc in (quarn.Fluid.state.__doc__, quarn.Fluid.saturation.__doc__):
        assert "4-byte reals" in doc and "finite difference" in doc and "PR-RACKETT" in doc
    assert "quality-weighted mix" in quarn.Fluid.state.__doc__
    stub = ast.parse((pathlib.Path(quarn.__file__).parent / "__init__.pyi").read_text())
    top = {n.name: n for n in stub.body if isinstance(n, (ast.FunctionDef, ast.ClassDef))}
    assert set(quarn.__all__) <= set(top)
    assert (pathlib.Path(quarn.__file__).parent / "py.typed").exists()
    for name in quarn.__all__:
        obj = getattr(quarn, name)
        if inspect.isfunction(obj):
            args = top[name].args
            stubbed = [a.arg for a in args.args + args.kwonlyargs]
            assert stubbed == list(inspect.signature(obj).parameters), name
    methods = {n.name: n for n in top["Fluid"].body if isinstance(n, ast.FunctionDef)}
    public = {m for m in dir(quarn.Fluid) if not m.startswith("_")}
    assert public <= set(methods)
    state = methods["state"].args
    assert {a.arg for a in state.kwonlyargs} >= {"T", "P", "v", "x", "h", "s", "outputs"}


@pytest.mark.parametrize("reference, T, h, s", [
    ("IIR", 273.15, 200e3, 1e3), ("ASHRAE", 233.15, 0.0, 0.0), ("NBP", None, 0.0, 0.0),
    ("nbp", None, 0.0, 0.0),
])
def test_reference_states_put_h_and_s_where_the_tables_have_them(reference, T, h, s):
    r134a = quarn.load("R134A", reference=reference)
    assert r134a.reference == reference.upper()
    liquid = r134a.saturation(T=T or r134a.constants()["Tb"])["liquid"]
    assert liquid["h"] == pytest.approx(h, abs=1.0) and liquid["s"] == pytest.approx(s, abs=1e-2)
    # the same fluid otherwise: volumes and temperatures as the program's convention gives them
    own = quarn.load("R134A")
    assert r134a != own and own.with_reference(reference) == r134a
    np.testing.assert_array_equal(r134a.state(T=[250.0, 350.0], P=1e5)["v"],
                                  own.state(T=[250.0, 350.0], P=1e5)["v"])
    back = pickle.loads(pickle.dumps(r134a))
    assert back == r134a and back.reference == r134a.reference
    same_states(back, r134a)
    built = quarn.Fluid("R134A", units="english", reference=reference, formula=own.formula,
                        **own.constants("english"))
    assert built == r134a


def test_reference_states_the_programs_own_first_and_errors():
    assert quarn.references()[0] == "QUARN" and {"IIR", "ASHRAE", "NBP"} <= set(quarn.references())
    with pytest.raises(quarn.ValidationError, match="IIR.*outside the saturation range of HYDROGEN"):
        quarn.load("HYDROGEN", reference="IIR")
    with pytest.raises(quarn.Error, match="no reference state"):
        quarn.Fluid("W", reference="SEA-LEVEL", **WATER_SI)
    with pytest.raises(TypeError, match="reference must be a str"):
        quarn.load("WATER", reference=1)
