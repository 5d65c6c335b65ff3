#!/usr/bin/python3
"""Add the substances of a constants table (substances.csv) to data/QUARN.DAT.

Run by hand from the top of the tree; the files it writes are committed:

    /usr/bin/python3 scripts/import_substances.py PATH/substances.csv

    /usr/bin/python3 scripts/import_substances.py PATH/substances.csv --aliases PATH/aliases.csv

The standard library and the quarn module (installed, or the build's build/python; or the
directory QUARN_BUILD_PYTHON names), whose estimate of Dc and Kc is the one the library
gives a fluid built without them. It writes, each through a temporary file renamed at the
end, and only when every row could be read:

  data/QUARN.DAT     the records already there, unchanged line for line, and one new
                     record per imported row, all in the program's name order (byte order
                     of the names, as the program sorts and writes them);
  data/QUARNSRC.CSV  one row per record of QUARN.DAT: name, CAS number, common name,
                     formula, the source key of each constant and the licence notes;
  data/QUARNALS.CSV  the aliases of the records (name, alias, kind, source): kept from run to
                     run, or replaced by an alias list (record, cas, alias, kind) given with
                     --aliases; those of a record the run removes go with it;
  data/SOURCES.md    its part between the two marker lines below: the correlation for
                     Dc and Kc, and one table line per imported record and per row left out.

A record already in QUARN.DAT whose name is in the table is kept as it stands (those are
the hand-compiled records, source key HANDBOOK); the records an earlier run imported (the
rows of QUARNSRC.CSV whose keys are not HANDBOOK) are made again from the table, so a run
over its own output changes nothing.

Rows are left out, and listed with the reason, when a value comes from the NIST WebBook
(key WEBBOOK: its terms are not an open licence), when the rounded record fails the
program's own validation, or when the name is in scripts/import_excluded.csv (rows the
program was found to fail with: an anomalous saturation table, a book or chart that does
not complete). A row that cannot be converted at all stops the run with its line number
and the reason, and nothing is written: a file that is not UTF-8 or not CSV, a field over
200 characters or holding a control character or a space other than the plain one, a
value missing or not a plain decimal number ("1_000" and other scripts' digits are not), or
one whose record or estimate is no finite 4-byte real, a name too long or with characters
a record name cannot hold, a name twice, and a CAS number, common name or alias that
another record or row already has. A record imported before that the table no longer
holds (or that now fails) is removed, and the run says how many and which.

Dc and Kc are not in the table. They are written negative, the file's convention for the
dilute-gas viscosity and conductivity at 77 F (298.15 K), from the corresponding-states
correlations of Chung, Lee and Starling without the polar and association terms:

  viscosity:    T.-H. Chung, L. L. Lee, K. E. Starling, "Applications of kinetic gas
                theories and multiparameter correlation for prediction of dilute gas
                viscosity and thermal conductivity", Ind. Eng. Chem. Fundam. 23 (1984) 8;
                with the collision integral of P. D. Neufeld, A. R. Janzen, R. A. Aziz,
                J. Chem. Phys. 57 (1972) 1100;
  conductivity: T.-H. Chung, M. Ajlan, L. L. Lee, K. E. Starling, "Generalized
                multiparameter correlation for nonpolar and polar fluid transport
                properties", Ind. Eng. Chem. Res. 27 (1988) 671;
  acentric factor: the vapour-pressure equation of B. I. Lee and M. G. Kesler, AIChE J.
                21 (1975) 510, solved for omega at the normal boiling point.
"""

import csv
import io
import math
import os
import re
import sys
import tempfile
import unicodedata


def _quarn():
    """The quarn module: installed, else the build's (build/python beside this tree)."""
    try:
        import quarn
        return quarn
    except ImportError:
        pass
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    for build in (os.environ.get("QUARN_BUILD_PYTHON"), os.path.join(top, "build", "python")):
        if build and os.path.isdir(build):
            sys.path.insert(0, build)
            try:
                import quarn
                return quarn
            except ImportError:
                sys.path.pop(0)
    raise SystemExit("the quarn Python module is needed for the Dc and Kc estimate: build it "
                     "(cmake --build build) or set QUARN_BUILD_PYTHON to its directory")

ALIASES_HEADER = ["name", "alias", "kind", "source"]
# The kinds of an alias list (ALIASES, /work-tree's reference aliases.csv) and the source
# key each gets in QUARNALS.CSV.
ALIAS_SOURCES = {"refrigerant designation": "ASHRAE34", "synonym": "USAGE"}
FIELD_MAX = 200            # characters in one field of the table
NUMBER = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?\Z", re.ASCII)
FLOAT_MAX = 3.4028234663852886e38   # the largest 4-byte real: what a record holds

HEADING = "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n"
RECORD = "%-12s %5.1f %4.0f %4.0f %4.0f %4.0f %5.3f %5.3f %8.5f %8.5f\n"
MARK_BEGIN = "<!-- imported records: written by scripts/import_substances.py from here -->"
MARK_END = "<!-- imported records: end -->"
COMPANION_HEADER = ["name", "cas", "common_name", "formula", "src_Wm", "src_Tb", "src_Tc",
                    "src_Pc", "src_Zc", "src_Cp", "src_Tz", "src_Dc", "src_Kc", "licence"]

R = 8.314462618            # J/(mol K)
T77 = 298.15               # K
ATM = 101325.0             # Pa
PA_PER_PSI = 6894.757
J_PER_KG_K_PER_BTU_LB_F = 4186.8
PA_S_PER_LB_FT_HR = 0.45359237 / (0.3048 * 3600.0)
W_M_K_PER_BTU_HR_FT_F = 1055.05585262 / (3600.0 * 0.3048 / 1.8)

NUMERIC = ["Wm_g_per_mol", "Tb_K", "Tc_K", "Pc_Pa", "Vc_m3_per_mol", "Zc",
           "cp0_298_J_per_kgK", "Tz_K"]
KEYS = ["src_Wm", "src_Tb", "src_Tc", "src_Pc", "src_Vc", "src_cp0", "src_Tz"]
TEXT = ["name", "CAS", "formula", "long_name"]


class Refused(Exception):
    pass


def fahrenheit(kelvin):
    return kelvin * 1.8 - 459.67


def transport_scales(wm, tb, tc, pc, vc, cp0_mass):
    """Dc and Kc of the record (negative: dilute gas at 77 F), lbm/hr-ft and Btu/hr-ft-F:
    the library's estimate (Chung et al., see the top), the one a Fluid built without Dc
    and Kc gets, here from the table's own Vc."""
    e = _quarn().estimate_transport(wm, tb, tc, pc, cp0_mass, Vc=vc)
    return e["Dc"] / PA_S_PER_LB_FT_HR, e["Kc"] / W_M_K_PER_BTU_HR_FT_F


def name_problem(name):
    if not name:
        return "the name is empty"
    if len(name) > 12:
        return "the name %s is longer than 12 characters" % name
    for ch in name:
        if not (33 <= ord(ch) <= 126):
            return "the name %r holds a character a record name cannot hold (%r)" % (name, ch)
        if "a" <= ch <= "z":
            return "the name %s has a lower-case letter (the program folds names to upper " \
                   "case)" % name
    return None


def number(row, field, line):
    text = (row.get(field) or "").strip()
    if not text:
        raise Refused("line %d: %s has no %s" % (line, row.get("name") or "the row", field))
    # float() would take "1_000", "inf" and digits of every script: a record holds none
    if not NUMBER.match(text):
        raise Refused("line %d: %s: %s is not a number: %r" % (line, row["name"], field, text))
    value = float(text)
    if not math.isfinite(value) or value <= 0:
        raise Refused("line %d: %s: %s is not a positive number: %r"
                      % (line, row["name"], field, text))
    return value


def text_problem(field, text):
    """Why a field cannot go into the companion file, or None: control and format characters
    (NUL, a line break inside quotes, a zero-width space), spaces other than the plain one
    (no-break, thin: a user types a plain space and the name would not be found), and more
    than FIELD_MAX characters."""
    if len(text) > FIELD_MAX:
        return "%s has %d characters (at most %d)" % (field, len(text), FIELD_MAX)
    for ch in text:
        cat = unicodedata.category(ch)
        if cat[0] == "C" or (cat[0] == "Z" and ch != " "):
            return "%s holds %s (U+%04X%s)%s" % (
                field, "a control character" if cat[0] == "C" else "a space other than the "
                "plain one", ord(ch), ", " + unicodedata.name(ch) if unicodedata.name(ch, "")
                else "", "; write a plain space" if cat[0] == "Z" else "")
    return None


def decoded(data, path):
    """The text of a UTF-8 file; Refused with the line of the first byte that is not."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as e:
        raise Refused("line %d: not UTF-8 (byte 0x%02x)"
                      % (data.count(b"\n", 0, e.start) + 1, data[e.start]))
    return text[1:] if text.startswith("\ufeff") else text


def csv_rows(text, where):
    """The heading of a CSV text and an iterator of (line, row dict); Refused with the line
    when the CSV module cannot read a row (an unended quote, a field past its limit)."""
    reader = csv.DictReader(io.StringIO(text, newline=""))
    try:
        fields = reader.fieldnames or []
    except csv.Error as e:
        raise Refused("%sline 1: %s" % (where, e))

    def rows():
        # a row begins on the line after the last one ended (a quoted field may span lines)
        begins = reader.line_num + 1
        try:
            for row in reader:
                yield begins, row
                begins = reader.line_num + 1
        except csv.Error as e:
            raise Refused("%sline %d: %s" % (where, begins, e))
    return fields, rows()


def read_table(path):
    """The rows of the constants table, each checked to convert: (line, row) pairs."""
    with open(path, "rb") as f:
        text = decoded(f.read(), path)
    fields, table = csv_rows(text, "")
    missing = [c for c in TEXT + NUMERIC + KEYS if c not in fields]
    if missing:
        raise Refused("line 1: the heading has no column %s" % ", ".join(missing))
    rows, seen, keys = [], {}, {}
    for line, row in table:
        if None in row or any(v is None for v in row.values()):
            raise Refused("line %d: the row does not have the heading's %d fields"
                          % (line, len(fields)))
        for k, v in row.items():
            problem = text_problem(k, v)
            if problem:
                raise Refused("line %d: %s: %s" % (line, row.get("name", "").strip()[:12]
                                                    or "the row", problem))
        row = {k: v.strip() for k, v in row.items()}
        problem = name_problem(row["name"])
        if problem:
            raise Refused("line %d: %s" % (line, problem))
        if row["name"] in seen:
            raise Refused("line %d: the name %s is on line %d too"
                          % (line, row["name"], seen[row["name"]]))
        seen[row["name"]] = line
        for field in NUMERIC:
            row[field] = number(row, field, line)
        for field in KEYS + ["CAS", "formula"]:
            if not row[field]:
                raise Refused("line %d: %s has no %s" % (line, row["name"], field))
        # a CAS number or common name names one record: load() would find only the first
        for what, key in (("CAS number", row["CAS"]), ("common name", row["long_name"])):
            k = key.upper()
            if not k:
                continue
            if k in keys and keys[k][1] != row["name"]:
                raise Refused("line %d: %s: the %s %s is %s's, on line %d"
                              % (line, row["name"], what, key, keys[k][1], keys[k][0]))
            keys[k] = (line, row["name"])
        try:
            row["_record"] = record_line(row)
        except (ArithmeticError, ValueError) as e:
            raise Refused("line %d: %s: the constants give no record (%s)"
                          % (line, row["name"], e))
        bad = [(n, v) for n, v in zip(("Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc"),
                                      row["_record"][1]) if not abs(v) <= FLOAT_MAX]
        if bad:
            raise Refused("line %d: %s: the constants give no record (%s = %g, not a 4-byte "
                          "real)" % (line, row["name"], bad[0][0], bad[0][1]))
        rows.append((line, row))
    return rows


def record_line(row):
    """The QUARN.DAT line of a table row, and the values the program will read from it."""
    wm, tb, tc = row["Wm_g_per_mol"], row["Tb_K"], row["Tc_K"]
    pc, vc, cp0 = row["Pc_Pa"], row["Vc_m3_per_mol"], row["cp0_298_J_per_kgK"]
    dc, kc = transport_scales(wm, tb, tc, pc, vc, cp0)
    cp = cp0 / J_PER_KG_K_PER_BTU_LB_F
    wm_r = round_as_written(wm, 1)
    # The monatomic gases sit at Cp = 2.5 R exactly, a hair below the program's bound of
    # 4.968 / Wm once rounded to three decimals: round those up, as the file does for argon.
    if float(round_as_written(cp, 3)) < 4.968 / float(wm_r) and cp >= 0.999 * 4.968 / wm:
        cp = math.ceil(4.968 / float(wm_r) * 1000.0) / 1000.0
    values = (wm, fahrenheit(row["Tz_K"]), fahrenheit(tb), fahrenheit(tc), pc / PA_PER_PSI,
              row["Zc"], cp, dc, kc)
    line = RECORD % ((row["name"],) + values)
    return line, [float(x) for x in line.split()[1:]]


def round_as_written(x, decimals):
    return "%.*f" % (decimals, x)


def validation_failure(v):
    """The program's validation, in its order, on the values as read back: the message of
    the first test that fails, or None."""
    wm, tz, tb, tc, pc, zc, cp, dc, kc = v
    tc_abs = tc + 459.67
    if tc_abs <= 0:
        return "critical temperature at or below absolute zero"
    tz_red, tb_red = (tz + 459.67) / tc_abs, (tb + 459.67) / tc_abs
    tests = [(wm < 1, "molecular weight < 1"), (wm > 999, "molecular weight > 999"),
             (pc < 73.48, "critical pressure < 5 atmospheres"),
             (pc > 7348, "critical pressure > 500 atmospheres"),
             (tc > 9999, "critical temperature > 9999 F"),
             (tz_red < 1 / 3, "reference temperature < Tc/3"),
             (tz_red > 1, "reference temperature > critical temperature"),
             (tb_red < 1 / 3, "normal boiling point < Tc/3"),
             (tb_red > 0.75, "normal boiling point > 3Tc/4"),
             (4.968 / wm > cp, "specific heat, Cp < 2.5 R"),
             (zc < 0.2, "critical compressibility, Zc < 0.2"),
             (zc > 1 / 3, "critical compressibility, Zc > 1/3"),
             (dc == 0, "critical dynamic viscosity, Dc = 0"),
             (kc == 0, "critical thermal conductivity, Kc = 0"),
             (cp > 10, "specific heat, Cp > 10 Btu/lbm-F"),
             (abs(dc) < 1e-4, "critical dynamic viscosity, |Dc| < 0.0001 lbm/hr-ft"),
             (abs(dc) > 10, "critical dynamic viscosity, |Dc| > 10 lbm/hr-ft"),
             (abs(kc) < 1e-5, "critical thermal conductivity, |Kc| < 0.00001 Btu/hr-ft-F"),
             (abs(kc) > 10, "critical thermal conductivity, |Kc| > 10 Btu/hr-ft-F")]
    for failed, message in tests:
        if failed:
            return message
    return None


def read_records(path):
    """The lines of QUARN.DAT that are records: {name: line}, in file order."""
    records = {}
    with open(path, encoding="ascii", newline="") as f:
        for line in f:
            fields = line.split()
            if len(fields) < 10 or len(fields[0]) > 12:
                continue
            try:
                [float(x) for x in fields[1:10]]
            except ValueError:
                continue
            records.setdefault(fields[0].upper(), line)
    return records


def read_companion(path):
    if not os.path.exists(path):
        return {}
    with open(path, "rb") as f:
        text = decoded(f.read(), path)
    return {r["name"]: r for _, r in csv_rows(text, os.path.basename(path) + ": ")[1]}


def read_aliases(path, where):
    """(line, record, alias, kind, source) of an alias file: QUARNALS.CSV (name, alias, kind,
    source) or an alias list to import (record, cas, alias, kind; the source follows from the
    kind). Refused with the line for a row that cannot go into the companion file."""
    if not os.path.exists(path):
        return []
    with open(path, "rb") as f:
        try:
            text = decoded(f.read(), path)
        except Refused as e:
            raise Refused(where + str(e))
    fields, rows = csv_rows(text, where)
    listing = "record" in fields
    need = ["record", "cas", "alias", "kind"] if listing else ALIASES_HEADER
    missing = [c for c in need if c not in fields]
    if missing:
        raise Refused("%sline 1: the heading has no column %s" % (where, ", ".join(missing)))
    out = []
    for line, row in rows:
        if None in row or any(v is None for v in row.values()):
            raise Refused("%sline %d: the row does not have the heading's %d fields"
                          % (where, line, len(fields)))
        for k, v in row.items():
            problem = text_problem(k, v)
            if problem:
                raise Refused("%sline %d: %s" % (where, line, problem))
        row = {k: v.strip() for k, v in row.items()}
        name = row["record" if listing else "name"]
        if not name or not row["alias"]:
            raise Refused("%sline %d: the row has no %s" % (where, line, "record" if not name
                                                             else "alias"))
        if listing:
            if row["kind"] not in ALIAS_SOURCES:
                raise Refused("%sline %d: %s: the kind %r is none of %s"
                              % (where, line, name, row["kind"], ", ".join(ALIAS_SOURCES)))
            source = ALIAS_SOURCES[row["kind"]]
        else:
            source = row["source"]
        out.append((line, name, row["alias"], row["kind"], source, row.get("cas", "")))
    return out


def check_names(table, kept, earlier, aliases, new_names):
    """Refused when a CAS number, common name or alias would name two records: load() and
    search() would find only one of them. The keys of a record are its name, CAS number,
    common name and aliases, case ignored."""
    owner = {}   # key -> (record, what names it)

    def claim(key, record, what):
        k = key.upper()
        if not k:
            return None
        had = owner.get(k)
        if had and had[0] != record:
            return had
        owner.setdefault(k, (record, what))
        return None

    for name in sorted(new_names):
        claim(name, name, "its record name")
    by_name = {row["name"]: (line, row) for line, row in table}
    for name in kept:
        if name in by_name:
            continue
        row = earlier.get(name) or {}
        for what, key in (("CAS number", row.get("cas", "")),
                          ("common name", row.get("common_name", ""))):
            claim(key, name, "the %s of the record %s" % (what, name))
    for line, row in table:
        if row["name"] not in new_names:
            continue
        for what, key in (("CAS number", row["CAS"]), ("common name", row["long_name"])):
            had = claim(key, row["name"], "the %s on line %d" % (what, line))
            if had:
                raise Refused("line %d: %s: the %s %s is %s's (%s)"
                              % (line, row["name"], what, key, had[0], had[1]))
    for where, line, name, alias in aliases:
        had = claim(alias, name, "an alias (%sline %d)" % (where, line))
        if had:
            raise Refused("%sline %d: %s: the alias %s is %s's (%s)"
                          % (where, line, name, alias, had[0], had[1]))


def excluded_by_hand(path):
    """name -> reason, from scripts/import_excluded.csv (rows the program fails with)."""
    if not os.path.exists(path):
        return {}
    with open(path, newline="", encoding="utf-8") as f:
        return {r["name"]: r["reason"] for r in csv.DictReader(f)}


def licence(row):
    return "MIT; ChemSep" if "CHEMSEP" in (row[k] for k in KEYS) else "MIT"


def companion_row(name, row, imported, earlier=None):
    if not row and earlier:
        # a hand-compiled record the table lacks keeps what the companion said of it
        return [name] + [earlier.get(k, "") for k in COMPANION_HEADER[1:]]
    if not imported:
        keys = ["HANDBOOK"] * 9
        lic = ""   # the program's own compilation: no outside licence goes with the values
    else:
        keys = [row["src_Wm"], row["src_Tb"], row["src_Tc"], row["src_Pc"], row["src_Vc"],
                row["src_cp0"], row["src_Tz"], "CHUNG", "CHUNG"]
        lic = licence(row)
    cas, common, formula = (row["CAS"], row["long_name"], row["formula"]) if row else ("", "", "")
    return [name, cas, common, formula] + keys + [lic]


def md(text):
    return text.replace("|", "\\|")


def sources_section(imported, left_out, deviations):
    out = [MARK_BEGIN, "",
           "# The imported records", "",
           "The records below were added by `scripts/import_substances.py` from a table of "
           "constants collected, one source per value, from the data files of the Python "
           "package chemicals (Caleb Bell and contributors, MIT License: \"Copyright (C) "
           "2016-2021 Caleb Bell ... Permission is hereby granted, free of charge, ...\"; the "
           "copyright and permission notice go with the data). The values keyed `CHEMSEP` "
           "come from the ChemSep pure-component databank: \"ChemSep v8.3 pure component data - "
           "Copyright (c) Harry Kooijman and Ross Taylor (2021)\", Artistic License 2.0. The "
           "values keyed `REFEOS` were evaluated from the ideal-gas part of the reference "
           "equations of state in the fluid files of CoolProp (Ian H. Bell and the CoolProp "
           "developers, MIT License).", "",
           "Source keys: `IUPAC` the IUPAC-sponsored series \"Vapor-Liquid Critical Properties of "
           "Elements and Compounds\" (J. Chem. Eng. Data 1995-2009, parts 1 to 11); `HEOS` the "
           "critical and normal boiling points of the reference equations of state of the NIST "
           "REFPROP / CoolProp fluid library (Huber et al., Ind. Eng. Chem. Res. 61 (2022) "
           "15449); `MATHEWS` Mathews, Chem. Rev. 72 (1972) 71; `CRC`, `CRCI` the CRC Handbook "
           "of Chemistry and Physics, 95th ed. (2014), organic and inorganic tables; `PSRK` "
           "Horstmann et al., Fluid Phase Equilib. 227 (2005) 157; `YAWS` Yaws, Thermophysical "
           "Properties of Chemicals and Hydrocarbons, 2nd ed. (2014); `PD` Passut and Danner, "
           "Ind. Eng. Chem. Process Des. Dev. 12 (1973) 365; `TRC` Frenkel et al., "
           "Thermodynamics of Organic Compounds in the Gas State (TRC, 1994); `JANAF` Chase, "
           "NIST-JANAF Thermochemical Tables, 4th ed. (1998); `REFEOS` as above; `POLING` "
           "Poling, Prausnitz and O'Connell, The Properties of Gases and Liquids, 5th ed. "
           "(2001), Appendix A; `CHEMSEP` as above; `PUBCHEM` PubChem's molecular formula and "
           "weight; `FORMULA` the weight computed from the formula; `EXTRAP` the liquid "
           "vapour-pressure line through the triple and critical points extrapolated to 1 atm "
           "(the solid sublimes there). Tz is a choice, not a property: `-40F`, `32F`, `77F` "
           "or `Tb`, the first of -40 F, 32 F and 77 F that is above Tc/3, above the melting "
           "point and below Tc, where -40 F is taken only for substances that boil below 32 F "
           "or carry a refrigerant number, and the normal boiling point when none fits or Tc "
           "is at or below -40 F. `Zc` is Pc Vc / (R Tc), and its key is that of Vc.", "",
           "The conversion to the record's units: F = K x 1.8 - 459.67, psia = Pa / 6894.757, "
           "Btu/lbm-F = J/(kg K) / 4186.8, then rounded to the file's precision. The monatomic "
           "gases, whose Cp is 2.5 R itself, are rounded up to the next thousandth, as argon "
           "is, so that they pass the model's lower bound.", "",
           "**Dc and Kc** of the imported records are negative, the dilute-gas viscosity and "
           "conductivity at 77 F (298.15 K), estimated (key `CHUNG`) with the "
           "corresponding-states correlations of T.-H. Chung, L. L. Lee and K. E. Starling, "
           "Ind. Eng. Chem. Fundam. 23 (1984) 8 (viscosity, with the collision integral of "
           "Neufeld, Janzen and Aziz, J. Chem. Phys. 57 (1972) 1100) and T.-H. Chung, M. Ajlan, "
           "L. L. Lee and K. E. Starling, Ind. Eng. Chem. Res. 27 (1988) 671 (conductivity), "
           "from Wm, Tc, Vc and the ideal-gas Cp at 298.15 K, with the acentric factor from "
           "Lee and Kesler's vapour-pressure equation (AIChE J. 21 (1975) 510) solved at the "
           "normal boiling point, and without the polar and association terms. On the "
           "bundled records whose Dc and Kc come from the handbooks, the same estimate "
           "deviates as follows (estimate minus handbook, from the table's constants):", ""]
    out += deviations
    out += ["", "The largest deviations are those of the strongly polar and hydrogen-bonded "
            "substances (methanol, ethanol, water, ammonia), for which the polar and "
            "association terms left out matter; the imported records of that kind (the "
            "alcohols, glycols, acids, amines) carry the same error.", "",
            "Every imported record passes the program's validation, initialises with every "
            "estimation method the model has, and its short book in English and SI units and "
            "its ten charts complete in batch mode (`scripts/check_database.sh`; the model "
            "tests build every record with every method). Rows that failed any of that, and "
            "those whose model missed the normal boiling point or failed with Tc moved by 1 "
            "to 3 F (records on the edge of the model, which an edit would push over), are "
            "left out and listed at the end with the reason.", ""]
    out += ["**Aliases.** `data/QUARNALS.CSV` holds the other names users know a record by "
            "(name, alias, kind, source), which `load`, `search` and `info` accept: key "
            "`ASHRAE34` the refrigerant designations of ANSI/ASHRAE Standard 34, "
            "\"Designation and Safety Classification of Refrigerants\", written as users "
            "write them (`R-134a`, `R134a`, `HFC-134a`, with the class prefixes CFC, HCFC, HFC, "
            "HFO, HCFO, PFC and HFE as the molecule's elements and bonds give them); key "
            "`USAGE` synonyms and abbreviations in general use (`methylene chloride`, `MEK`, "
            "`IPA`). An alias names one record: the import refuses one that another record's "
            "name, CAS number, common name or alias already is, case ignored, and drops the "
            "aliases of a record it removes.", ""]
    out += ["The source keys of each imported record (`Zc` is the key of Vc, `Dc` and `Kc` "
            "are `CHUNG`), with the licence notes (MIT: the collection's MIT notice above; "
            "ChemSep: the ChemSep notice above, for a value keyed `CHEMSEP`). "
            "`data/QUARNSRC.CSV` holds the same for every record of `QUARN.DAT`, the bundled "
            "ones with the key `HANDBOOK` and no licence note.", "",
            "| name | common name | CAS | formula | Wm | Tb | Tc | Pc | Zc | Cp | Tz | licence |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for name, row in imported:
        out.append("| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
                   % (name, md(row["long_name"]), row["CAS"], row["formula"], row["src_Wm"],
                      row["src_Tb"], row["src_Tc"], row["src_Pc"], row["src_Vc"],
                      row["src_cp0"], row["src_Tz"], licence(row)))
    out += ["", "## Rows of the table left out", "",
            "%d rows of the table were not imported:" % len(left_out), "",
            "| name | common name | CAS | reason |", "|---|---|---|---|"]
    for name, row, reason in left_out:
        out.append("| %s | %s | %s | %s |" % (name, md(row["long_name"]), row["CAS"], md(reason)))
    out += ["", MARK_END]
    return "\n".join(out) + "\n"


def deviation_lines(table, bundled):
    """Mean and largest deviation of the estimate from the handbook Dc and Kc."""
    rows = []
    for _, row in table:
        line = bundled.get(row["name"])
        if line is None:
            continue
        dc_book, kc_book = (float(x) for x in line.split()[8:10])
        dc, kc = transport_scales(row["Wm_g_per_mol"], row["Tb_K"], row["Tc_K"], row["Pc_Pa"],
                                  row["Vc_m3_per_mol"], row["cp0_298_J_per_kgK"])
        if dc_book < 0 and kc_book < 0:
            rows.append((row["name"], 100 * (dc / dc_book - 1), 100 * (kc / kc_book - 1)))
    if not rows:
        return ["(no bundled record to compare with)"]
    out = ["| property | records | mean deviation | mean absolute | largest |",
           "|---|--:|--:|--:|---|"]
    for i, label in ((1, "Dc (viscosity)"), (2, "Kc (conductivity)")):
        devs = [r[i] for r in rows]
        worst = max(rows, key=lambda r: abs(r[i]))
        out.append("| %s | %d | %+.1f %% | %.1f %% | %+.1f %% (%s) |"
                   % (label, len(devs), sum(devs) / len(devs),
                      sum(abs(d) for d in devs) / len(devs), worst[i], worst[0]))
    return out


def write_atomically(path, text):
    d = os.path.dirname(os.path.abspath(path))
    fd, tmp = tempfile.mkstemp(prefix=".import-", dir=d)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        os.chmod(tmp, 0o644)
        return tmp
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv):
    args = argv[1:]
    alias_list = None
    if len(args) == 3 and args[1] == "--aliases":
        alias_list = args[2]
        args = args[:1]
    if len(args) != 1 or args[0].startswith("-"):
        print("usage: %s PATH/substances.csv [--aliases PATH/aliases.csv]   (run from the top "
              "of the tree)" % argv[0], file=sys.stderr)
        return 2
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    dat = os.path.join(top, "data", "QUARN.DAT")
    companion = os.path.join(top, "data", "QUARNSRC.CSV")
    alias_file = os.path.join(top, "data", "QUARNALS.CSV")
    sources = os.path.join(top, "data", "SOURCES.md")
    by_hand = excluded_by_hand(os.path.join(top, "scripts", "import_excluded.csv"))
    try:
        table = read_table(args[0])
    except OSError as e:
        print("%s: %s; nothing written" % (args[0], e), file=sys.stderr)
        return 1
    except Refused as e:
        print("%s: %s; nothing written" % (args[0], e), file=sys.stderr)
        return 1

    try:
        earlier = read_companion(companion)
        with open(dat, encoding="ascii", newline="") as f:
            old_lines = f.readlines()
        records = read_records(dat)
        with open(sources, encoding="utf-8") as f:
            doc = f.read()
        if alias_list:
            where = os.path.basename(alias_list) + ": "
            alias_rows = read_aliases(alias_list, where)
            if not alias_rows:
                raise Refused("%sno alias" % where)
        else:
            where = "QUARNALS.CSV: "
            alias_rows = read_aliases(alias_file, where)
    except Refused as e:
        print("%s; nothing written" % e, file=sys.stderr)
        return 1
    except (OSError, UnicodeDecodeError, csv.Error, KeyError) as e:
        print("cannot read the files it adds to: %s; nothing written" % e, file=sys.stderr)
        return 1
    imported_before = {n for n, r in earlier.items() if r.get("src_Tb") != "HANDBOOK"}
    kept = {n: l for n, l in records.items() if n not in imported_before}
    by_name = {row["name"]: row for _, row in table}

    new, left_out = {}, []
    for line, row in table:
        name = row["name"]
        if name in kept:
            continue
        webbook = [k[4:] for k in KEYS if row[k] == "WEBBOOK"]
        if webbook:
            left_out.append((name, row, "%s from the NIST WebBook only (not an open licence)"
                             % ", ".join(webbook)))
            continue
        text, values = row["_record"]
        failure = validation_failure(values)
        if failure:
            left_out.append((name, row, "fails the validation: \"%s\"" % failure))
        elif name in by_hand:
            left_out.append((name, row, by_hand[name]))
        else:
            new[name] = text

    # every record line in byte order of the names, the order the program sorts and saves in;
    # the kept lines go out exactly as they were read
    lines = dict(kept)
    lines.update(new)
    removed = sorted(imported_before - set(new), key=lambda n: n.encode())
    removed = [n for n in removed if n in records]

    # the aliases of the records that stay; those of a record that goes go with it, and an
    # alias list names only records there are
    kept_aliases, dropped = [], 0
    for line, name, alias, kind, source, cas in alias_rows:
        if name not in lines:
            if alias_list:
                print("%sline %d: there is no record %s; nothing written" % (where, line, name),
                      file=sys.stderr)
                return 1
            dropped += 1
            continue
        own = by_name.get(name) or {}
        own_cas = own.get("CAS") or (earlier.get(name) or {}).get("cas", "")
        if cas and own_cas and cas != own_cas:
            print("%sline %d: %s: the CAS number %s is not the record's, %s; nothing written"
                  % (where, line, name, cas, own_cas), file=sys.stderr)
            return 1
        kept_aliases.append((line, name, alias, kind, source))
    try:
        check_names([(l, r) for l, r in table], kept, earlier,
                    [(where, l, n, a) for l, n, a, _, _ in kept_aliases], set(lines))
    except Refused as e:
        print("%s: %s; nothing written" % (args[0], e) if str(e).startswith("line ")
              else "%s; nothing written" % e, file=sys.stderr)
        return 1

    other = [l for l in old_lines[1:] if l not in records.values()]
    text = HEADING + "".join(lines[n] for n in sorted(lines, key=lambda s: s.encode())) \
        + "".join(other)

    out = []
    for name in sorted(lines, key=lambda s: s.encode()):
        out.append(companion_row(name, by_name.get(name), name in new, earlier.get(name)))
    buf = io.StringIO()
    w = csv.writer(buf, lineterminator="\n")
    w.writerow(COMPANION_HEADER)
    w.writerows(out)

    abuf = io.StringIO()
    w = csv.writer(abuf, lineterminator="\n")
    w.writerow(ALIASES_HEADER)
    order = {n: i for i, n in enumerate(sorted(lines, key=lambda s: s.encode()))}
    w.writerows([n, a, k, src] for _, n, a, k, src in
                sorted(kept_aliases, key=lambda r: (order[r[1]], r[0])))

    if MARK_BEGIN in doc:
        head = doc[:doc.index(MARK_BEGIN)]
        tail = doc[doc.index(MARK_END) + len(MARK_END):].lstrip("\n") if MARK_END in doc else ""
    else:
        head, tail = doc.rstrip("\n") + "\n\n", ""
    imported = [(n, by_name[n]) for n in sorted(new, key=lambda s: s.encode())]
    left_out.sort(key=lambda x: x[0].encode())
    doc = head + sources_section(imported, left_out, deviation_lines(table, kept)) \
        + ("\n" + tail if tail else "")

    temps = []
    writes = [(dat, text), (companion, buf.getvalue()), (sources, doc)]
    if kept_aliases or os.path.exists(alias_file):
        writes.append((alias_file, abuf.getvalue()))
    try:
        for path, content in writes:
            temps.append((write_atomically(path, content), path))
    except OSError as e:
        for tmp, _ in temps:
            os.unlink(tmp)
        print("cannot write: %s; nothing written" % e, file=sys.stderr)
        return 1
    for tmp, path in temps:
        os.replace(tmp, path)
    print("%d records: %d kept, %d imported, %d removed%s; %d rows left out; %d aliases%s"
          % (len(lines), len(kept), len(new), len(removed),
             " (%s)" % ", ".join(removed) if removed else "", len(left_out), len(kept_aliases),
             " (%d of removed records dropped)" % dropped if dropped else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
