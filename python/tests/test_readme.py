"""The README's Python examples run as they stand (the dask one without dask)."""
import ast
import pathlib
import re
import subprocess
import sys
import types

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
    code = python_blocks()[1]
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
    assert round(float(lines[2]), 3) == 0.496
    assert round(float(lines[3])) == 39358
    derived = ast.literal_eval(lines[4])
    assert [float(f"{derived[k]:.3g}") for k in ("isothermal_compressibility",
            "isobaric_expansion", "joule_thomson")] == [2.24e-6, 4.52e-3, 1.78e-5]
    assert round(float(lines[5]), 4) == 0.0085
