"""scripts/import_substances.py on a small tree of its own: what it writes, what it leaves
out, and the rows it refuses (writing nothing)."""

import csv
import io
import os
import shutil
import subprocess
import sys

import pytest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(TOP, "scripts", "import_substances.py")
sys.path.insert(0, os.path.join(TOP, "scripts"))
import import_substances as imp  # noqa: E402

HEADING = "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n"
# Two bundled records, one of them also in the table, and a line that is no record
DAT = (HEADING
       + "ACETONE       58.1   32  133  455  682 0.233 0.306 -0.01839 -0.00659\n"
       + "NITROGEN      28.0 -320 -320 -233  493 0.289 0.248 -0.04306 -0.01491\n")
COLUMNS = ("name,CAS,formula,Wm_g_per_mol,Tb_K,Tc_K,Pc_Pa,Vc_m3_per_mol,Zc,cp0_298_J_per_kgK,"
           "Tz_K,src_Wm,src_Tb,src_Tc,src_Pc,src_Vc,src_cp0,src_Tz,long_name\n")
ROWS = {
    "NITROGEN": "NITROGEN,7727-37-9,N2,28.0134,77.355,126.192,3395800.0,8.9414e-05,0.2894,"
                "1039.5,77.355,PUBCHEM,HEOS,HEOS,HEOS,HEOS,TRC,Tb,nitrogen",
    "PROPANE": "PROPANE,74-98-6,C3H8,44.0956,231.036,369.83,4248000.0,0.0002,0.2763,1669.6,"
               "233.15,PUBCHEM,HEOS,IUPAC,IUPAC,IUPAC,TRC,-40F,propane",
    "KRYPTON": "KRYPTON,7439-90-9,Kr,83.798,119.735,209.48,5525000.0,9.2166e-05,0.2924,248.1,"
               "119.735,PUBCHEM,HEOS,HEOS,HEOS,HEOS,REFEOS,Tb,krypton",
    "124-TRIMEBZ": "124-TRIMEBZ,95-63-6,C9H12,120.1916,442.45,649.1,3232000.0,0.00043,0.2575,"
                   "1044.6,273.15,PUBCHEM,CRC,IUPAC,IUPAC,IUPAC,CHEMSEP,32F,"
                   "\"1,2,4-trimethylbenzene\"",
    "WEBONLY": "WEBONLY,1-1-1,C3H8,44.0956,231.036,369.83,4248000.0,0.0002,0.2763,1669.6,"
               "233.15,PUBCHEM,WEBBOOK,IUPAC,IUPAC,IUPAC,TRC,-40F,a webbook boiling point",
    "HIGHTB": "HIGHTB,1-1-2,C3H8,44.0956,300.0,369.83,4248000.0,0.0002,0.2763,1669.6,"
              "273.15,PUBCHEM,CRC,IUPAC,IUPAC,IUPAC,TRC,32F,boils above 3Tc/4",
}


def tree(tmp_path, rows, dat=DAT):
    for d in ("scripts", "data"):
        (tmp_path / d).mkdir(exist_ok=True)
    shutil.copy(SCRIPT, tmp_path / "scripts")
    (tmp_path / "data" / "QUARN.DAT").write_text(dat)
    (tmp_path / "data" / "SOURCES.md").write_text("# Where the numbers come from\n\nby hand\n")
    table = tmp_path / "substances.csv"
    table.write_text(COLUMNS + "".join(r + "\n" for r in rows))
    return table


def run(tmp_path, table):
    return subprocess.run([sys.executable, str(tmp_path / "scripts" / "import_substances.py"),
                           str(table)], capture_output=True, text=True)


def files(tmp_path):
    return {p.name: p.read_bytes() for p in (tmp_path / "data").iterdir()}


def test_new_records_in_name_order_and_bundled_lines_as_they_were(tmp_path):
    table = tree(tmp_path, [ROWS[k] for k in ("PROPANE", "NITROGEN", "KRYPTON", "124-TRIMEBZ")])
    r = run(tmp_path, table)
    assert r.returncode == 0, r.stderr
    lines = (tmp_path / "data" / "QUARN.DAT").read_text().splitlines(True)
    assert lines[0] == HEADING
    names = [l.split()[0] for l in lines[1:]]
    assert names == ["124-TRIMEBZ", "ACETONE", "KRYPTON", "NITROGEN", "PROPANE"]
    assert DAT.splitlines(True)[1] in lines and DAT.splitlines(True)[2] in lines
    propane = lines[names.index("PROPANE") + 1]
    # 369.83 K = 206 F, 4.248 MPa = 616 psia, 1669.6 J/(kg K) = 0.399 Btu/lbm-F
    assert propane.startswith("PROPANE       44.1  -40  -44  206  616 0.276 0.399 -0.0")
    for line in lines[1:]:
        s = line.split()
        again = imp.RECORD % ((s[0],) + tuple(float(x) for x in s[1:]))
        assert again == line   # written as the program writes it: a rewrite keeps it
    # 2.5 R rounded up past the program's bound 4.968 / Wm
    krypton = lines[names.index("KRYPTON") + 1].split()
    assert float(krypton[7]) >= 4.968 / float(krypton[1])
    # a second run over its own output changes nothing
    before = files(tmp_path)
    assert run(tmp_path, table).returncode == 0
    assert files(tmp_path) == before


def test_companion_and_sources_name_every_record(tmp_path):
    table = tree(tmp_path, [ROWS[k] for k in ("PROPANE", "NITROGEN", "124-TRIMEBZ")])
    assert run(tmp_path, table).returncode == 0
    text = (tmp_path / "data" / "QUARNSRC.CSV").read_text()
    assert text.splitlines()[0] == ("name,cas,common_name,formula,src_Wm,src_Tb,src_Tc,src_Pc,"
                                    "src_Zc,src_Cp,src_Tz,src_Dc,src_Kc,licence")
    rows = {r["name"]: r for r in csv.DictReader(io.StringIO(text))}
    assert list(rows) == ["124-TRIMEBZ", "ACETONE", "NITROGEN", "PROPANE"]
    assert rows["124-TRIMEBZ"]["common_name"] == "1,2,4-trimethylbenzene"
    assert '"1,2,4-trimethylbenzene"' in text
    assert rows["124-TRIMEBZ"]["licence"] == "MIT; ChemSep"
    assert rows["PROPANE"]["licence"] == "MIT"
    assert [rows["PROPANE"][k] for k in ("src_Tb", "src_Tc", "src_Zc", "src_Cp", "src_Tz",
                                          "src_Dc", "src_Kc")] == \
        ["HEOS", "IUPAC", "IUPAC", "TRC", "-40F", "CHUNG", "CHUNG"]
    assert rows["NITROGEN"]["cas"] == "7727-37-9"
    assert {rows["NITROGEN"][k] for k in rows["NITROGEN"] if k.startswith("src_")} == {"HANDBOOK"}
    assert rows["NITROGEN"]["licence"] == ""
    assert rows["ACETONE"]["cas"] == ""   # a bundled record the table does not hold
    doc = (tmp_path / "data" / "SOURCES.md").read_text()
    assert doc.startswith("# Where the numbers come from\n\nby hand\n")
    assert "| PROPANE | propane | 74-98-6 | C3H8 | PUBCHEM | HEOS | IUPAC |" in doc
    assert "Chung" in doc and "Ind. Eng. Chem. Res. 27 (1988) 671" in doc


def test_webbook_values_and_failed_validation_are_left_out_with_the_reason(tmp_path):
    table = tree(tmp_path, [ROWS["PROPANE"], ROWS["WEBONLY"], ROWS["HIGHTB"]])
    assert run(tmp_path, table).returncode == 0
    names = [l.split()[0] for l in (tmp_path / "data" / "QUARN.DAT").read_text().splitlines()[1:]]
    assert names == ["ACETONE", "NITROGEN", "PROPANE"]
    doc = (tmp_path / "data" / "SOURCES.md").read_text()
    assert "| WEBONLY | a webbook boiling point | 1-1-1 | Tb from the NIST WebBook only" in doc
    assert "| HIGHTB | boils above 3Tc/4 | 1-1-2 | fails the validation: \"normal boiling " \
           "point > 3Tc/4\" |" in doc


@pytest.mark.parametrize("row,message", [
    (ROWS["PROPANE"].replace(",1669.6,", ",,"), "line 3: PROPANE has no cp0_298_J_per_kgK"),
    (ROWS["PROPANE"].replace(",369.83,", ",hot,"), "line 3: PROPANE: Tc_K is not a number"),
    (ROWS["PROPANE"].replace(",0.2763,", ",-0.2763,"), "line 3: PROPANE: Zc is not a positive"),
    (ROWS["PROPANE"].replace("PROPANE,", "PROPANEPROPANE,", 1), "line 3: the name "
     "PROPANEPROPANE is longer than 12 characters"),
    (ROWS["PROPANE"].replace("PROPANE,", "PRO PANE,", 1), "line 3: the name 'PRO PANE' holds"),
    (ROWS["PROPANE"].replace("PROPANE,", "Propane,", 1), "line 3: the name Propane has a lower"),
    (ROWS["PROPANE"].replace("PROPANE,", "PROPAN\u00c9,", 1), "holds a character"),
    (ROWS["PROPANE"].replace(",IUPAC,TRC,", ",,TRC,"), "line 3: PROPANE has no src_Vc"),
    (ROWS["NITROGEN"].replace("NITROGEN,", "KRYPTON,", 1), "line 3: the name KRYPTON is on "
     "line 2 too"),
    (ROWS["PROPANE"] + ",extra", "line 3: the row does not have the heading's 19 fields"),
])
def test_a_row_that_cannot_be_converted_stops_the_run_and_nothing_is_written(
        tmp_path, row, message):
    table = tree(tmp_path, [ROWS["KRYPTON"], row])
    before = files(tmp_path)
    r = run(tmp_path, table)
    assert r.returncode == 1
    assert message in r.stderr
    assert "nothing written" in r.stderr
    assert files(tmp_path) == before   # no file changed, no temporary file left


def test_chung_estimates_are_near_the_handbook_values_of_nonpolar_gases():
    # the bundled Dc and Kc of nitrogen, propane, benzene (dilute gas at 77 F)
    for row, dc, kc in ((ROWS["NITROGEN"], -0.04306, -0.01491),
                        (ROWS["PROPANE"], -0.01959, -0.01046)):
        f = row.split(",")
        est = imp.transport_scales(float(f[3]), float(f[4]), float(f[5]), float(f[6]),
                                   float(f[7]), float(f[9]))
        assert est[0] == pytest.approx(dc, rel=0.03)
        assert est[1] == pytest.approx(kc, rel=0.05)
    # Lee-Kesler at the boiling point: propane's acentric factor is about 0.152
    assert imp.acentric_factor(231.036, 369.83, 4248000.0) == pytest.approx(0.152, abs=0.01)


def test_a_database_it_cannot_read_is_reported_and_nothing_is_written(tmp_path):
    table = tree(tmp_path, [ROWS["PROPANE"]], dat=DAT.replace("ACETONE", "ACETON\u00c9"))
    before = files(tmp_path)
    r = run(tmp_path, table)
    assert r.returncode == 1
    assert "nothing written" in r.stderr
    assert files(tmp_path) == before
