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
    # a CAS number or common name that names another row's record
    (ROWS["PROPANE"].replace("74-98-6", "7439-90-9"), "line 3: PROPANE: the CAS number "
     "7439-90-9 is KRYPTON's, on line 2"),
    (ROWS["PROPANE"].replace(",propane", ",Krypton"), "line 3: PROPANE: the common name "
     "Krypton is KRYPTON's, on line 2"),
    # numbers only as a record holds them
    (ROWS["PROPANE"].replace(",369.83,", ",3_69.83,"), "line 3: PROPANE: Tc_K is not a number"),
    (ROWS["PROPANE"].replace(",369.83,", ",\u0663\u0666\u0669.83,"),
     "line 3: PROPANE: Tc_K is not a number"),
    (ROWS["PROPANE"].replace(",369.83,", ",inf,"), "line 3: PROPANE: Tc_K is not a number"),
    (ROWS["PROPANE"].replace(",44.0956,", ",1e-320,"), "line 3: PROPANE: the constants give "
     "no record"),
    (ROWS["PROPANE"].replace(",231.036,", ",1e308,"), "line 3: PROPANE: the constants give "
     "no record"),
    (ROWS["PROPANE"].replace(",369.83,", ",1e300,"), "line 3: PROPANE: the constants give "
     "no record (Tc = 1.8e+300, not a 4-byte real)"),
    # what cannot go into the companion file
    (ROWS["PROPANE"].replace(",propane", ",pro\x00pane"), "line 3: PROPANE: long_name holds a "
     "control character (U+0000"),
    (ROWS["PROPANE"].replace(",propane", ",pro\x1bpane"), "line 3: PROPANE: long_name holds a "
     "control character (U+001B"),
    (ROWS["PROPANE"].replace(",propane", ",\"pro\npane\""), "line 3: PROPANE: long_name holds a "
     "control character (U+000A"),
    (ROWS["PROPANE"].replace(",propane", ",n\u00a0propane"), "line 3: PROPANE: long_name holds a "
     "space other than the plain one (U+00A0, NO-BREAK SPACE); write a plain space"),
    (ROWS["PROPANE"].replace(",propane", ",n\u2009propane"), "(U+2009, THIN SPACE)"),
    (ROWS["PROPANE"].replace(",propane", ",pro\u200bpane"), "(U+200B, ZERO WIDTH SPACE)"),
    (ROWS["PROPANE"].replace(",propane", "," + "p" * 201), "line 3: PROPANE: long_name has 201 "
     "characters (at most 200)"),
    pytest.param(ROWS["PROPANE"].replace(",propane", ",\"" + "p" * 140000 + "\""),
                 "line 3: field larger than field limit", id="a field past the CSV limit"),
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
    # the library's estimate itself: a fluid built without Dc and Kc gets the same, its Vc
    # from Zc
    quarn = imp._quarn()
    f = ROWS["PROPANE"].split(",")
    wm, tb, tc, pc, vc, cp = (float(f[i]) for i in (3, 4, 5, 6, 7, 9))
    by_zc = quarn.estimate_transport(wm, tb, tc, pc, cp, Zc=pc * vc / (8.314462618 * tc))
    est = imp.transport_scales(wm, tb, tc, pc, vc, cp)
    assert by_zc["Dc"] / imp.PA_S_PER_LB_FT_HR == pytest.approx(est[0], rel=1e-12)
    assert by_zc["Kc"] / imp.W_M_K_PER_BTU_HR_FT_F == pytest.approx(est[1], rel=1e-12)


def test_a_database_it_cannot_read_is_reported_and_nothing_is_written(tmp_path):
    table = tree(tmp_path, [ROWS["PROPANE"]], dat=DAT.replace("ACETONE", "ACETON\u00c9"))
    before = files(tmp_path)
    r = run(tmp_path, table)
    assert r.returncode == 1
    assert "nothing written" in r.stderr
    assert files(tmp_path) == before


def test_bad_utf8_is_refused_with_its_line(tmp_path):
    table = tree(tmp_path, [ROWS["KRYPTON"], ROWS["PROPANE"]])
    table.write_bytes(table.read_bytes().replace(b"propane", b"prop\xe9ne"))
    before = files(tmp_path)
    r = run(tmp_path, table)
    assert r.returncode == 1
    assert "line 3: not UTF-8 (byte 0xe9); nothing written" in r.stderr
    assert files(tmp_path) == before


def companion(tmp_path):
    text = (tmp_path / "data" / "QUARNSRC.CSV").read_text(encoding="utf-8")
    return {r["name"]: r for r in csv.DictReader(io.StringIO(text))}


def test_a_shorter_table_keeps_the_hand_compiled_rows_and_says_what_it_removes(tmp_path):
    table = tree(tmp_path, [ROWS[k] for k in ("PROPANE", "NITROGEN", "KRYPTON")])
    assert run(tmp_path, table).returncode == 0
    nitrogen = companion(tmp_path)["NITROGEN"]
    assert nitrogen["cas"] == "7727-37-9" and nitrogen["formula"] == "N2"
    # a table without nitrogen and krypton: nitrogen (hand-compiled) keeps its companion row,
    # krypton (imported before) goes, and the run says so
    table.write_text(COLUMNS + ROWS["PROPANE"] + "\n")
    r = run(tmp_path, table)
    assert r.returncode == 0, r.stderr
    assert "1 removed (KRYPTON)" in r.stdout
    rows = companion(tmp_path)
    assert list(rows) == ["ACETONE", "NITROGEN", "PROPANE"]
    assert rows["NITROGEN"] == nitrogen
    names = [l.split()[0] for l in (tmp_path / "data" / "QUARN.DAT").read_text().splitlines()[1:]]
    assert names == ["ACETONE", "NITROGEN", "PROPANE"]


def test_a_cas_number_or_common_name_of_a_kept_record_is_refused(tmp_path):
    table = tree(tmp_path, [ROWS["NITROGEN"]])
    assert run(tmp_path, table).returncode == 0
    # nitrogen is hand-compiled: a new row with its CAS number would take "7727-37-9"
    for row, message in ((ROWS["PROPANE"].replace("74-98-6", "7727-37-9"),
                          "line 3: PROPANE: the CAS number 7727-37-9 is NITROGEN's"),
                         (ROWS["PROPANE"].replace(",propane", ",NITROGEN"),
                          "line 3: PROPANE: the common name NITROGEN is NITROGEN's")):
        table.write_text(COLUMNS + ROWS["NITROGEN"] + "\n" + row + "\n")
        before = files(tmp_path)
        r = run(tmp_path, table)
        assert r.returncode == 1 and message in r.stderr, r.stderr
        assert files(tmp_path) == before


ALIASES = ("record,cas,alias,kind\n"
           "PROPANE,74-98-6,R-290,refrigerant designation\n"
           "PROPANE,74-98-6,R290,refrigerant designation\n"
           "KRYPTON,7439-90-9,Kr,synonym\n")


def aliases(tmp_path):
    text = (tmp_path / "data" / "QUARNALS.CSV").read_text(encoding="utf-8")
    return [tuple(r) for r in csv.reader(io.StringIO(text))]


def test_aliases_are_imported_kept_and_go_with_their_record(tmp_path):
    table = tree(tmp_path, [ROWS[k] for k in ("PROPANE", "KRYPTON")])
    (tmp_path / "aliases.csv").write_text(ALIASES)
    r = subprocess.run([sys.executable, str(tmp_path / "scripts" / "import_substances.py"),
                        str(table), "--aliases", str(tmp_path / "aliases.csv")],
                       capture_output=True, text=True)
    assert r.returncode == 0, r.stderr
    assert aliases(tmp_path) == [("name", "alias", "kind", "source"),
                                 ("KRYPTON", "Kr", "synonym", "USAGE"),
                                 ("PROPANE", "R-290", "refrigerant designation", "ASHRAE34"),
                                 ("PROPANE", "R290", "refrigerant designation", "ASHRAE34")]
    # a run without the list keeps them; one without krypton drops its alias
    before = files(tmp_path)
    assert run(tmp_path, table).returncode == 0
    assert files(tmp_path) == before
    table.write_text(COLUMNS + ROWS["PROPANE"] + "\n")
    r = run(tmp_path, table)
    assert r.returncode == 0 and "2 aliases (1 of removed records dropped)" in r.stdout
    assert [a[0] for a in aliases(tmp_path)[1:]] == ["PROPANE", "PROPANE"]


@pytest.mark.parametrize("listing, message", [
    ("record,cas,alias,kind\nPROPANE,74-98-6,krypton,synonym\n",
     "aliases.csv: line 2: PROPANE: the alias krypton is KRYPTON's"),
    ("record,cas,alias,kind\nPROPANE,74-98-6,R-290,synonym\nKRYPTON,7439-90-9,r-290,synonym\n",
     "aliases.csv: line 3: KRYPTON: the alias r-290 is PROPANE's"),
    ("record,cas,alias,kind\nPROPANE,1-1-1,R-290,synonym\n",
     "aliases.csv: line 2: PROPANE: the CAS number 1-1-1 is not the record's, 74-98-6"),
    ("record,cas,alias,kind\nBUTANE,106-97-8,R-600,synonym\n",
     "aliases.csv: line 2: there is no record BUTANE"),
    ("record,cas,alias,kind\nPROPANE,74-98-6,R\u00a0290,synonym\n",
     "aliases.csv: line 2: alias holds a space other than the plain one"),
    ("record,cas,alias,kind\nPROPANE,74-98-6,R-290,nickname\n",
     "aliases.csv: line 2: PROPANE: the kind 'nickname' is none of"),
])
def test_an_alias_that_would_name_two_records_or_none_is_refused(tmp_path, listing, message):
    table = tree(tmp_path, [ROWS[k] for k in ("PROPANE", "KRYPTON")])
    (tmp_path / "aliases.csv").write_text(listing)
    before = files(tmp_path)
    r = subprocess.run([sys.executable, str(tmp_path / "scripts" / "import_substances.py"),
                        str(table), "--aliases", str(tmp_path / "aliases.csv")],
                       capture_output=True, text=True)
    assert r.returncode == 1 and message in r.stderr and "nothing written" in r.stderr, r.stderr
    assert files(tmp_path) == before


def test_the_bundled_companion_files_hold_only_plain_text():
    # what the import refuses must not be in the files it wrote either
    for name in ("QUARNSRC.CSV", "QUARNALS.CSV"):
        with open(os.path.join(TOP, "data", name), encoding="utf-8") as f:
            for line, row in enumerate(csv.reader(f), 1):
                for field in row:
                    assert imp.text_problem(name, field) is None, (name, line, field)
