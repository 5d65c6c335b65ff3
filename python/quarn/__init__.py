"""Thermodynamic and transport properties of a pure substance from nine constants.

>>> import quarn
>>> water = quarn.load("WATER")
>>> water.state(T=373.15, P=101325.0)["h"]        # J/kg
>>> water.state(P=1e5, h=[1e6, 2e6, 3e6])["x"]     # arrays broadcast
>>> water.saturation(T=373.15)["vapour"]["v"]    # m3/kg
>>> water.state(T=500.0, rho=2.0)["P"]            # also (T, h), (T, s), (P, rho)
>>> water.saturation(T=293.15)["liquid"]["surface_tension"]   # N/m
>>> quarn.props("H", "T", 300.0, "P", 101325.0, "R134A")   # one call, CoolProp's keys
>>> water.state(T=ureg.Quantity(350, "degC"), P=10 * ureg.bar)["h"]   # pint: J/kg out

Every call that takes numbers takes pint quantities (anything with .to() and .magnitude),
converted to the call's units (SI base units, or units="english"), and then gives
quantities; a pandas Series gives Series on its index (a state: a dict of Series, which
pandas.DataFrame() makes a frame of). Neither library is imported by this module.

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
import inspect
import sys
import threading

import numpy as _np

from . import _quarn
from ._quarn import Error, FileError, Fluid, RangeError, ValidationError

__version__ = _quarn.__version__

__all__ = ["Error", "FileError", "Fluid", "RangeError", "ValidationError", "accuracy",
           "estimate_transport", "info", "load", "methods", "props", "references", "search",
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
    else the bundled QUARN.DAT of this installation. method is one of methods() (case
    ignored): None is the design method {design}, the library's default, and {program}
    gives the program's own figures to the digit (the program keeps that as its default).
    reference is one of references() (case ignored; None is the program's own, the first):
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

    Any of the numbers may be a pint quantity (anything with .to() and .magnitude),
    converted to the unit above of the units given (Vc to m3/mol); then Dc and Kc are
    quantities of those units. A quantity of the wrong dimension raises ValidationError.

    >>> quarn.estimate_transport(44.0956, 231.036, 369.83, 4248000.0, 1669.6, Zc=0.2763)
    """
    given = dict(Wm=Wm, Tb=Tb, Tc=Tc, Pc=Pc, Cp=Cp, Zc=Zc, Vc=Vc)
    given, frame = _unwrapped("estimate_transport()", given, units, series=False)
    found = _quarn.estimate_transport(units=units, **given)
    return found if frame.plain() else _dressed_state("estimate_transport()", found, frame)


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
    "methods(); None is the library's default, {design}): a dict of such results\n"
    "keyed by substance name. A substance of the file that the database lacks raises\n"
    "FileError naming its line.\n\n" + _quarn._accuracy_doc)


def _rebuild(name, constants, method, reference, formula=""):
    # What a pickled Fluid is rebuilt by: the constants are the model's own English values.
    # (Pickles made before fluids had a formula give four arguments.)
    keys = ("Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc")
    return Fluid(name, units="english", method=method, reference=reference,
                 formula=formula or None, **dict(zip(keys, constants)))


# ---- quantities and frames ------------------------------------------------------------------

# The unit of each key in each unit system, as pint spells it: what a quantity is converted to
# before the compiled call, and what an output is given back in. "Btu_it" is the International
# Table Btu, the library's (pint's "Btu" is the ISO one, 1.4e-7 larger); "delta_degF" is a
# Fahrenheit degree as a difference, the degree of Btu/(lbm F). The constants of Fluid() and
# estimate_transport() are keyed by their own names.
_UNITS = {"T": "K", "P": "Pa", "v": "m**3/kg", "rho": "kg/m**3", "h": "J/kg", "u": "J/kg",
          "s": "J/(kg*K)", "cp": "J/(kg*K)", "cv": "J/(kg*K)", "x": "dimensionless",
          "z": "dimensionless", "mu": "Pa*s", "k": "W/(m*K)", "w": "m/s",
          "isothermal_compressibility": "1/Pa", "isobaric_expansion": "1/K",
          "joule_thomson": "K/Pa", "surface_tension": "N/m"}
_ENGLISH = {"T": "degF", "P": "psi", "v": "ft**3/lb", "rho": "lb/ft**3", "h": "Btu_it/lb",
            "u": "Btu_it/lb", "s": "Btu_it/(lb*delta_degF)", "cp": "Btu_it/(lb*delta_degF)",
            "cv": "Btu_it/(lb*delta_degF)", "x": "dimensionless", "z": "dimensionless",
            "mu": "lb/(hr*ft)", "k": "Btu_it/(hr*ft*delta_degF)", "w": "ft/s",
            "isothermal_compressibility": "1/psi", "isobaric_expansion": "1/delta_degF",
            "joule_thomson": "delta_degF/psi", "surface_tension": "lbf/ft"}
for _table in (_UNITS, _ENGLISH):
    # The constants: Wm is kg/kmol (= lbm/lbmol) in both, Vc m3/mol (SI only: the compiled
    # call says so), the others as the state key of their kind.
    _table.update(Wm="kg/kmol", Tz=_table["T"], Tb=_table["T"], Tc=_table["T"],
                  Pc=_table["P"], Zc="dimensionless", Cp=_table["cp"], Dc=_table["mu"],
                  Kc=_table["k"], Vc="m**3/mol")
del _table
_SYSTEMS = {"si": _UNITS, "english": _ENGLISH}


def _system(units):
    # The compiled calls take "SI" and "english" in any case and say so otherwise.
    table = _SYSTEMS.get(units.lower()) if isinstance(units, str) else None
    if table is None:
        raise ValueError(f'units must be "SI" or "english", not {units!r}')
    return table


def _is_quantity(value):
    # pint's Quantity, or anything that converts as one does
    return hasattr(value, "magnitude") and hasattr(value, "to") and not isinstance(value, str)


def _pandas_type(name):
    # Only a caller who has imported pandas can pass its objects: nothing is imported here.
    pandas = sys.modules.get("pandas")
    return getattr(pandas, name, None) if pandas is not None else None


def _listed_quantities(value):
    # A list or tuple of quantities ([10 * bar, 20 * bar]), told by its first item
    return (type(value) is list or type(value) is tuple) and len(value) > 0 and \
        _is_quantity(value[0])


def _converted(what, value, unit, label):
    if not _is_quantity(value):
        raise TypeError(f"{what} {label} mixes quantities and plain numbers: give all its "
                        "items as quantities, or one quantity of an array")
    try:
        return value.to(unit).magnitude
    except Exception as e:   # pint's DimensionalityError and the like, said plainly
        raise ValidationError(f"{what} {label} = {value!r} is not a quantity of "
                              f"{unit}: {e}") from None


class _Frame:
    """What the inputs of one call came in: the quantity class of the first quantity among
    them (outputs are built by it, in its registry), the index of their Series, and the unit
    table of the call's unit system."""
    __slots__ = ("quantity", "index", "table")

    def __init__(self):
        self.quantity = self.index = self.table = None

    def plain(self):
        return self.quantity is None and self.index is None


def _unwrapped(what, values, units, keys=None, series=True):
    """values ({label: value}) as the compiled calls take them, magnitudes in the call's
    units, and the _Frame they came in. keys maps a label to its unit's key (the label
    itself when absent); series=False refuses a Series, in a call that takes scalars only."""
    frame = _Frame()
    out = {}
    index_label = None
    Series, DataFrame = _pandas_type("Series"), _pandas_type("DataFrame")
    for label, value in values.items():
        if type(value) is float or type(value) is int or value is None:
            out[label] = value
            continue
        if DataFrame is not None and isinstance(value, DataFrame):
            raise TypeError(f"{what} takes a DataFrame's column (df[{label!r}]) as {label}, "
                            "not the DataFrame")
        index = None
        if Series is not None and isinstance(value, Series):
            if not series:
                raise TypeError(f"{what} takes a number as {label}, not a Series")
            index, value = value.index, value.to_numpy()
        listed = _listed_quantities(value)
        if listed or _is_quantity(value):
            if frame.table is None:
                frame.table = _system(units)
            key = keys.get(label, label) if keys else label
            unit = frame.table.get(key)
            if unit is not None:      # else not an input: the compiled call names the fault
                if frame.quantity is None:
                    frame.quantity = type(value[0] if listed else value)
                if listed:   # numpy would strip each item's unit: convert each
                    value = [_converted(what, item, unit, label) for item in value]
                else:
                    value = _converted(what, value, unit, label)
        if index is not None:
            if frame.index is not None and not frame.index.equals(index):
                raise ValueError(f"{what} was given two Series of different indexes as "
                                 f"{index_label} and {label}: align them first (e.g. with "
                                 "reindex)")
            frame.index, index_label = index, label
        out[label] = value
    return out, frame


def _dressed(what, value, key, frame, name=None):
    """An output of the compiled call as its inputs came: a Series on their index (named
    name, or key) if one was a Series; else a quantity of key's unit if one was a quantity
    and key has a unit (phase has none); else value itself."""
    if frame.index is not None:
        index = frame.index
        if _np.shape(value) != (len(index),):
            raise ValueError(f"{what} was given a Series whose index of {len(index)} points "
                             f"cannot label a result of shape {_np.shape(value)}")
        return _pandas_type("Series")(value, index=index, name=key if name is None else name)
    if frame.quantity is not None:
        unit = frame.table.get(key)
        if unit is not None:
            return frame.quantity(value, unit)
    return value


def _dressed_state(what, state, frame):
    return {key: _dressed(what, value, key, frame) for key, value in state.items()}


# ---- the Fluid's calls that take numbers, over the compiled ones ---------------------------

# The compiled methods, kept: the class's own become these wrappers, so that a fluid from
# load(), Fluid() or a pickle takes quantities and Series alike. Plain numbers and arrays go
# straight through (a type test per input).
_c_init, _c_state, _c_saturation = Fluid.__init__, Fluid.state, Fluid.saturation
# What goes straight to the compiled calls: numbers, arrays and the other keywords' types.
# (bool is a TypeError there; a list goes as numpy reads it, unless of quantities.)
_NUMBERS = (float, int, _np.ndarray, _np.float64)
_FLAT = frozenset(_NUMBERS + (str, bool, type(None)))
_SEQUENCES = frozenset((list, tuple))
_QUANTITIES_DOC = """

Quantities and frames: any number may be a pint quantity (anything with .to() and
.magnitude); it is converted to the unit of its key in the call's unit system first (SI
base units, or those of units="english"; 350 degC is 623.15 K, or 662 degF), and a quantity
of the wrong dimension raises ValidationError naming the input and the unit expected."""
_FRAMES_DOC = """ The
outputs are then quantities of those units, built by the input's own class (its registry);
plain numbers beside a quantity are read in the call's units. A pandas Series (a DataFrame's
column; a DataFrame itself is refused) gives each output as a Series on its index, named by
its key (pandas.DataFrame(result) is the frame of the state); two Series must share their
index. A Series holds plain magnitudes, in the call's units, even where a quantity was
among the inputs (a pint quantity cannot hold a Series). Neither library is imported: both
are used only when their objects are passed."""


def _fluid_init(self, name, *, Wm=None, Tz=None, Tb=None, Tc=None, Pc=None, Zc=None, Cp=None,
                Dc=None, Kc=None, units="SI", method=None, reference=None, formula=None):
    constants = dict(Wm=Wm, Tz=Tz, Tb=Tb, Tc=Tc, Pc=Pc, Zc=Zc, Cp=Cp, Dc=Dc, Kc=Kc)
    for value in constants.values():
        if type(value) is not float and type(value) is not int and value is not None:
            constants = _unwrapped("Fluid()", constants, units, series=False)[0]
            break
    _c_init(self, name, units=units, method=method, reference=reference, formula=formula,
            **constants)


def _fluid_state(self, **given):
    # The keywords as given, so that the compiled call parses no defaults; a type test each.
    for value in given.values():
        t = type(value)
        if t not in _FLAT and (t not in _SEQUENCES or value and _is_quantity(value[0])):
            break
    else:
        return _c_state(self, **given)
    call = {k: given.pop(k) for k in ("units", "sound_speed", "outputs") if k in given}
    pair, frame = _unwrapped("state()", given, call.get("units", "SI"))
    state = _c_state(self, **call, **pair)
    return state if frame.plain() else _dressed_state("state()", state, frame)


def _fluid_saturation(self, **given):
    for value in given.values():
        t = type(value)
        if t not in _FLAT and (t not in _SEQUENCES or value and _is_quantity(value[0])):
            break
    else:
        return _c_saturation(self, **given)
    call = {k: given.pop(k) for k in ("units", "sound_speed", "outputs") if k in given}
    given, frame = _unwrapped("saturation()", given, call.get("units", "SI"))
    both = _c_saturation(self, **call, **given)
    if frame.plain():
        return both
    return {phase: _dressed_state("saturation()", state, frame) for phase, state in both.items()}


_fluid_init.__doc__ = _c_init.__doc__ + _QUANTITIES_DOC + (
    " A Series is a TypeError: the constants are numbers.")
_fluid_state.__doc__ = _c_state.__doc__ + _QUANTITIES_DOC + _FRAMES_DOC
_fluid_saturation.__doc__ = _c_saturation.__doc__ + _QUANTITIES_DOC + _FRAMES_DOC + (
    " The result is {\"liquid\": ..., \"vapour\": ...} of such dicts.")
_KW = inspect.Parameter.KEYWORD_ONLY
_fluid_state.__signature__ = inspect.Signature(
    [inspect.Parameter("self", inspect.Parameter.POSITIONAL_OR_KEYWORD),
     inspect.Parameter("units", _KW, default="SI"),
     inspect.Parameter("sound_speed", _KW, default=False),
     inspect.Parameter("outputs", _KW, default=None),
     inspect.Parameter("pair", inspect.Parameter.VAR_KEYWORD)])
_fluid_saturation.__signature__ = inspect.Signature(
    [inspect.Parameter("self", inspect.Parameter.POSITIONAL_OR_KEYWORD)]
    + [inspect.Parameter(k, _KW, default=d) for k, d in
       (("T", None), ("P", None), ("units", "SI"), ("sound_speed", False), ("outputs", None))])
del _KW
for _name, _call in (("__init__", _fluid_init), ("state", _fluid_state),
                     ("saturation", _fluid_saturation)):
    _call.__name__ = _name
    _call.__qualname__ = "Fluid." + _name
    _call.__module__ = "quarn"
    setattr(Fluid, _name, _call)
del _name, _call

# ---- one call: props ------------------------------------------------------------------------

# CoolProp's keys as users type them, to the keys of Fluid.state(). One-letter keys are
# matched as written (V is the viscosity, v the specific volume); the long names in any case.
_LETTERS = {"T": "T", "P": "P", "D": "rho", "H": "h", "S": "s", "U": "u", "Q": "x", "C": "cp",
            "O": "cv", "A": "w", "V": "mu", "L": "k", "Z": "z"}
_LONG = {"dmass": "rho", "hmass": "h", "smass": "s", "umass": "u", "cpmass": "cp",
         "cvmass": "cv", "speed_of_sound": "w", "viscosity": "mu", "conductivity": "k",
         "phase": "phase"}
# state()'s own keys pass as they are; an output key props() does not know goes to state()
# too, so that whatever outputs it has are there.
_OWN = ("T", "P", "v", "rho", "h", "s", "u", "x", "cp", "cv", "mu", "k", "w", "z", "phase")
_KEY_LIST = ("T P D (Dmass) H (Hmass) S (Smass) U (Umass) Q C (Cpmass) O (Cvmass) "
             "A (speed_of_sound) V (viscosity) L (conductivity) Z Phase, or state()'s own "
             + ", ".join(_OWN) + " (and its other outputs)")

# The fluids props() has loaded, by (name, method): a loop of calls loads each once.
_fluids = {}
_fluids_lock = threading.Lock()
_FLUIDS_HELD = 1024


def _no_key(name):
    return ValidationError(f'props() has no key "{name}": the keys are {_KEY_LIST}')


def _key(name, what):
    if not isinstance(name, str):
        raise TypeError(f"props() {what} keys are str, not {type(name).__name__}")
    key = _LETTERS.get(name) or _LONG.get(name.lower())
    if key is None and (name in _OWN or what == "output"):
        key = name
    if key is None:
        raise _no_key(name)
    return key


def _fluid_of(fluid, method):
    if isinstance(fluid, Fluid):
        if method is not None and str(method).upper() != fluid.method:
            raise ValidationError(f"props() was given a fluid of method {fluid.method} and "
                                  f"method={method!r}: a Fluid carries its method")
        return fluid
    if not isinstance(fluid, str):
        raise TypeError("props() takes a fluid's name, CAS number or alias as a str, or a "
                        f"quarn.Fluid, not {type(fluid).__name__}")
    key = (fluid, method)
    with _fluids_lock:
        found = _fluids.get(key)
    if found is not None:
        return found
    found = load(fluid, method=method)   # outside the lock: loads of other names go on
    with _fluids_lock:
        if len(_fluids) >= _FLUIDS_HELD:
            _fluids.clear()
        return _fluids.setdefault(key, found)


def _no_pair(e):
    return str(e).startswith("state() takes one input pair")


def props(output, name1, value1, name2, value2, fluid, method=None):
    """One property of a fluid at a state, in one call, with CoolProp's keys and SI units:
    props("H", "T", 300.0, "P", 101325.0, "R134A") is the enthalpy in J/kg.

    output, name1 and name2 are keys: T (K), P (Pa), D or Dmass (density, kg/m3), H or
    Hmass (J/kg), S or Smass (J/(kg K)), U or Umass (internal energy, J/kg), Q (quality,
    NaN outside the dome), C or Cpmass and O or Cvmass (J/(kg K)), A or speed_of_sound (m/s),
    V or viscosity (Pa s), L or conductivity (W/(m K)), Z (compressibility factor) and Phase
    ("liquid", "vapour" or "two-phase", a str, not CoolProp's number); the one-letter keys
    as written, the long names in any case; Fluid.state()'s own keys (v, rho, h, cp, mu,
    ...) are taken as well, and an output of any other name state() gives. The two inputs are any pair Fluid.state() takes, in either
    order: (T, P), (T, D), (P, H), (P, S), (H, S), (T, Q), (P, Q), ...; another pair raises
    ValidationError naming it.

    value1 and value2 are numbers or array-likes, broadcast against each other: scalars give
    a float (a str for Phase), arrays an array. A pint quantity (anything with .to() and
    .magnitude) is converted to the SI unit of its key first (350 degC is 623.15 K), and
    then the result is a quantity of the output's SI unit; a pandas Series (a DataFrame's
    column) gives a Series of SI values with its index, named by output. Two Series must
    share their index.

    fluid is a record name, CAS number or alias, anything quarn.load() takes, or a
    quarn.Fluid; method is one of quarn.methods() (None: the design method {design};
    {program} for the program's own figures). A fluid given by name is loaded once for each
    method and kept for the life of the process (thread-safe), so a loop of calls costs
    little more than Fluid.state(); quarn.load() reads the database anew.

    Errors are those of Fluid.state() and quarn.load(): RangeError for a scalar state
    outside the model's range, NaN and a RuntimeWarning for such points of an array;
    ValidationError for an unknown key or an unsupported pair; TypeError for a value that
    is not a number.
    """
    out = _key(output, "output")
    k1, k2 = _key(name1, "input"), _key(name2, "input")
    if k1 == k2:
        raise ValidationError(f"props() takes two different inputs, not {name1} and {name2}")
    if "phase" in (k1, k2):
        raise ValidationError("props() cannot take Phase as an input")
    f = _fluid_of(fluid, method)
    if type(value1) in _NUMBERS and type(value2) in _NUMBERS:   # the loop of scalar calls
        pair, frame = {k1: value1, k2: value2}, None
    else:
        plain, frame = _unwrapped("props()", {name1: value1, name2: value2}, "SI",
                                  {name1: k1, name2: k2})
        pair = {k1: plain[name1], k2: plain[name2]}
    try:
        value = _c_state(f, **pair, outputs=(out,))[out]   # plain now: no second look
    except ValueError as e:
        if not str(e).startswith("no output"):
            raise
        raise _no_key(output) from None
    except TypeError as e:
        if _no_pair(e):
            raise ValidationError(f"props() has no state from {name1} and {name2}: {e}") from None
        # name the input as the caller wrote it, not as state() calls it
        for k, name in ((k1, name1), (k2, name2)):
            if str(e).startswith(k + " must"):
                raise TypeError(name + str(e)[len(k):]) from None
        raise
    return value if frame is None else _dressed("props()", value, out, frame, output)


# The docstrings name the methods as the library's table has them.
for _f in (load, accuracy, props):
    _f.__doc__ = _quarn._named(_f.__doc__)
