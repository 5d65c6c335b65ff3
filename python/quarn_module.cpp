// The compiled half of the Python package quarn (quarn/__init__.py is the other): a thin
// face of <quarn/quarn.h>. Arrays in, arrays out; every loop runs in C++ with the GIL
// released, a few thousand points at a time so that Ctrl-C is heard; the library's errors
// become quarn.Error and its subclasses with the library's (the program's) messages.
// This file makes the module; its parts, one file each: args, results, states, fluids,
// accuracy, docstrings (what they share in module.h).
#include "python/module.h"

namespace quarn_py {

PyObject *exc_error, *exc_validation, *exc_range, *exc_file;

void raise(PyObject *type, const std::string &msg)
{
    PyErr_SetString(type, msg.c_str());
    throw py::error_already_set();
}

}   // namespace quarn_py

using namespace quarn_py;

PYBIND11_MODULE(_quarn, m)
{
    m.doc() = "The compiled half of the package quarn; use quarn itself.";
    m.attr("__version__") = quarn::version();

    exc_error = PyErr_NewExceptionWithDoc(
        "quarn.Error", "Every error of the library.", PyExc_Exception, nullptr);
    py::tuple value_bases = py::make_tuple(py::handle(exc_error), py::handle(PyExc_ValueError));
    exc_validation = PyErr_NewExceptionWithDoc(
        "quarn.ValidationError",
        "The constants fail a check of the model (the program's own message), or a name or\n"
        "method is not one.",
        value_bases.ptr(), nullptr);
    exc_range = PyErr_NewExceptionWithDoc(
        "quarn.RangeError", "An input outside the model's range; the message names the limit.",
        value_bases.ptr(), nullptr);
    py::tuple os_bases = py::make_tuple(py::handle(exc_error), py::handle(PyExc_OSError));
    exc_file = PyErr_NewExceptionWithDoc(
        "quarn.FileError",
        "A database or reference file that cannot be found or read, or lacks the substance.",
        os_bases.ptr(), nullptr);
    if (!exc_error || !exc_validation || !exc_range || !exc_file)
        throw py::error_already_set();
    m.attr("Error") = py::handle(exc_error);
    m.attr("ValidationError") = py::handle(exc_validation);
    m.attr("RangeError") = py::handle(exc_range);
    m.attr("FileError") = py::handle(exc_file);

    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const quarn::ValidationError &e) {
            PyErr_SetString(exc_validation, e.what());
        } catch (const quarn::RangeError &e) {
            PyErr_SetString(exc_range, e.what());
        } catch (const quarn::FileError &e) {
            PyErr_SetString(exc_file, e.what());
        } catch (const quarn::Error &e) {
            PyErr_SetString(exc_error, e.what());
        }
    });

    py::class_<quarn::Fluid> fluid(
        m, "Fluid",
        "A substance fitted from its nine constants by one estimation method; immutable, safe\n"
        "to share between threads, and a value: fluids of the same name, constants and method\n"
        "compare equal, and a fluid pickles (and copies) as those and is rebuilt on load.\n"
        "quarn.load() gives one from a QUARN.DAT.");
    {
        // Its own signature: pybind11's would show the constants as optional objects.
        py::options plain;
        plain.disable_function_signatures();
        fluid.def(
            py::init(&make), "name"_a, py::kw_only(), "Wm"_a = py::none(), "Tz"_a = py::none(),
            "Tb"_a = py::none(), "Tc"_a = py::none(), "Pc"_a = py::none(), "Zc"_a = py::none(),
            "Cp"_a = py::none(), "Dc"_a = py::none(), "Kc"_a = py::none(), "units"_a = "SI",
            "method"_a = py::none(), "reference"_a = py::none(), "formula"_a = py::none(),
            named("Fluid(name, *, Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc, units=\"SI\", method=None,\n"
            "      reference=None, formula=None)\n\n"
            "Fits the model to the nine constants: molecular weight Wm (kg/kmol), reference\n"
            "temperature Tz, normal boiling point Tb, critical temperature Tc, pressure Pc and\n"
            "compressibility Zc, zero-pressure specific heat Cp, critical viscosity Dc and\n"
            "conductivity Kc. units=\"SI\": K, Pa, J/(kg K), Pa s, W/(m K);\n"
            "units=\"english\" (the units of QUARN.DAT): degF, psia, Btu/(lbm F), lbm/(hr ft),\n"
            "Btu/(hr ft F). A negative Dc or Kc is the dilute-gas value at 77 F (298.15 K).\n"
            "Dc or Kc left out is estimated as the import of substances estimates it, by\n"
            "quarn.estimate_transport() (Chung et al.'s dilute-gas correlations at 77 F,\n"
            "written negative), with Vc = Zc R Tc / Pc; constants() shows what was taken.\n"
            "The name has 1 to 12 characters and is upper-cased. method is one of\n"
            "quarn.methods() (case ignored); None is the design method {design},\n"
            "the library's default; {program} gives the program's own figures to the digit\n"
            "(the program itself keeps that as its default).\n"
            "reference is the reference state of h and s, one of quarn.references():\n"
            "\"QUARN\" (None; the program's: u = 0, s = 0 for the saturated liquid at Tz),\n"
            "\"IIR\" (h = 200 kJ/kg, s = 1 kJ/(kg K) for the saturated liquid at 0 C),\n"
            "\"ASHRAE\" (h = s = 0 for the saturated liquid at -40 C) or \"NBP\" (h = s = 0\n"
            "for the saturated liquid at the normal boiling point); one whose point lies\n"
            "outside the fluid's saturation range raises ValidationError. formula is the\n"
            "molecular formula (\"C2H6O\"): {molecule} shapes its ideal-gas heat capacity\n"
            "after that molecule and without one estimates it from Wm and Cp; a formula\n"
            "that names no molecule raises ValidationError.\n\n"
            "The model holds the constants as 4-byte reals in the English units, as QUARN.DAT\n"
            "does: constants() gives them back so rounded.\n\n"
            "Raises ValidationError with the program's message when the constants fail a\n"
            "check, such as \"critical pressure < 5 atmospheres\"; TypeError when a constant\n"
            "is missing or not a number.")
                .c_str());
    }
    fluid
        .def_property_readonly(
            "name", [](Self f) { return quarn::name(*f); }, "The substance's name, upper case.")
        .def_property_readonly(
            "method", [](Self f) { return quarn::method(*f); },
            "The estimation method the fluid was built with, one of quarn.methods().")
        .def_property_readonly(
            "formula", [](Self f) { return quarn::formula(*f); },
            "The molecular formula the fluid was built with (load()'s from the companion\n"
            "file for a method that uses it), or an empty string.")
        .def_property_readonly(
            "reference", [](Self f) { return quarn::reference(*f); },
            "The reference state of h and s, one of quarn.references().")
        .def(
            "with_reference",
            [](Self f, const std::string &reference) {
                return quarn::with_reference(*f, reference);
            },
            "reference"_a,
            "The same fluid with h and s (and u) in another reference state, one of\n"
            "quarn.references(); no refit. Raises ValidationError when the convention's point\n"
            "lies outside the fluid's saturation range.")
        .def(
            "constants",
            [](Self f, const std::string &units) {
                return constants_dict(quarn::constants(*f, units_of(units)));
            },
            "units"_a = "SI",
            "The nine constants as a dict, in the units of Fluid(): Wm kg/kmol; Tz, Tb, Tc K\n"
            "(degF); Pc Pa (psia); Cp J/(kg K) (Btu/(lbm F)); Dc Pa s (lbm/(hr ft));\n"
            "Kc W/(m K) (Btu/(hr ft F)). units=\"english\" gives the model's own values\n"
            "exactly; SI ones are converted from them.")
        .def(
            "critical",
            [](Self f, const std::string &units, bool sound_speed) {
                Wanted w = wanted_of(py::none(), sound_speed);
                return state_dict(quarn::critical(*f, options_of(units, w)), w);
            },
            "units"_a = "SI", "sound_speed"_a = false,
            (std::string("The critical point as a state dict (x is NaN).\n\n") + units_doc)
                .c_str())
        .def(
            "limits",
            [](Self f, const std::string &units) {
                quarn::Limits l = quarn::limits(*f, units_of(units));
                return py::dict("T_min"_a = l.T_min, "T_max"_a = l.T_max, "P_min"_a = l.P_min,
                                "P_max"_a = l.P_max, "v_min"_a = l.v_min, "v_max"_a = l.v_max,
                                "h_min"_a = l.h_min, "h_max"_a = l.h_max, "s_min"_a = l.s_min,
                                "s_max"_a = l.s_max);
            },
            "units"_a = "SI",
            "The model's range: T_min, T_max (K, or degF) and P_min, P_max (Pa, or psia).\n"
            "Temperatures run from Tc/3 (raised where the saturation curve needed it) to 5 Tc,\n"
            "pressures from the saturation pressure at T_min to 10 Pc. v_min, v_max, h_min,\n"
            "h_max, s_min, s_max are those of the states inside them (in the fluid's\n"
            "reference state): the bounds of the other inputs.")
        .def("state", &fluid_state, py::kw_only(), "units"_a = "SI", "sound_speed"_a = false,
             "outputs"_a = py::none(), state_doc().c_str())
        .def("saturation", &fluid_saturation, py::kw_only(), "T"_a = py::none(),
             "P"_a = py::none(), "units"_a = "SI", "sound_speed"_a = false,
             "outputs"_a = py::none(),
             (std::string("The saturated liquid and vapour at saturation temperatures T or\n"
                          "pressures P (give exactly one; scalar or array): a dict with keys\n"
                          "\"liquid\" and \"vapour\", each a state dict as state() gives, with\n"
                          "its keys and outputs=.\n\n") +
              units_doc + "\n" + named(precision_doc))
                 .c_str())
        .def("book", &fluid_book, "length"_a = "short", "units"_a = "SI",
             "The program's book of property tables (length \"short\", \"medium\" or\n"
             "\"long\") as a list of five tables in book order, each a dict: title, name\n"
             "(the slug of its CSV file), columns, units (one per column) and rows (a 2-D\n"
             "array, one row per printed row). The grid and the rows are those of the\n"
             "printed book and its CSV files, and so are the units: English degF, psia,\n"
             "ft3/lbm, Btu/lbm, Btu/lbm-F, lbm/hr-ft, Btu/hr-ft-F; SI degC, bar, m3/kg,\n"
             "kJ/kg, kJ/kg-C, poise, W/m-C (not the SI base units of state()). The\n"
             "single-phase table holds every pressure block, its pressure in column P.")
        .def("accuracy", &fluid_accuracy, "reference"_a = py::none(), "units"_a = "SI",
             (std::string("The model against reference saturation data: at each temperature of\n"
                          "the reference file that names this fluid, the model's saturation\n"
                          "properties beside the file's, with their deviations.\n\n") +
              accuracy_doc)
                 .c_str())
        .def("__reduce__", &fluid_reduce)
        // Immutable: a copy may be the fluid itself.
        .def("__copy__",
             [](const py::object &self) {
                 (void)self.cast<Self>();
                 return self;
             })
        .def("__deepcopy__",
             [](const py::object &self, const py::object &) {
                 (void)self.cast<Self>();
                 return self;
             })
        .def("__eq__",
             [](Self a, const py::object &other) -> py::object {
                 if (!py::isinstance<quarn::Fluid>(other))
                     return py::reinterpret_borrow<py::object>(Py_NotImplemented);
                 return py::bool_(*a == *other.cast<Self>());
             })
        .def("__hash__", [](Self f) { return py::hash(fluid_key(*f)); })
        .def("__repr__", [](const py::object &self) -> std::string {
            // Never raises, an uninitialised fluid included: debuggers and tracebacks call it.
            auto *inst = reinterpret_cast<py::detail::instance *>(self.ptr());
            auto vh = inst->get_value_and_holder(
                py::detail::get_type_info(typeid(quarn::Fluid)), false);
            if (!vh || !vh.holder_constructed() || !(*vh.value_ptr<quarn::Fluid>()))
                return "<quarn.Fluid, not initialised>";
            const quarn::Fluid &f = (*vh.value_ptr<quarn::Fluid>());
            std::string method = quarn::method(f), reference = quarn::reference(f);
            return "quarn.Fluid('" + quarn::name(f) + "'" +
                   (method == quarn::default_method() ? "" : ", method='" + method + "'") +
                   (reference == quarn::references()[0] ? "" : ", reference='" + reference + "'") +
                   ")";
        });
    // pickle finds the class by this name.
    fluid.attr("__module__") = "quarn";

    m.def(
        "load",
        [](const std::string &name, const py::object &path, const py::object &method,
           const py::object &reference) {
            checked_name(name);
            std::string p = path_of(path), mt = choice_of("method", method),
                        r = choice_of("reference", reference);
            py::gil_scoped_release free;
            return quarn::load(name, p, mt, r);
        },
        "name"_a, "path"_a = py::none(), "method"_a = py::none(), "reference"_a = py::none());
    m.def(
        "info",
        [](const std::string &name, const py::object &path) {
            checked_name(name);
            std::string p = path_of(path);
            quarn::Info i;
            {
                py::gil_scoped_release free;
                i = quarn::info(name, p);
            }
            return info_dict(i);
        },
        "name"_a, "path"_a = py::none());
    m.def(
        "estimate_transport",
        [](double Wm, double Tb, double Tc, double Pc, double Cp, const py::object &Zc,
           const py::object &Vc, const std::string &units) {
            if (Zc.is_none() == Vc.is_none())
                throw py::type_error("estimate_transport() takes one of Zc and Vc");
            quarn::Units u = units_of(units);
            if (!Vc.is_none()) {
                if (u != quarn::Units::si)
                    throw py::value_error("estimate_transport(): Vc (m3/mol) is SI only");
                quarn::TransportEstimate e =
                    quarn::estimate_transport(Wm, Tb, Tc, Pc, number("Vc", Vc), Cp);
                return py::dict("Dc"_a = -e.mu, "Kc"_a = -e.k);
            }
            quarn::Constants c =
                quarn::with_estimated_transport({Wm, 0, Tb, Tc, Pc, number("Zc", Zc), Cp}, u);
            return py::dict("Dc"_a = c.Dc, "Kc"_a = c.Kc);
        },
        "Wm"_a, "Tb"_a, "Tc"_a, "Pc"_a, "Cp"_a, py::kw_only(), "Zc"_a = py::none(),
        "Vc"_a = py::none(), "units"_a = "SI");
    m.def(
        "search",
        [](const std::string &text, const py::object &path, const py::object &limit) {
            checked_name(text);
            std::string p = path_of(path);
            size_t n = 0;
            if (!limit.is_none()) {
                if (!py::isinstance<py::int_>(limit) || py::isinstance<py::bool_>(limit))
                    throw py::type_error("search(): limit must be an int or None");
                long long l = limit.cast<long long>();
                if (l < 1)
                    throw py::value_error("search(): limit must be at least 1 (None: all)");
                n = (size_t)l;
            }
            std::vector<quarn::Match> found;
            {
                py::gil_scoped_release free;
                found = quarn::search(text, p, n);
            }
            py::list out;
            for (const quarn::Match &m : found)
                out.append(py::dict("name"_a = m.name, "field"_a = m.field, "text"_a = m.text,
                                    "common_name"_a = m.common_name, "cas"_a = m.cas));
            return out;
        },
        "text"_a, "path"_a = py::none(), "limit"_a = 10);
    m.def("references", &quarn::references);
    m.def("substances", [](const py::object &path) { return quarn::substances(path_of(path)); },
          "path"_a = py::none());
    m.def("methods", &quarn::methods);
    // for the package's docstrings, which name the methods as the table has them
    m.def("_named", [](const std::string &text) { return named(text); });
    m.def("accuracy", &all_accuracy, "reference"_a = py::none(), "path"_a = py::none(),
          "units"_a = "SI", "method"_a = py::none());
    m.attr("_state_doc") = state_doc();
    m.attr("_accuracy_doc") = accuracy_doc;
}

