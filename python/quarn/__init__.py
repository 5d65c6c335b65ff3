"""Thermodynamic and transport properties of a pure substance from nine constants.

>>> import quarn
>>> water = quarn.load("WATER")
>>> water.state(T=373.15, P=101325.0)["h"]        # J/kg
>>> water.state(P=1e5, h=[1e6, 2e6, 3e6])["x"]     # arrays broadcast
>>> water.saturation(T=373.15)["vapour"]["v"]    # m3/kg
>>> water.state(T=500.0, rho=2.0)["P"]            # also (T, h), (T, s), (P, rho)
>>> water.saturation(T=293.15)["liquid"]["surface_tension"]   # N/m

Errors are quarn.Error and below it: ValidationError (constants that fail a check of the
model, with the program's message) and RangeError (a scalar input outside the model's
range, naming the limit), both also ValueError; FileError (a database or reference file
missing or unreadable, or lacking the substance), also OSError. Array inputs give NaN at
points out of range and a RuntimeWarning naming them. A string, bool or None where a
number belongs is a TypeError.

Fluids are values: they compare equal, copy and pickle (by name, constants, method and
reference state), and so go to process pools and distributed schedulers; the functions of
this module pickle by reference.
"""
from . import _quarn
from ._quarn import Error, FileError, Fluid, RangeError, ValidationError

__version__ = _quarn.__version__

__all__ = ["Error", "FileError", "Fluid", "RangeError", "ValidationError", "accuracy", "info",
           "load", "methods", "references", "substances"]

# The functions are plain Python over the compiled ones, so that pickle (and with it process
# pools and dask) can send them by reference; the compiled ones cannot be pickled.


def load(name, path=None, *, method=None, reference=None):
    """The substance of that name, CAS number ("7732-18-5") or common name ("carbon
    tetrachloride"), case ignored, from a QUARN.DAT, fitted by method.

    path is the database file (str, bytes or os.PathLike). None reads, unlike the program
    (which searches the current directory and PATH): the file or directory QUARN_DATA
    names when it is set; else QUARN.DAT in the user's data directory ($XDG_DATA_HOME/quarn
    or ~/.local/share/quarn), where the program saves its changes to the bundled database;
    else the bundled QUARN.DAT of this installation. method is one of methods() and
    reference one of references() (case ignored; None is the program's own, the first):
    see Fluid.

    Raises FileError when the file cannot be found or read or lacks the substance (naming
    the places searched and the nearest names), ValidationError when its constants fail a
    check, the name holds control characters or the method or reference is unknown.
    """
    return _quarn.load(name, path, method, reference)


def info(name, path=None):
    """What the database says of a substance, found as load() finds it: a dict of name
    (the record's), common_name, cas, formula, sources (a dict from each constant's key,
    "Wm" to "Kc", to the key of its source) and licence (the notes of those sources).
    The companion file QUARNSRC.CSV beside the database supplies all but the name; where it
    does not list the record they are empty."""
    return _quarn.info(name, path)


def substances(path=None):
    """The names in a QUARN.DAT found as load() finds it, in file order."""
    return _quarn.substances(path)


def methods():
    """The names of the estimation methods, the program's own first."""
    return _quarn.methods()


def references():
    """The names of the reference states of h and s, the program's own first."""
    return _quarn.references()


def accuracy(reference=None, path=None, units="SI", *, method=None):
    return _quarn.accuracy(reference, path, units, method)


accuracy.__doc__ = (
    "Fluid.accuracy() for every substance of the reference file, each loaded from the\n"
    "QUARN.DAT at path (None: found as load() finds it) and fitted by method (one of\n"
    "methods(); None is the program's own): a dict of such results keyed by substance\n"
    "name. A substance of the file that the database lacks raises FileError naming its\n"
    "line.\n\n" + _quarn._accuracy_doc)


def _rebuild(name, constants, method, reference):
    # What a pickled Fluid is rebuilt by: the constants are the model's own English values.
    keys = ("Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc")
    return Fluid(name, units="english", method=method, reference=reference,
                 **dict(zip(keys, constants)))
