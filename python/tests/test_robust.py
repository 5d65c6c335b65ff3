"""What a Python caller can do wrong: it gets an exception, never a crash, a hang or a
silently wrong number."""
import os
import pathlib
import subprocess
import sys
import textwrap

import numpy as np
import pytest

import quarn


def run_python(code, *args, timeout=60):
    return subprocess.run([sys.executable, *args, "-c", textwrap.dedent(code)],
                          capture_output=True, text=True, timeout=timeout)


UNINITIALISED_CALLS = [
    "f.name", "f.method", "f.constants()", "f.critical()", "f.limits()", "f.book()",
    "f.state(T=300.0, P=1e5)", "f.state(T=[300.0], P=1e5)", "f.saturation(T=300.0)",
    "f.accuracy()", "f == f", "hash(f)", "pickle.dumps(f)", "copy.copy(f)",
    "copy.deepcopy(f)", "quarn.load('WATER') == f",
]


@pytest.mark.parametrize("call", UNINITIALISED_CALLS)
def test_an_uninitialised_fluid_raises(call):
    import copy  # noqa: F401  (used by the calls)
    import pickle  # noqa: F401
    f = quarn.Fluid.__new__(quarn.Fluid)
    with pytest.raises(quarn.Error, match="^Fluid is not initialised$"):
        eval(call)
    assert repr(f) == "<quarn.Fluid, not initialised>"


def test_uninitialised_fluids_in_a_loop_never_crash():
    # One call reads whatever the memory holds; a loop of them crashed the interpreter.
    out = run_python(f"""
        import copy, pickle, quarn
        calls = {UNINITIALISED_CALLS!r}
        for i in range(300):
            f = quarn.Fluid.__new__(quarn.Fluid)
            for call in calls:
                try:
                    eval(call)
                except quarn.Error:
                    pass
        print("ok")
        """)
    assert out.returncode == 0 and out.stdout == "ok\n", out.stderr


@pytest.mark.parametrize("pair", [
    dict(T="300", P=1e5), dict(T=True, P=1e5), dict(T=300.0, P=b"1e5"),
    dict(T=np.array([True, False]), P=1e5), dict(T=np.bool_(True), P=1e5),
    dict(T=["300", "400"], P=1e5), dict(T=np.array([300.0, "x"], dtype=object), P=1e5),
    dict(T=[300.0, True], P=1e5), dict(T=[[300.0], [np.True_]], P=1e5),
    dict(T=300.0, P=1e5 + 0j), dict(T=None, P=1e5), dict(T=[300.0, None], P=1e5),
])
def test_strings_and_bools_are_type_errors(water, pair):
    with pytest.raises(TypeError, match="must be a number"):
        water.state(**pair)


def test_numbers_of_every_kind_are_taken(water):
    want = water.state(T=300.0, P=1e5)["h"]
    for T in (300, np.int32(300), np.float32(300.0), np.array([300], dtype=np.uint16),
              np.array([300.0], dtype=object)):
        assert np.ravel(water.state(T=T, P=1e5)["h"])[0] == want, T
    with pytest.raises(TypeError, match="^T must be a number"):
        water.saturation(T="300")


# Dc and Kc left out are estimated (see test_quarn); the other seven must be given.
@pytest.mark.parametrize("missing, message", [
    (["Cp"], "missing 1 required keyword argument: 'Cp'$"),
    (["Tb", "Zc", "Cp", "Kc"], "missing 3 required keyword arguments: 'Tb', 'Zc' and 'Cp'$"),
])
def test_a_missing_constant_is_named(missing, message):
    constants = dict(Wm=18.0, Tz=32.0, Tb=212.0, Tc=705.0, Pc=3200.0, Zc=0.229, Cp=0.445,
                     Dc=-0.02395, Kc=-0.01069)
    for key in missing:
        del constants[key]
    with pytest.raises(TypeError, match=message):
        quarn.Fluid("W", units="english", **constants)
    with pytest.raises(TypeError, match="^Pc must be a number"):
        quarn.Fluid("W", units="english", **dict(constants, Pc="3200", Dc=1, Kc=1, Tb=212, Zc=0.229, Cp=0.445))


@pytest.mark.parametrize("name", ["WA\x00TER", "WA\nTER", "\x1b[31m", "W\x7f"])
def test_names_with_control_characters_are_refused(name):
    with pytest.raises(quarn.ValidationError, match="control characters"):
        quarn.load(name)
    with pytest.raises(quarn.ValidationError, match="control characters"):
        quarn.Fluid(name, Wm=18.0, Tz=273.15, Tb=373.15, Tc=647.0, Pc=22e6, Zc=0.229,
                    Cp=1860.0, Dc=-1e-5, Kc=-0.018)


@pytest.mark.parametrize("call, message", [
    (lambda c: quarn.load("WATER", method="PR"), "no method named"),
    (lambda c: quarn.Fluid("W", method="VDW", **c), "no method named"),
    (lambda c: quarn.load("WATER", reference="SEA-LEVEL"), "no reference state named"),
    (lambda c: quarn.Fluid("W", reference="X", **c), "no reference state named"),
    (lambda c: quarn.Fluid("", **c), "1 to 12 characters"),
    (lambda c: quarn.Fluid("THIRTEEN-LONG", **c), "1 to 12 characters"),
    (lambda c: quarn.Fluid("A B", **c), "1 to 12 characters"),
])
def test_a_bad_argument_value_is_a_value_error(call, message):
    constants = dict(Wm=18.0, Tz=273.15, Tb=373.15, Tc=647.0, Pc=22e6, Zc=0.229, Cp=1860.0,
                     Dc=-1e-5, Kc=-0.018)
    with pytest.raises(quarn.ValidationError, match=message) as e:
        call(constants)
    assert isinstance(e.value, ValueError)


def test_paths_are_taken_as_the_file_system_has_them(tmp_path):
    db = tmp_path / "my db.dat"
    here = pathlib.Path(__file__).resolve().parents[2] / "data" / "QUARN.DAT"
    db.write_bytes(here.read_bytes())
    for path in (db, str(db), os.fsencode(db)):
        assert quarn.load("WATER", path=path).name == "WATER"
        assert "WATER" in quarn.substances(path=path)
    # a name the file system holds that is not UTF-8
    odd = os.fsencode(tmp_path) + b"/\xff.dat"
    with open(odd, "wb") as f:
        f.write(here.read_bytes())
    assert quarn.load("WATER", path=odd).name == "WATER"
    assert quarn.load("WATER", path=os.fsdecode(odd)).name == "WATER"


@pytest.mark.parametrize("path", ["QUARN.DAT\x00junk", b"QUARN.DAT\x00", "\x00"])
def test_a_path_with_a_nul_is_refused(path):
    with pytest.raises(ValueError, match="null"):
        quarn.load("WATER", path=path)
    with pytest.raises(ValueError, match="null"):
        quarn.substances(path=path)
    with pytest.raises(ValueError, match="null"):
        quarn.accuracy(reference=path)


def test_warnings_as_errors_raise_the_warning():
    out = run_python("""
        import quarn
        w = quarn.load("WATER")
        for call in (lambda: w.state(T=[300.0, 1e5], P=1e5),
                     lambda: w.saturation(T=[300.0, 1e5]),
                     lambda: w.saturation(P=[1e5, 1e12])):
            try:
                call()
                print("no exception")
            except RuntimeWarning as e:
                print("RuntimeWarning:", "1 of 2" in str(e))
        """, "-W", "error")
    assert out.stdout == "RuntimeWarning: True\n" * 3, out.stdout + out.stderr


def test_ctrl_c_stops_a_long_array_call():
    # The same call once in full, then with SIGINT sent a tenth of a second in: it must end
    # with KeyboardInterrupt well before a full call's time.
    out = run_python("""
        import os, signal, threading, time
        import numpy as np
        import quarn
        w = quarn.load("WATER")
        h = np.linspace(2e5, 3e6, 400_000)
        t = time.perf_counter()
        w.state(P=1e6, h=h)
        full = time.perf_counter() - t
        threading.Timer(0.1, os.kill, (os.getpid(), signal.SIGINT)).start()
        t = time.perf_counter()
        try:
            w.state(P=1e6, h=h)
            print("not interrupted")
        except KeyboardInterrupt:
            took = time.perf_counter() - t
            print("interrupted", took < 0.1 + full / 3, round(full, 2), round(took, 2))
        """)
    assert out.stdout.startswith("interrupted True"), out.stdout + out.stderr


@pytest.mark.parametrize("content", [None, "", "; nothing but a comment\n", "\x00\x01binary"])
def test_a_database_without_records_is_a_file_error(tmp_path, content):
    db = tmp_path / "QUARN.DAT"
    if content is not None:
        db.write_text(content)
    for call in (lambda: quarn.substances(path=db), lambda: quarn.load("WATER", path=db)):
        with pytest.raises(quarn.FileError, match=str(db)) as e:
            call()
        assert isinstance(e.value, OSError)
