"""quarn's report of the model against reference data, as arrays."""
import math

import numpy as np
import pytest

import quarn

HEADER = ("substance,T_K,psat_Pa,v_liq_m3_per_kg,v_vap_m3_per_kg,h_liq_J_per_kg,"
          "h_vap_J_per_kg,cp_liq_J_per_kgK,mu_liq_Pa_s,k_liq_W_per_mK\n")
ROWS = ("{0},452.9672,998601.38608,0.00112714894885,0.194621613516,762246.545127,"
        "2777055.53803,4404.24317827,0.000150543100724,0.671362045958\n"
        "{0},582.3864,9762664.59686,0.00144429611404,0.0185711289377,1397758.42446,"
        "2729786.77796,6055.74588343,8.23807686465e-05,0.538163613945\n")
KEYS = ["Psat", "v_liquid", "v_vapour", "latent_heat", "cp_liquid", "mu_liquid", "k_liquid"]


def test_one_fluid_against_the_bundled_data(water):
    r = water.accuracy()
    assert r["substance"] == "WATER"
    assert r["T"].shape == (7,)
    assert list(r["line"]) == [2, 3, 4, 5, 6, 7, 8]
    assert sorted(r["model"]) == sorted(KEYS)
    for key in KEYS:
        m, ref, dev = r["model"][key], r["reference"][key], r["deviation"][key]
        np.testing.assert_allclose(dev, 100 * (m - ref) / ref, rtol=1e-12)
        assert r["mean"][key] == pytest.approx(np.mean(np.abs(dev)))
        i = int(np.argmax(np.abs(dev)))
        assert r["largest"][key] == dev[i]
        assert r["largest_T"][key] == r["T"][i]
    # the model's saturated liquid is far too dense, and the sign says so
    assert r["deviation"]["v_liquid"][0] < -30
    # the model side is what saturation() gives at the same temperatures
    sat = water.saturation(T=r["T"])
    np.testing.assert_allclose(r["model"]["Psat"], sat["liquid"]["P"], rtol=1e-12)
    np.testing.assert_allclose(r["model"]["latent_heat"],
                               sat["vapour"]["h"] - sat["liquid"]["h"], rtol=1e-12)


def test_english_units_convert_values_not_deviations(water):
    si, en = water.accuracy(), water.accuracy(units="english")
    np.testing.assert_allclose(en["T"], si["T"] * 1.8 - 459.67)
    np.testing.assert_allclose(en["model"]["Psat"], si["model"]["Psat"] / 6894.757293168,
                               rtol=1e-9)
    for key in KEYS:
        np.testing.assert_allclose(en["deviation"][key], si["deviation"][key])


def test_every_substance_with_reference_data():
    every = quarn.accuracy(method="QUARN")
    assert len(every) == 21
    assert every["WATER"]["mean"] == quarn.load("WATER", method="QUARN").accuracy()["mean"]
    pr = quarn.accuracy(method="PR-RACKETT")
    assert pr["WATER"]["mean"] == quarn.load("WATER", method="PR-RACKETT").accuracy()["mean"]
    assert pr["WATER"]["mean"]["v_liquid"] < every["WATER"]["mean"]["v_liquid"]
    assert quarn.accuracy()["WATER"]["mean"] == pr["WATER"]["mean"]   # the library's default


def test_ones_own_fluid_against_ones_own_file(tmp_path, water):
    own = quarn.Fluid("mywater", units="english", Wm=18.0, Tz=32, Tb=212, Tc=705, Pc=3200,
                      Zc=0.229, Cp=0.445, Dc=-0.02395, Kc=-0.01069, method="QUARN")
    f = tmp_path / "mine.csv"
    f.write_text(HEADER + ROWS.format("MyWater"))
    mine = own.accuracy(reference=str(f))
    assert mine["substance"] == "MYWATER"
    ref = water.accuracy()
    np.testing.assert_array_equal(mine["model"]["Psat"], ref["model"]["Psat"][[2, 4]])


@pytest.mark.parametrize("body, error, message", [
    ("{0},300,1,1,1,1,2,1,1,x\n", quarn.FileError, "line 2: k_liq_W_per_mK is not a number: \"x\""),
    ("{0},700,1,1,1,1,2,1,1,1\n", quarn.RangeError,
     "line 2: T_K = 700 is outside the saturation range"),
    ("", quarn.FileError, "no reference points after the header"),
])
def test_bad_files_raise_naming_the_line(tmp_path, water, body, error, message):
    f = tmp_path / "bad.csv"
    f.write_text(HEADER + body.format("WATER"))
    with pytest.raises(error, match=message):
        water.accuracy(reference=f)          # a PathLike


def test_a_missing_file_raises_file_error(water):
    with pytest.raises(quarn.FileError, match="can't open /nonexistent.csv"):
        water.accuracy(reference="/nonexistent.csv")
