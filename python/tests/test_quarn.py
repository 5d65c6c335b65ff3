"""The Python module quarn: its main paths and its errors."""
import csv
import math
import os
import re
import subprocess
import threading
import warnings

import numpy as np
import pytest

import quarn

# Water as data/QUARN.DAT holds it, in the English units of that file.
WATER_ENGLISH = dict(Wm=18.0, Tz=32.0, Tb=212.0, Tc=705.0, Pc=3200.0, Zc=0.229, Cp=0.445,
                     Dc=-0.02395, Kc=-0.01069)
KEYS = {"T", "P", "v", "h", "s", "x", "cp", "cv", "mu", "k", "phase", "z", "rho", "u",
        "isothermal_compressibility", "isobaric_expansion", "joule_thomson", "surface_tension"}


def bundled_line(name):
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "data", "QUARN.DAT")) as f:
        for line in f:
            fields = line.split()
            if fields and fields[0] == name:
                return line
    raise KeyError(name)


def test_fluid_from_constants_is_the_fluid_of_the_database(water):
    fields = bundled_line("WATER").split()
    keys = ["Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc"]
    own = quarn.Fluid("water", units="english", method="QUARN",
                      **{k: float(v) for k, v in zip(keys, fields[1:10])})
    assert own.name == "WATER"
    b = water.state(T=400.0, P=2e5)
    np.testing.assert_equal(own.state(T=400.0, P=2e5), b)     # NaN x included
    # the same constants given in SI fit the same model
    si = quarn.Fluid("water", method="QUARN", **own.constants())
    assert si.state(T=400.0, P=2e5)["h"] == pytest.approx(b["h"], rel=1e-6)


@pytest.mark.parametrize("given, name", [("7732-18-5", "WATER"), ("water", "WATER"),
                                         ("carbon dioxide", "CO2"), ("Carbon Monoxide", "CO")])
def test_load_by_cas_number_or_common_name(given, name):
    assert quarn.load(given) == quarn.load(name)
    assert quarn.load(given).name == name


def test_info_says_what_the_substance_is_and_where_its_constants_come_from():
    i = quarn.info("7732-18-5")
    assert (i["name"], i["cas"]) == ("WATER", "7732-18-5")
    assert i["common_name"].lower() == "water" and i["formula"] == "H2O"
    assert set(i["sources"]) <= {"Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc"}
    assert i["sources"] and all(isinstance(v, str) and v for v in i["sources"].values())
    assert isinstance(i["licence"], str)
    with pytest.raises(quarn.FileError, match="can't find substance in database: WATR.*WATER"):
        quarn.info("WATR")


def test_substances_and_load_from_a_file_of_ones_own(tmp_path):
    names = quarn.substances()
    assert "WATER" in names and "R134A" in names
    db = tmp_path / "QUARN.DAT"
    db.write_text(bundled_line("WATER").replace("WATER", "MYWATER", 1))
    assert quarn.substances(path=str(db)) == ["MYWATER"]
    mine = quarn.load("mywater", path=str(db))
    assert mine.name == "MYWATER"
    with pytest.raises(quarn.FileError):
        quarn.load("WATER", path=str(db))
    with pytest.raises(quarn.FileError):
        quarn.load("WATER", path=str(tmp_path / "none.dat"))


@pytest.mark.parametrize("change, message", [
    (dict(Wm=0.5), "molecular weight < 1"),
    (dict(Pc=50.0), "critical pressure < 5 atmospheres"),
    (dict(Zc=0.35), "critical compressibility, Zc > 1/3"),
    (dict(Dc=0.0), "critical dynamic viscosity, Dc = 0"),
    (dict(Tc=float("nan")), "critical data contain a non-finite number"),
    (dict(Cp=2.0 ** 63), "specific heat, Cp > 10 Btu/lbm-F"),
    (dict(Dc=-1e-45), "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft"),
    (dict(Kc=1e3), "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F"),
])
def test_constants_that_fail_a_check_raise_the_programs_message(change, message):
    constants = dict(WATER_ENGLISH, **change)
    with pytest.raises(quarn.ValidationError, match="^" + re.escape(message) + "$"):
        quarn.Fluid("BAD", units="english", **constants)


def test_scalar_state_has_every_property_and_x_only_in_the_dome(water):
    st = water.state(T=300.0, P=101325.0)
    assert set(st) == KEYS
    assert all(isinstance(st[k], float) for k in KEYS - {"phase"})
    assert st["phase"] == "liquid"
    assert st["z"] == pytest.approx(st["P"] * st["v"] / (8314.46 / 18.0 * st["T"]), rel=1e-3)
    assert st["rho"] == pytest.approx(1 / st["v"]) and st["u"] == pytest.approx(st["h"] - st["P"] * st["v"])
    assert math.isnan(st["x"])
    assert st["v"] < 0.002                       # liquid water
    wet = water.state(P=101325.0, x=0.5)
    assert wet["x"] == pytest.approx(0.5) and wet["phase"] == "two-phase"
    assert wet["T"] == pytest.approx(373.15, abs=2.0)
    assert "w" in water.state(T=600.0, P=1e5, sound_speed=True)
    assert "w" not in water.state(T=600.0, P=1e5)


def test_every_pair_gives_back_the_state_it_came_from(water):
    st = water.state(T=500.0, P=2e5)
    for pair in (dict(T=500.0, v=st["v"]), dict(P=2e5, h=st["h"]), dict(P=2e5, s=st["s"]),
                 dict(h=st["h"], s=st["s"])):
        again = water.state(**pair)
        assert again["T"] == pytest.approx(500.0, rel=1e-3), pair
        assert again["P"] == pytest.approx(2e5, rel=1e-3), pair
    wet = water.state(T=400.0, x=0.25)
    assert water.state(P=wet["P"], h=wet["h"])["x"] == pytest.approx(0.25, abs=2e-3)


def test_english_units_are_the_programs(water):
    si = water.state(T=400.0, P=2e5)
    en = water.state(T=si["T"] * 1.8 - 459.67, P=2e5 / 6894.757, units="english")
    assert en["T"] == pytest.approx(si["T"] * 1.8 - 459.67, abs=1e-3)
    assert en["h"] * 2326.0 - si["h"] == pytest.approx(0.0, abs=1e-3 * abs(si["h"]) + 50)
    with pytest.raises(ValueError, match="units"):
        water.state(T=400.0, P=2e5, units="furlongs")


def test_arrays_broadcast_and_equal_the_scalar_calls(water):
    P = np.array([[1e5], [1e6], [5e6]])          # 3 x 1
    h = np.linspace(4e5, 3.2e6, 4)               # 4
    out = water.state(P=P, h=h)
    assert set(out) == KEYS
    for key in out:
        assert out[key].shape == (3, 4)
    for i in range(3):
        for j in range(4):
            one = water.state(P=float(P[i, 0]), h=float(h[j]))
            for key in ("T", "v", "s", "cp", "mu"):
                assert out[key][i, j] == one[key], (key, i, j)
    # a list and a scalar broadcast too, and the sound speed comes as one more array
    both = water.state(T=[300.0, 400.0], P=1e5, sound_speed=True)
    assert both["T"].shape == both["w"].shape == (2,)
    assert both["w"][1] == water.state(T=400.0, P=1e5, sound_speed=True)["w"]


def test_out_of_range_scalar_raises_and_array_gives_nan(water):
    with pytest.raises(quarn.RangeError) as e:
        water.state(T=1e5, P=1e5)
    assert "highest temperature" in str(e.value)
    with pytest.raises(quarn.RangeError):
        water.state(P=1e5, x=1.5)
    with pytest.raises(quarn.RangeError):
        water.state(h=1e9, s=1e3)
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        out = water.state(T=[300.0, 1e5, 400.0, float("nan")], P=1e5)
    assert np.isnan(out["T"][1]) and np.isnan(out["h"][3])
    assert np.isfinite(out["h"][[0, 2]]).all()
    assert any("2 of 4" in str(w.message) and "1, 3" in str(w.message) for w in caught)


def test_saturation_gives_liquid_and_vapour(water):
    sat = water.saturation(T=373.15)
    assert set(sat) == {"liquid", "vapour"}
    assert sat["liquid"]["P"] == pytest.approx(sat["vapour"]["P"])
    assert sat["liquid"]["v"] < sat["vapour"]["v"]
    assert sat["liquid"]["x"] == 0.0 and sat["vapour"]["x"] == 1.0
    by_p = water.saturation(P=[sat["liquid"]["P"], 2e5])
    assert by_p["vapour"]["T"].shape == (2,)
    assert by_p["vapour"]["T"][0] == pytest.approx(373.15, rel=1e-4)
    with pytest.raises(TypeError):
        water.saturation(T=373.15, P=1e5)
    with pytest.raises(TypeError):
        water.saturation()


@pytest.mark.parametrize("pair", [dict(T=300.0), dict(v=1.0, h=2.0), dict(P=1.0, v=1.0),
                                  dict(T=1.0, P=1.0, h=1.0), dict(T=300.0, Q=1.0)])
def test_a_wrong_pair_of_keywords_is_a_type_error(water, pair):
    with pytest.raises(TypeError, match=r"\(T, P\)"):
        water.state(**pair)


def test_array_calls_from_several_threads_agree(water):
    h = np.linspace(2e5, 3e6, 20000)
    alone = water.state(P=1e6, h=h)["T"]
    results = [None] * 4

    def work(i):
        results[i] = water.state(P=1e6, h=h)["T"]

    threads = [threading.Thread(target=work, args=(i,)) for i in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for r in results:
        np.testing.assert_array_equal(r, alone)


def read_csv(path):
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    return rows[0], np.array([[float(v) for v in r] for r in rows[1:]])


def book_grid(shape, n):
    """Where a table of the book holds its grid values (the temperatures and pressures the
    book steps through), as a mask of its rows."""
    grid = np.zeros(shape, dtype=bool)
    if n in (1, 2):
        grid[:-1, 0] = True    # Tsat, but for the critical point that ends the table
    elif n == 3:
        grid[:-1, 1] = True    # Psat, likewise
    elif n == 5:
        grid[:, :2] = True     # P and T
    return grid


@pytest.mark.parametrize("units", ["english", "SI"])
@pytest.mark.parametrize("method", ["QUARN", "PR-RACKETT"])
def test_book_is_the_csv_book_of_the_program(tmp_path, units, method):
    fluid = quarn.load("WATER", method=method)
    tables = fluid.book("short", units=units)
    assert [t["name"] for t in tables] == ["sat-by-t", "sat-by-t-transport", "sat-by-p",
                                           "sat-by-p-transport", "single-phase"]
    binary = os.environ.get("QUARN_BINARY")
    if not binary:
        pytest.skip("QUARN_BINARY not set")
    subprocess.run([binary, "NAME=WATER", "TABLE=SHORT", "UNITS=" + units, "CSV=W",
                    "METHOD=" + method], cwd=tmp_path, check=True, capture_output=True)
    for n, t in enumerate(tables, 1):
        header, rows = read_csv(tmp_path / f"W-{n}-{t['name']}.csv")
        assert header == [f"{c} [{u}]" for c, u in zip(t["columns"], t["units"])]
        assert t["rows"].shape == rows.shape
        # Each grid value (the book's temperatures and pressures) as the book names it, within
        # the conversion's noise of the library's; each computed value as the shortest text of
        # the method's own number: the same 4-byte real for QUARN, the same double for
        # PR-RACKETT.
        grid = book_grid(rows.shape, n)
        np.testing.assert_allclose(t["rows"][grid], rows[grid], rtol=1e-6, atol=2e-5)
        assert np.all(rows[grid] == np.round(rows[grid], 6))
        if method == "QUARN":
            np.testing.assert_array_equal(t["rows"][~grid].astype(np.float32),
                                          rows[~grid].astype(np.float32))
        else:
            np.testing.assert_array_equal(t["rows"][~grid], rows[~grid])


def test_book_lengths_and_errors(water):
    short, long_ = water.book("short"), water.book("LONG")
    assert len(long_[4]["rows"]) > len(short[4]["rows"])
    assert short[0]["units"][:2] == ["degC", "bar"]
    assert water.book("short", units="english")[0]["units"][:2] == ["degF", "psia"]
    with pytest.raises(ValueError, match="short"):
        water.book("huge")


@pytest.mark.parametrize("method", ["QUARN", "PR-RACKETT"])
@pytest.mark.parametrize("name, units, T, P", [
    ("R134A", "english", 10.0, 14.7), ("R134A", "english", -10.0, 14.7),
    ("R134A", "SI", 260.0, 1e5), ("R134A", "SI", 250.0, 1e5),
    ("NITROGEN", "english", -250.0, 100.0),
])
def test_temperatures_below_zero_f_are_states_in_either_unit_system(name, units, T, P, method):
    fluid = quarn.load(name, method=method)
    assert fluid.state(T=T, P=P, units=units)["T"] == pytest.approx(T, abs=1e-3)
    sat = fluid.saturation(T=T, units=units)
    assert sat["liquid"]["T"] == pytest.approx(T, abs=1e-3)
    assert sat["vapour"]["h"] > sat["liquid"]["h"]
    both = fluid.state(T=[T, T], P=[P, P], units=units)["T"]
    assert list(both) == pytest.approx([T, T], abs=1e-3)


@pytest.mark.parametrize("given, record", [
    ("R-134a", "R134A"), ("HFC-134a", "R134A"), ("R-22", "R22"),
    ("methylene chloride", "DICLMETHANE"), ("methyl ethyl ketone", "2-BUTANONE"),
    ("tetrachloromethane", "CCL4"), ("R-717", "AMMONIA"), ("ethyl pentanoate", "ETPENTANOATE"),
])
def test_an_alias_loads_its_record_and_search_finds_it_first(given, record):
    assert quarn.load(given, method="PR-RACKETT").name == record
    found = quarn.search(given.upper())
    assert found[0]["name"] == record
    assert set(found[0]) == {"name", "field", "text", "common_name", "cas"}
    assert found[0]["text"].lower() == given.lower() or found[0]["field"] == "name"


def test_search_ranks_whole_keys_first_and_takes_a_limit():
    assert [m["field"] for m in quarn.search("7732-18-5")] == ["CAS"]
    chloro = quarn.search("chloro", limit=None)
    assert len(chloro) > 10 and len({m["name"] for m in chloro}) == len(chloro)
    assert len(quarn.search("chloro", limit=2)) == 2
    assert quarn.search("   ") == []
    assert quarn.info("R-717")["aliases"] == {"NH3": "USAGE", "R-717": "ASHRAE34",
                                             "R717": "ASHRAE34"}
    for bad, error in ((0, ValueError), ("3", TypeError), (True, TypeError)):
        with pytest.raises(error, match="limit"):
            quarn.search("water", limit=bad)
    with pytest.raises(quarn.FileError):
        quarn.search("water", path="/nonexistent/QUARN.DAT")


@pytest.mark.parametrize("method", ["QUARN", "PR-RACKETT"])
@pytest.mark.parametrize("units", ["SI", "english"])
def test_a_fluid_without_dc_and_kc_gets_the_imports_estimate(method, units):
    # propane, a hand-compiled record: its handbook Dc and Kc to compare with
    propane = quarn.load("PROPANE", method=method)
    c = propane.constants(units=units)
    seven = {k: c[k] for k in ("Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp")}
    est = quarn.estimate_transport(c["Wm"], c["Tb"], c["Tc"], c["Pc"], c["Cp"], Zc=c["Zc"],
                                   units=units)
    built = quarn.Fluid("MINE", units=units, method=method, **seven).constants(units=units)
    # held as the model holds constants: 4-byte reals
    assert built["Dc"] == pytest.approx(est["Dc"], rel=1e-6)
    assert built["Kc"] == pytest.approx(est["Kc"], rel=1e-6)
    assert est["Dc"] < 0 and est["Kc"] < 0          # dilute gas at 77 F
    # the bundled record's handbook values, within the correlation's few per cent
    assert est["Dc"] == pytest.approx(c["Dc"], rel=0.05)
    assert est["Kc"] == pytest.approx(c["Kc"], rel=0.08)
    # one given, the other estimated
    half = quarn.Fluid("MINE", units=units, method=method, Dc=c["Dc"], **seven)
    assert half.constants(units=units)["Dc"] == pytest.approx(c["Dc"], rel=1e-6)
    assert half.constants(units=units)["Kc"] == pytest.approx(est["Kc"], rel=1e-6)


def test_estimate_transport_wants_one_of_zc_and_vc():
    with pytest.raises(TypeError, match="one of Zc and Vc"):
        quarn.estimate_transport(44.1, 231.0, 369.8, 4.248e6, 1669.6)
    with pytest.raises(TypeError, match="one of Zc and Vc"):
        quarn.estimate_transport(44.1, 231.0, 369.8, 4.248e6, 1669.6, Zc=0.276, Vc=2e-4)
    with pytest.raises(TypeError, match="missing"):
        quarn.Fluid("X", Wm=44.1, Tb=231.0, Tc=369.8, Pc=4.248e6, Zc=0.276, Cp=1669.6)
