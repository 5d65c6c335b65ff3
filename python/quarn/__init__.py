"""Thermodynamic and transport properties of a pure substance from nine constants.

>>> import quarn
>>> water = quarn.load("WATER")
>>> water.state(T=373.15, P=101325.0)["h"]        # J/kg
>>> water.state(P=1e5, h=[1e6, 2e6, 3e6])["x"]     # arrays broadcast
>>> water.saturation(T=373.15)["vapour"]["v"]    # m3/kg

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

__all__ = ["Error", "FileError", "Fluid", "RangeError", "ValidationError", "accuracy",
           "estimate_transport", "info", "load", "methods", "references", "search",
           "substances"]

# The functions are plain Python over the compiled ones, so that pickle (and with it process
# pools and dask) can send them by reference; the compiled ones cannot be pickled.


def load(name, path=None, *, method=None, reference=None):
    """The substance of that name, CAS number ("7732-18-5"), common name ("carbon
    tetrachloride") or alias ("R-134a", "methylene chloride"), case ignored, from a
    QUARN.DAT, fitted by method. search() finds the name to give.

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
    "Wm" to "Kc", to the key of its source), licence (the notes of those sources) and
    aliases (a dict from each alias to its source key: "ASHRAE34" for a refrigerant
    designation, "USAGE" for a synonym). The companion files QUARNSRC.CSV and QUARNALS.CSV
    beside the database supply all but the name; where they do not list the record those
    are empty. A source key "CHUNG" for Dc and Kc is the estimate of estimate_transport(),
    the one a Fluid built without them gets."""
    return _quarn.info(name, path)


def search(text, path=None, *, limit=10):
    """The substances whose record name, common name, CAS number, formula or an alias
    matches text, case ignored, best first: a list of dicts of name (the record's, for
    load()), field (which key matched: "name", "alias", "common name", "CAS" or
    "formula"), text (that key), common_name and cas.

    A whole key ranks first, then a key equal but for hyphens and spaces ("r134a" finds
    R-134a), then one that begins with the text, one with a word that does, one that holds
    it. At most limit results (None: all); none for a blank text. The database and its
    companion files are found as load() finds them.

    >>> quarn.search("r-134a")[0]["name"]
    'R134A'
    >>> [m["name"] for m in quarn.search("methylene chloride")]
    ['DICLMETHANE']
    """
    return _quarn.search(text, path, limit)


def substances(path=None):
    """The names in a QUARN.DAT found as load() finds it, in file order."""
    return _quarn.substances(path)


def estimate_transport(Wm, Tb, Tc, Pc, Cp, *, Zc=None, Vc=None, units="SI"):
    """Dc and Kc for a fluid that lacks them, as the import of substances estimates every
    imported record's: the dilute-gas viscosity and thermal conductivity at 77 F
    (298.15 K), written negative as QUARN.DAT writes such values, in a dict {"Dc", "Kc"}.

    The corresponding-states correlations of Chung, Lee and Starling (Ind. Eng. Chem.
    Fundam. 23 (1984) 8) and Chung, Ajlan, Lee and Starling (Ind. Eng. Chem. Res. 27
    (1988) 671) without the polar and association terms, the acentric factor from Lee and
    Kesler's vapour-pressure equation (AIChE J. 21 (1975) 510) at the normal boiling point.
    Give Zc (then Vc = Zc R Tc / Pc) or, in SI only, the critical volume Vc in m3/mol.
    units as for Fluid: SI takes Wm kg/kmol, Tb and Tc K, Pc Pa, Cp J/(kg K) and gives
    Pa s and W/(m K); "english" takes degF, psia, Btu/(lbm F) and gives lbm/(hr ft) and
    Btu/(hr ft F). A Fluid built without Dc or Kc uses this. On the hand-compiled records
    it is 3 % (Dc) and 5 % (Kc) from the handbook values on average, up to 22 % and 31 %
    for methanol and ethanol, whose polar terms it leaves out.

    >>> quarn.estimate_transport(44.0956, 231.036, 369.83, 4248000.0, 1669.6, Zc=0.2763)
    """
    return _quarn.estimate_transport(Wm, Tb, Tc, Pc, Cp, Zc=Zc, Vc=Vc, units=units)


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
