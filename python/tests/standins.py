"""Stand-ins for pint and pandas with only what quarn relies on, so that the tests of
quantities and Series run where neither library is installed."""
import types

import numpy as np


class FakeQuantity:
    """A pint quantity as quarn sees one: .magnitude, .to(unit) and the class built from a
    magnitude and a unit. Knows the units the tests use, each as (dimension, scale, offset)
    from its SI value: si = (value + offset) * scale."""
    UNITS = {
        "K": ("T", 1.0, 0.0), "degC": ("T", 1.0, 273.15), "degF": ("T", 5 / 9, 459.67),
        "Pa": ("P", 1.0, 0.0), "bar": ("P", 1e5, 0.0), "psi": ("P", 6894.757293168361, 0.0),
        "J/kg": ("E", 1.0, 0.0), "kJ/kg": ("E", 1e3, 0.0), "Btu_it/lb": ("E", 2326.0, 0.0),
        "J/(kg*K)": ("C", 1.0, 0.0), "kJ/(kg*K)": ("C", 1e3, 0.0),
        "Btu_it/(lb*delta_degF)": ("C", 4186.8, 0.0),
        "kg/m**3": ("D", 1.0, 0.0), "lb/ft**3": ("D", 16.018463373960138, 0.0),
        "m**3/kg": ("V", 1.0, 0.0), "ft**3/lb": ("V", 0.062427960576144616, 0.0),
        "kg/kmol": ("M", 1.0, 0.0), "g/mol": ("M", 1.0, 0.0),
        "Pa*s": ("mu", 1.0, 0.0), "mPa*s": ("mu", 1e-3, 0.0),
        "dimensionless": ("1", 1.0, 0.0), "m/s": ("w", 1.0, 0.0)}

    def __init__(self, magnitude, units):
        self.magnitude, self.units = magnitude, units

    def __repr__(self):
        return f"<FakeQuantity({self.magnitude}, {self.units!r})>"

    def to(self, units):
        have, want = self.UNITS[self.units], self.UNITS[units]
        if have[0] != want[0]:
            raise ValueError(f"cannot convert from {self.units} to {units}")
        si = (np.asarray(self.magnitude) + have[2]) * have[1]
        value = si / want[1] - want[2]
        return FakeQuantity(value if np.ndim(value) else float(value), units)


def fake_pandas():
    """A stand-in for pandas with what quarn uses: Series (index, to_numpy, the
    constructor) and DataFrame (only to be refused)."""
    class Index(list):
        def equals(self, other):
            return list(self) == list(other)

    class Series:
        def __init__(self, values, index=None, name=None):
            self.values = np.asarray(values)
            self.index = Index(index if index is not None else range(len(self.values)))
            self.name = name

        def to_numpy(self):
            return self.values

    class DataFrame(dict):
        pass
    return types.SimpleNamespace(Series=Series, DataFrame=DataFrame)
