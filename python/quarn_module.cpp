// The Python module quarn: a thin face of <quarn/quarn.h>. Arrays in, arrays out; every
// loop runs in C++ with the GIL released; the library's errors become ValueError with the
// library's (that is, the program's) messages.
#include <quarn/quarn.h>
#include "accuracy/accuracy.h"
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <cmath>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

quarn::Units units_of(const std::string &units)
{
    std::string u;
    for (char c : units)
        u += (char)tolower((unsigned char)c);
    if (u == "si")
        return quarn::Units::si;
    if (u == "english")
        return quarn::Units::english;
    throw py::value_error("units must be \"SI\" or \"english\", not \"" + units + "\"");
}

quarn::Options options_of(const std::string &units, bool sound_speed)
{
    quarn::Options o;
    o.units = units_of(units);
    o.sound_speed = sound_speed;
    return o;
}

// ---- results: a dict of floats (scalar call) or of arrays (array call) ----------------

py::dict state_dict(const quarn::State &st, bool sound_speed)
{
    py::dict d("T"_a = st.T, "P"_a = st.P, "v"_a = st.v, "h"_a = st.h, "s"_a = st.s,
               "x"_a = st.x, "cp"_a = st.cp, "cv"_a = st.cv, "mu"_a = st.mu, "k"_a = st.k);
    if (sound_speed)
        d["w"] = st.w;
    return d;
}

// Output columns of one shape, and the library's view of them.
struct OutArrays {
    std::vector<Array> col;   // T P v h s x cp cv mu k w
    quarn::Columns view;

    OutArrays(const std::vector<py::ssize_t> &shape, bool sound_speed)
    {
        int n = sound_speed ? 11 : 10;
        for (int i = 0; i < n; i++)
            col.emplace_back(shape);
        double **slot[11] = {&view.T,  &view.P,  &view.v,  &view.h, &view.s, &view.x,
                             &view.cp, &view.cv, &view.mu, &view.k, &view.w};
        for (int i = 0; i < n; i++)
            *slot[i] = col[i].mutable_data();
    }
    py::dict dict() const
    {
        static const char *const names[11] = {"T", "P",  "v",  "h",  "s", "x",
                                               "cp", "cv", "mu", "k", "w"};
        py::dict d;
        for (size_t i = 0; i < col.size(); i++)
            d[names[i]] = col[i];
        return d;
    }
};

// NaN points of an array call are not an error, but they are said.
void warn_out_of_range(const std::vector<std::size_t> &bad, std::size_t n)
{
    if (bad.empty())
        return;
    std::string msg = std::to_string(bad.size()) + " of " + std::to_string(n) +
                      " points outside the model's range give NaN (flat index";
    msg += bad.size() > 1 ? "es " : " ";
    for (size_t i = 0; i < bad.size() && i < 10; i++)
        msg += (i ? ", " : "") + std::to_string(bad[i]);
    msg += bad.size() > 10 ? ", ...)" : ")";
    PyErr_WarnEx(PyExc_RuntimeWarning, msg.c_str(), 1);
}

bool is_scalar(const py::object &o)
{
    return py::array(py::module_::import("numpy").attr("asarray")(o)).ndim() == 0;
}

// ---- the fluid ----------------------------------------------------------------------

// The six input pairs of state(), by their keywords.
struct PairName {
    const char *a, *b;
    quarn::Pair pair;
};
const PairName pair_names[6] = {
    {"T", "P", quarn::Pair::tp}, {"T", "v", quarn::Pair::tv}, {"T", "x", quarn::Pair::tx},
    {"P", "x", quarn::Pair::px}, {"P", "h", quarn::Pair::ph}, {"P", "s", quarn::Pair::ps},
};
const char *const pair_list = "(T, P), (T, v), (T, x), (P, x), (P, h) or (P, s)";

quarn::State scalar_state(const quarn::Fluid &f, quarn::Pair pair, double a, double b,
                          const quarn::Options &o)
{
    switch (pair) {
    case quarn::Pair::tp: return quarn::state_tp(f, a, b, o);
    case quarn::Pair::tv: return quarn::state_tv(f, a, b, o);
    case quarn::Pair::tx: return quarn::state_tx(f, a, b, o);
    case quarn::Pair::px: return quarn::state_px(f, a, b, o);
    case quarn::Pair::ph: return quarn::state_ph(f, a, b, o);
    case quarn::Pair::ps: break;
    }
    return quarn::state_ps(f, a, b, o);
}

py::object fluid_state(const quarn::Fluid &f, const std::string &units, bool sound_speed,
                       const py::kwargs &kw)
{
    std::vector<std::string> keys;
    for (auto item : kw)
        keys.push_back(py::str(item.first));
    const PairName *pn = nullptr;
    if (keys.size() == 2)
        for (const PairName &p : pair_names)
            if ((keys[0] == p.a && keys[1] == p.b) || (keys[0] == p.b && keys[1] == p.a))
                pn = &p;
    if (!pn) {
        std::string got;
        for (const std::string &k : keys)
            got += (got.empty() ? "" : ", ") + k;
        throw py::type_error("state() takes one input pair " + std::string(pair_list) +
                             " as keywords, not (" + got + ")");
    }
    quarn::Options o = options_of(units, sound_speed);
    py::object a = kw[pn->a], b = kw[pn->b];
    if (is_scalar(a) && is_scalar(b))
        return state_dict(scalar_state(f, pn->pair, py::float_(a), py::float_(b), o),
                          sound_speed);

    py::sequence both = py::module_::import("numpy").attr("broadcast_arrays")(a, b);
    Array aa(both[0]), bb(both[1]);   // contiguous copies of the broadcast views
    std::vector<py::ssize_t> shape(aa.shape(), aa.shape() + aa.ndim());
    OutArrays out(shape, sound_speed);
    std::vector<std::size_t> bad;
    {
        py::gil_scoped_release free;
        quarn::states(f, pn->pair, aa.data(), bb.data(), (std::size_t)aa.size(), out.view, o,
                      &bad);
    }
    warn_out_of_range(bad, (std::size_t)aa.size());
    return out.dict();
}

py::object fluid_saturation(const quarn::Fluid &f, py::object T, py::object P,
                            const std::string &units, bool sound_speed)
{
    if (T.is_none() == P.is_none())
        throw py::type_error("saturation() takes exactly one of T= and P=");
    bool by_pressure = T.is_none();
    py::object in = by_pressure ? P : T;
    quarn::Options o = options_of(units, sound_speed);
    if (is_scalar(in)) {
        double v = py::float_(in);
        quarn::Saturation sat = by_pressure ? quarn::saturation_p(f, v, o)
                                            : quarn::saturation_t(f, v, o);
        return py::dict("liquid"_a = state_dict(sat.liquid, sound_speed),
                        "vapour"_a = state_dict(sat.vapour, sound_speed));
    }
    Array a(in);
    std::vector<py::ssize_t> shape(a.shape(), a.shape() + a.ndim());
    OutArrays liquid(shape, sound_speed), vapour(shape, sound_speed);
    std::vector<std::size_t> bad;
    {
        py::gil_scoped_release free;
        quarn::saturations(f, by_pressure, a.data(), (std::size_t)a.size(), liquid.view,
                           vapour.view, o, &bad);
    }
    warn_out_of_range(bad, (std::size_t)a.size());
    return py::dict("liquid"_a = liquid.dict(), "vapour"_a = vapour.dict());
}

py::list fluid_book(const quarn::Fluid &f, const std::string &length, const std::string &units)
{
    static const struct { const char *name; quarn::BookLength length; } lengths[3] = {
        {"short", quarn::BookLength::short_book},
        {"medium", quarn::BookLength::medium_book},
        {"long", quarn::BookLength::long_book},
    };
    std::string l;
    for (char c : length)
        l += (char)tolower((unsigned char)c);
    const quarn::BookLength *chosen = nullptr;
    for (const auto &e : lengths)
        if (l == e.name)
            chosen = &e.length;
    if (!chosen)
        throw py::value_error("book length must be \"short\", \"medium\" or \"long\", not \"" +
                              length + "\"");
    quarn::Units u = units_of(units);
    std::vector<quarn::BookTable> tables;
    {
        py::gil_scoped_release free;
        tables = quarn::book(f, *chosen, u);
    }
    py::list out;
    for (const quarn::BookTable &t : tables) {
        Array rows({(py::ssize_t)t.rows, (py::ssize_t)t.columns.size()});
        std::copy(t.values.begin(), t.values.end(), rows.mutable_data());
        out.append(py::dict("title"_a = t.title, "name"_a = t.slug, "columns"_a = t.columns,
                            "units"_a = t.units, "rows"_a = rows));
    }
    return out;
}

py::dict constants_dict(const quarn::Constants &c)
{
    return py::dict("Wm"_a = c.Wm, "Tz"_a = c.Tz, "Tb"_a = c.Tb, "Tc"_a = c.Tc, "Pc"_a = c.Pc,
                    "Zc"_a = c.Zc, "Cp"_a = c.Cp, "Dc"_a = c.Dc, "Kc"_a = c.Kc);
}

quarn::Fluid make(const std::string &name, double Wm, double Tz, double Tb, double Tc,
                  double Pc, double Zc, double Cp, double Dc, double Kc,
                  const std::string &units)
{
    quarn::Units u = units_of(units);
    quarn::Constants c = {Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc};
    py::gil_scoped_release free;
    return quarn::make_fluid(name, c, u);
}

std::string opt_path(const py::object &path)
{
    return path.is_none() ? std::string() : py::str(path).cast<std::string>();
}

const char *const units_doc =
    "Units: units=\"SI\" (the default) gives and takes SI base units: T in K, P in Pa, v in\n"
    "m3/kg, h in J/kg, s, cp and cv in J/(kg K), mu in Pa s, k in W/(m K), w in m/s.\n"
    "units=\"english\" gives the program's English units: degF, psia, ft3/lbm, Btu/lbm,\n"
    "Btu/(lbm F), lbm/(hr ft), Btu/(hr ft F), ft/s.\n";

// ---- the model against reference data ---------------------------------------------------

// One substance's report as arrays: per property a dict of arrays keyed by property name.
py::dict accuracy_dict(const AccuracyReport &r, quarn::Units u)
{
    static const char *const keys[REF_PROPERTIES] = {
        "Psat", "v_liquid", "v_vapour", "latent_heat", "cp_liquid", "mu_liquid", "k_liquid"};
    py::ssize_t n = (py::ssize_t)r.rows.size();
    Array T(n);
    py::array_t<int> line(n);
    for (py::ssize_t i = 0; i < n; i++) {
        T.mutable_data()[i] = accuracy_show_T(r.rows[i].T, u);
        line.mutable_data()[i] = r.rows[i].line;
    }
    py::dict model, reference, deviation, mean, largest, largest_T;
    for (int p = 0; p < REF_PROPERTIES; p++) {
        Array m(n), ref(n), dev(n);
        for (py::ssize_t i = 0; i < n; i++) {
            m.mutable_data()[i] = accuracy_show(r.rows[i].model[p], p, u);
            ref.mutable_data()[i] = accuracy_show(r.rows[i].ref[p], p, u);
            dev.mutable_data()[i] = r.rows[i].dev[p];
        }
        model[keys[p]] = m;
        reference[keys[p]] = ref;
        deviation[keys[p]] = dev;
        const AccuracySummary &s = r.summary[p];
        mean[keys[p]] = s.mean;
        largest[keys[p]] = s.largest;
        largest_T[keys[p]] = std::isnan(s.largest_T) ? NAN : accuracy_show_T(s.largest_T, u);
    }
    return py::dict("substance"_a = r.substance, "T"_a = T, "line"_a = line, "model"_a = model,
                    "reference"_a = reference, "deviation"_a = deviation, "mean"_a = mean,
                    "largest"_a = largest, "largest_T"_a = largest_T);
}

RefData reference_of(const py::object &reference)
{
    RefData data;
    std::string error;
    if (!refdata_load(opt_path(reference), &data, &error))
        throw py::value_error(error);
    return data;
}

py::dict fluid_accuracy(const quarn::Fluid &f, const py::object &reference,
                        const std::string &units)
{
    quarn::Units u = units_of(units);
    RefData data = reference_of(reference);
    AccuracyReport r;
    std::string error;
    bool ok;
    {
        py::gil_scoped_release free;
        ok = accuracy_compute(f, data, &r, &error);
    }
    if (!ok)
        throw py::value_error(error);
    return accuracy_dict(r, u);
}

py::dict all_accuracy(const py::object &reference, const py::object &path,
                      const std::string &units)
{
    quarn::Units u = units_of(units);
    RefData data = reference_of(reference);
    std::vector<AccuracyReport> reports;
    std::string error, db = opt_path(path);
    bool ok;
    {
        py::gil_scoped_release free;
        ok = accuracy_reports(data, {}, db, &reports, &error);
    }
    if (!ok)
        throw py::value_error(error);
    py::dict out;
    for (const AccuracyReport &r : reports)
        out[py::str(r.substance)] = accuracy_dict(r, u);
    return out;
}

const char *const accuracy_doc =
    "The result is a dict: substance; T, the reference temperatures (K, or degF); line, the\n"
    "line of each point in the file; model, reference and deviation, each a dict of arrays\n"
    "keyed Psat, v_liquid, v_vapour, latent_heat, cp_liquid, mu_liquid, k_liquid (the\n"
    "saturated liquid's Cp, viscosity and conductivity), the deviation being\n"
    "100 (model - reference) / reference in per cent, NaN where the file gives no value;\n"
    "and mean (of the absolute deviations), largest (the deviation of largest magnitude,\n"
    "signed) and largest_T (where it is), each a dict of floats by the same keys.\n"
    "Values in units=\"SI\" (K, Pa, m3/kg, J/kg, J/(kg K), Pa s, W/(m K)) or \"english\"\n"
    "(degF, psia, ft3/lbm, Btu/lbm, Btu/(lbm F), lbm/(hr ft), Btu/(hr ft F)).\n\n"
    "reference is a CSV file in the form of the bundled QUARNREF.CSV (columns substance,\n"
    "T_K, psat_Pa, v_liq_m3_per_kg, v_vap_m3_per_kg, h_liq_J_per_kg, h_vap_J_per_kg,\n"
    "cp_liq_J_per_kgK, mu_liq_Pa_s, k_liq_W_per_mK; SI units); None takes the bundled file.\n"
    "A bad file, or a point outside the model's saturation range, raises ValueError naming\n"
    "the file and line.";

}   // namespace

PYBIND11_MODULE(quarn, m)
{
    m.doc() = "Thermodynamic and transport properties of a pure substance from nine constants.\n\n"
              ">>> import quarn\n"
              ">>> water = quarn.load(\"WATER\")\n"
              ">>> water.state(T=373.15, P=101325.0)[\"h\"]        # J/kg\n"
              ">>> water.state(P=1e5, h=[1e6, 2e6, 3e6])[\"x\"]     # arrays broadcast\n"
              ">>> water.saturation(T=373.15)[\"vapour\"][\"v\"]    # m3/kg\n\n"
              "Errors: constants that fail a check of the model, and scalar inputs outside\n"
              "its range, raise ValueError with the program's message; array inputs give NaN\n"
              "at such points and a RuntimeWarning naming them.";

    py::register_exception_translator([](std::exception_ptr p) {
        try {
            if (p)
                std::rethrow_exception(p);
        } catch (const quarn::Error &e) {
            PyErr_SetString(PyExc_ValueError, e.what());
        }
    });

    py::class_<quarn::Fluid>(m, "Fluid",
                             "A substance fitted from its nine constants; immutable, and safe to\n"
                             "share between threads.")
        .def(py::init(&make), "name"_a, py::kw_only(), "Wm"_a, "Tz"_a, "Tb"_a, "Tc"_a, "Pc"_a,
             "Zc"_a, "Cp"_a, "Dc"_a, "Kc"_a, "units"_a = "SI",
             "Fits the model to the nine constants: molecular weight Wm (kg/kmol), reference\n"
             "temperature Tz, normal boiling point Tb, critical temperature Tc, pressure Pc and\n"
             "compressibility Zc, zero-pressure specific heat Cp, critical viscosity Dc and\n"
             "conductivity Kc. units=\"SI\": K, Pa, J/(kg K), Pa s, W/(m K);\n"
             "units=\"english\" (the units of QUARN.DAT): degF, psia, Btu/(lbm F), lbm/(hr ft),\n"
             "Btu/(hr ft F). A negative Dc or Kc is the dilute-gas value at 77 F (298.15 K).\n"
             "The name has 1 to 12 characters and is upper-cased.\n\n"
             "Raises ValueError with the program's message when the constants fail a check,\n"
             "such as \"critical pressure < 5 atmospheres\".")
        .def_property_readonly("name", [](const quarn::Fluid &f) { return quarn::name(f); },
                               "The substance's name, upper case.")
        .def(
            "constants",
            [](const quarn::Fluid &f, const std::string &units) {
                return constants_dict(quarn::constants(f, units_of(units)));
            },
            "units"_a = "SI",
            "The nine constants as a dict, in the units of Fluid(): Wm kg/kmol; Tz, Tb, Tc K\n"
            "(degF); Pc Pa (psia); Cp J/(kg K) (Btu/(lbm F)); Dc Pa s (lbm/(hr ft));\n"
            "Kc W/(m K) (Btu/(hr ft F)).")
        .def(
            "critical",
            [](const quarn::Fluid &f, const std::string &units, bool sound_speed) {
                return state_dict(quarn::critical(f, options_of(units, sound_speed)),
                                  sound_speed);
            },
            "units"_a = "SI", "sound_speed"_a = false,
            (std::string("The critical point as a state dict (x is NaN).\n\n") + units_doc)
                .c_str())
        .def(
            "limits",
            [](const quarn::Fluid &f, const std::string &units) {
                quarn::Limits l = quarn::limits(f, units_of(units));
                return py::dict("T_min"_a = l.T_min, "T_max"_a = l.T_max, "P_min"_a = l.P_min,
                                "P_max"_a = l.P_max);
            },
            "units"_a = "SI",
            "The model's range: T_min, T_max (K, or degF) and P_min, P_max (Pa, or psia).\n"
            "Temperatures run from Tc/3 (raised where the saturation curve needed it) to 5 Tc,\n"
            "pressures from the saturation pressure at T_min to 10 Pc.")
        .def("state", &fluid_state, py::kw_only(), "units"_a = "SI", "sound_speed"_a = false,
             (std::string(
                  "state(*, units=\"SI\", sound_speed=False, **pair)\n\n"
                  "One state per point from one input pair given as two keywords: (T, P),\n"
                  "(T, v), (T, x), (P, x), (P, h) or (P, s), e.g. state(P=1e5, h=2.5e6).\n"
                  "(T, x) and (P, x) are saturation temperature or pressure and quality.\n"
                  "Scalars give a dict of floats; array-likes are broadcast against each\n"
                  "other and give a dict of arrays of the broadcast shape, computed in C++\n"
                  "without the GIL.\n\n"
                  "Keys: T, P, v, h, s, x (quality, NaN outside the two-phase dome), cp, cv,\n"
                  "mu (viscosity), k (conductivity), and w (sound speed) with\n"
                  "sound_speed=True.\n\n") +
              units_doc +
              "\nA scalar input outside the model's range raises ValueError naming the\n"
              "limit; in an array call such points are NaN and a RuntimeWarning names them.")
                 .c_str())
        .def("saturation", &fluid_saturation, py::kw_only(), "T"_a = py::none(),
             "P"_a = py::none(), "units"_a = "SI", "sound_speed"_a = false,
             (std::string("The saturated liquid and vapour at saturation temperatures T or\n"
                          "pressures P (give exactly one; scalar or array): a dict with keys\n"
                          "\"liquid\" and \"vapour\", each a state dict as state() gives.\n\n") +
              units_doc)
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
        .def("__repr__",
             [](const quarn::Fluid &f) { return "quarn.Fluid('" + quarn::name(f) + "')"; });

    m.def(
        "load",
        [](const std::string &name, const py::object &path) {
            std::string p = opt_path(path);
            py::gil_scoped_release free;
            return quarn::load(name, p);
        },
        "name"_a, "path"_a = py::none(),
        "The substance of that name (case ignored) from a QUARN.DAT. Without a path the\n"
        "file is looked for as the program looks for it: the current directory, each\n"
        "directory of PATH, then the bundled data. Raises ValueError when the file or the\n"
        "substance is missing, or its constants fail a check.");
    m.def(
        "substances", [](const py::object &path) { return quarn::substances(opt_path(path)); },
        "path"_a = py::none(),
        "The names in a QUARN.DAT found as load() finds it.");

    m.def("accuracy", &all_accuracy, "reference"_a = py::none(), "path"_a = py::none(),
          "units"_a = "SI",
          (std::string("Fluid.accuracy() for every substance of the reference file, each loaded\n"
                       "from the QUARN.DAT at path (None: found as load() finds it): a dict of\n"
                       "such results keyed by substance name. A substance of the file that\n"
                       "the database lacks raises ValueError naming its line.\n\n") +
           accuracy_doc)
              .c_str());

    // ---- more bindings go here, one m.def (or .def on Fluid above) each ----
}
