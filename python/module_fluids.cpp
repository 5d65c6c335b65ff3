// The Python module's fluids: Fluid(...) from its constants, pickling, info.
#include "python/module.h"

namespace quarn_py {

const char *const constant_keys[9] = {"Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc"};

py::dict constants_dict(const quarn::Constants &c)
{
    return py::dict("Wm"_a = c.Wm, "Tz"_a = c.Tz, "Tb"_a = c.Tb, "Tc"_a = c.Tc, "Pc"_a = c.Pc,
                    "Zc"_a = c.Zc, "Cp"_a = c.Cp, "Dc"_a = c.Dc, "Kc"_a = c.Kc);
}

quarn::Fluid make(const std::string &name, const py::object &Wm, const py::object &Tz,
           const py::object &Tb, const py::object &Tc, const py::object &Pc,
           const py::object &Zc, const py::object &Cp, const py::object &Dc,
           const py::object &Kc, const std::string &units, const py::object &method,
           const py::object &reference, const py::object &formula)
{
    const py::object *given[9] = {&Wm, &Tz, &Tb, &Tc, &Pc, &Zc, &Cp, &Dc, &Kc};
    std::vector<std::string> missing;
    // Dc and Kc left out are estimated; the other seven are needed.
    for (int i = 0; i < 7; i++)
        if (given[i]->is_none())
            missing.push_back(std::string("'") + constant_keys[i] + "'");
    if (!missing.empty()) {
        std::string list;
        for (size_t i = 0; i < missing.size(); i++)
            list += (i == 0 ? "" : i + 1 == missing.size() ? " and " : ", ") + missing[i];
        throw py::type_error("Fluid() missing " + std::to_string(missing.size()) +
                             " required keyword argument" + (missing.size() > 1 ? "s" : "") +
                             ": " + list);
    }
    double v[9];
    for (int i = 0; i < 7; i++)
        v[i] = number(constant_keys[i], *given[i]);
    quarn::Units u = units_of(units);
    quarn::Constants c = quarn::with_estimated_transport({v[0], v[1], v[2], v[3], v[4], v[5],
                                                          v[6]}, u);
    if (!Dc.is_none())
        c.Dc = number("Dc", Dc);
    if (!Kc.is_none())
        c.Kc = number("Kc", Kc);
    std::string m = choice_of("method", method), r = choice_of("reference", reference);
    std::string fm = choice_of("formula", formula);
    checked_name(name);
    py::gil_scoped_release free;
    return quarn::make_fluid(name, c, u, m, r, fm);
}

// What a fluid pickles as: its name, its constants in the English units the model holds
// them in (so the rebuilt model is the same to the bit), its method, reference state and
// formula.
py::tuple fluid_reduce(Self self)
{
    const quarn::Fluid &f = *self;
    quarn::Constants c = quarn::constants(f, quarn::Units::english);
    py::tuple constants = py::make_tuple(c.Wm, c.Tz, c.Tb, c.Tc, c.Pc, c.Zc, c.Cp, c.Dc, c.Kc);
    py::object rebuild = py::module_::import("quarn").attr("_rebuild");
    return py::make_tuple(rebuild, py::make_tuple(quarn::name(f), constants, quarn::method(f),
                                                  quarn::reference(f), quarn::formula(f)));
}

// The hash of what the library's == compares.
py::tuple fluid_key(const quarn::Fluid &f)
{
    quarn::Constants c = quarn::constants(f, quarn::Units::english);
    return py::make_tuple(quarn::name(f), c.Wm, c.Tz, c.Tb, c.Tc, c.Pc, c.Zc, c.Cp, c.Dc, c.Kc,
                          quarn::method(f), quarn::reference(f), quarn::formula(f));
}

py::dict info_dict(const quarn::Info &i)
{
    py::dict sources;
    for (const auto &[constant, key] : i.sources)
        sources[py::str(constant)] = key;
    py::dict aliases;
    for (const auto &[alias, source] : i.aliases)
        aliases[py::str(alias)] = source;
    return py::dict("name"_a = i.name, "common_name"_a = i.common_name, "cas"_a = i.cas,
                    "formula"_a = i.formula, "sources"_a = sources, "licence"_a = i.licence,
                    "aliases"_a = aliases);
}

}   // namespace quarn_py
