"""The README's Python examples run as they stand (the dask one without dask)."""
import ast
import pathlib
import re
import subprocess
import sys
import types

import pytest

README = pathlib.Path(__file__).resolve().parents[2] / "README.md"


def python_blocks():
    text = README.read_text()
    section = text[text.index("## The Python module"):]
    section = section[:section.index("\n## ", 1)]
    return re.findall(r"```python\n(.*?)```", section, re.S)


def test_the_first_example_runs():
    first = python_blocks()[0]
    out = subprocess.run([sys.executable, "-W", "error", "-c", first], capture_output=True,
                         text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    assert "{'T': " in out.stdout


def block_with(text):
    found = [b for b in python_blocks() if text in b]
    assert len(found) == 1, f"no one Python example of the README holds {text!r}"
    return found[0]


def run_block(code):
    out = subprocess.run([sys.executable, "-W", "error", "-c", code], capture_output=True,
                         text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    return out.stdout


def test_the_props_example_runs_and_says_what_it_prints():
    import quarn
    code = block_with('quarn.props("H", "T", 300.0, "P", 101325.0, "R134A")')
    lines = run_block(code).splitlines()
    assert len(lines) == 5
    assert float(lines[0]) == quarn.load("R134A").state(T=300.0, P=101325.0)["h"]
    # the densities the comments give
    comments = [line.split("#", 1)[-1] for line in code.splitlines() if line.startswith("print(")]
    for line, method in ((2, None), (3, "QUARN")):
        rho = quarn.load("WATER", method=method).state(T=300.0, P=1e5)["rho"]
        assert float(lines[line]) == rho
        assert f"{rho:,.0f}" in comments[line], (rho, comments[line])
    assert lines[4] == "['liquid' 'two-phase' 'vapour']"


def test_the_pint_and_pandas_example_runs_where_both_are_installed():
    pytest.importorskip("pint")
    pytest.importorskip("pandas")
    code = block_with('quarn.props("H", "T", ureg.Quantity(350, "degC")')
    # pint's own modules warn of deprecated calls: not the example's to mend
    out = subprocess.run([sys.executable, "-c", code + "\nprint(frame['h'].index.tolist())"],
                         capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0].endswith("kilojoule / kilogram") and lines[1] == "['in', 'out']"


def test_the_quantities_example_runs_and_says_what_it_prints():
    pytest.importorskip("pint")
    pytest.importorskip("pandas")
    code = block_with("steam = water.state(T=ureg.Quantity(350")
    out = subprocess.run([sys.executable, "-c", code + "\nprint(propane == quarn.Fluid("
                          "'MYPROPANE', Wm=44.1, Tz=233.15, Tb=231.0, Tc=369.8, Pc=4.248e6, "
                          "Zc=0.276, Cp=1670.0))"], capture_output=True, text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    assert lines[0].startswith("3231.") and lines[0].endswith("kilojoule / kilogram vapour")
    h, rest = lines[1].split(" ", 1)
    unit, T, T_unit = rest.rsplit(" ", 2)
    assert h.startswith("1389.") and unit == "international_british_thermal_unit / pound"
    assert float(T) == pytest.approx(662.0) and T_unit == "degree_Fahrenheit"
    assert lines[2].startswith("[99.6") and "151.1" in lines[2] and "degree_Celsius" in lines[2]
    assert lines[3].split() == ["rho", "h"] and [l.split()[0] for l in lines[4:7]] == ["a", "b", "c"]
    assert lines[7] == "True"


def test_the_dask_example_runs_on_a_stand_in_for_dask():
    # A bag that maps at once, and a client that is none: what is left is quarn's part.
    class Bag:
        def __init__(self, items):
            self.items = list(items)

        def map(self, f):
            return Bag(map(f, self.items))

        def compute(self, scheduler=None):
            return self.items

    dask = types.ModuleType("dask")
    dask.bag = types.SimpleNamespace(from_sequence=lambda seq, npartitions: Bag(seq))
    distributed = types.SimpleNamespace(Client=lambda address: None)
    printed = []
    code = block_with("import dask.bag")
    assert "import dask.bag" in code and "from dask.distributed import Client" in code
    code = code.replace("import dask.bag\n", "").replace("from dask.distributed import Client",
                                                       "Client = distributed.Client")
    exec(code, {"dask": dask, "distributed": distributed, "print": printed.append})
    assert len(printed) == 2 and printed[0] == printed[1]
    names = [name for name, _ in printed[0]]
    assert "WATER" in names and all(p > 0 for _, p in printed[0])


def test_the_database_section_counts_the_bundled_records():
    import quarn
    text = README.read_text()
    held = re.search(r"`data/QUARN.DAT` holds (\d+) bundled substances", text)
    common = re.search(r"(\d+) common fluids from the handbooks,\s+and (\d+) organics", text)
    assert held and common, "the README's database section lost its counts"
    names = quarn.substances(README.parent / "data" / "QUARN.DAT")
    assert int(held.group(1)) == len(names)
    assert int(common.group(1)) + int(common.group(2)) == len(names)


def test_the_pairs_example_runs_and_prints_its_figures():
    block = next(b for b in python_blocks() if "rho=20.0" in b)
    out = subprocess.run([sys.executable, "-W", "error", "-c", block], capture_output=True,
                         text=True, timeout=60)
    assert out.returncode == 0, out.stderr
    lines = out.stdout.splitlines()
    # each figure the comments give, to the digits they give
    assert round(float(lines[0])) == 446355
    assert round(float(lines[1]), 2) == 288.96
    assert round(float(lines[2]), 3) == 0.512
    assert round(float(lines[3])) == 32308
    derived = ast.literal_eval(lines[4])
    assert [float(f"{derived[k]:.3g}") for k in ("isothermal_compressibility",
            "isobaric_expansion", "joule_thomson")] == [2.24e-6, 4.52e-3, 1.77e-5]
    assert round(float(lines[5]), 4) == 0.0085
