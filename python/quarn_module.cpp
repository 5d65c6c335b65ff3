// The compiled half of the Python package quarn (quarn/__init__.py is the other): a thin
// face of <quarn/quarn.h>. Arrays in, arrays out; every loop runs in C++ with the GIL
// released, a few thousand points at a time so that Ctrl-C is heard; the library's errors
// become quarn.Error and its subclasses with the library's (the program's) messages.
#include <quarn/quarn.h>
#include "accuracy/accuracy.h"
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

namespace {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The exception classes, made once at import: quarn.Error, and below it ValidationError and
// RangeError (also ValueError) and FileError (also OSError), as the library's are.
PyObject *exc_error, *exc_validation, *exc_range, *exc_file;

[[noreturn]] void raise(PyObject *type, const std::string &msg)
{
    PyErr_SetString(type, msg.c_str());
    throw py::error_already_set();
}

// ---- the fluid of a method call ------------------------------------------------------

// Every method reaches the fluid through this, never through pybind11's own cast: an
// instance made by Fluid.__new__ alone has no fluid, and the plain cast would hand over
// memory that was never constructed.
struct Self {
    const quarn::Fluid *fluid;
    const quarn::Fluid &operator*() const { return *fluid; }
};

}   // namespace

namespace pybind11::detail {
template <> struct type_caster<Self> {
    PYBIND11_TYPE_CASTER(Self, const_name("Fluid"));
    bool load(handle src, bool)
    {
        const type_info *ti = get_type_info(typeid(quarn::Fluid));
        if (!ti || !isinstance(src, reinterpret_borrow<object>((PyObject *)ti->type)))
            return false;
        auto *inst = reinterpret_cast<instance *>(src.ptr());
        value_and_holder vh = inst->get_value_and_holder(ti, false);
        if (!vh || !vh.holder_constructed())
            raise(exc_error, "Fluid is not initialised");
        value.fluid = vh.value_ptr<quarn::Fluid>();
        if (!*value.fluid)
            raise(exc_error, "Fluid is not initialised");
        return true;
    }
    static handle cast(const Self &, return_value_policy, handle) { return none().release(); }
};
}   // namespace pybind11::detail

namespace {

// ---- arguments --------------------------------------------------------------------------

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

std::string type_name(const py::handle &o)
{
    return py::str(py::type::handle_of(o).attr("__name__"));
}

// A number, or an array-like of numbers, as an array of numbers. A string, bytes, bool or
// None (or an array of them) is refused: numpy would read "300" as 300, True as 1 K and None
// as NaN, a range error that hides a caller's missing value.
py::array numbers(const char *key, const py::handle &o)
{
    auto refuse = [&](const std::string &what) {
        throw py::type_error(std::string(key) + " must be a number or an array of numbers, not " +
                             what);
    };
    py::module_ np = py::module_::import("numpy");
    py::object np_bool = np.attr("bool_");
    auto check_items = [&](const py::array &items) {
        for (py::handle item : items.attr("flat"))
            if (item.is_none() || PyBool_Check(item.ptr()) || py::isinstance(item, np_bool) ||
                py::isinstance<py::str>(item) || py::isinstance<py::bytes>(item))
                refuse(type_name(item));
    };
    py::array a = np.attr("asarray")(o);
    char kind = a.dtype().kind();
    if (kind == 'O') {
        check_items(a);
        return a.attr("astype")("float64");
    }
    // A list that mixes bools with numbers comes out as numbers: look at its items.
    if ((kind == 'f' || kind == 'i' || kind == 'u') && !py::isinstance<py::array>(o) &&
        a.ndim() > 0)
        check_items(np.attr("asarray")(o, "dtype"_a = "object"));
    if (kind != 'f' && kind != 'i' && kind != 'u') {
        if (a.ndim() == 0)
            refuse(type_name(o));
        refuse("an array of " + std::string(py::str(a.dtype())));
    }
    return a;
}

double number(const char *key, const py::handle &o)
{
    py::array a = numbers(key, o);
    if (a.ndim() != 0)
        throw py::type_error(std::string(key) + " must be a number");
    return py::float_(a);
}

// A file path: str, bytes or os.PathLike, as the bytes the file system sees. Empty for
// None. An embedded NUL is refused as open() refuses it, instead of cutting the path there.
std::string path_of(const py::object &path)
{
    if (path.is_none())
        return std::string();
    py::module_ os = py::module_::import("os");
    py::bytes raw = os.attr("fsencode")(os.attr("fsdecode")(path));
    std::string p = raw;
    if (p.find('\0') != std::string::npos)
        throw py::value_error("embedded null character in path");
    return p;
}

// A substance name as given: control characters are refused before the library sees it.
const std::string &checked_name(const std::string &name)
{
    for (char c : name)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            raise(exc_validation, "a substance name holds no control characters: " +
                                      std::string(py::repr(py::str(name))));
    return name;
}

// A method or reference-state name; None is the library's default ("").
std::string choice_of(const char *what, const py::object &name)
{
    if (name.is_none())
        return std::string();
    if (!py::isinstance<py::str>(name))
        throw py::type_error(std::string(what) + " must be a str, not " + type_name(name));
    return name.cast<std::string>();
}

// ---- results ------------------------------------------------------------------------------

// The properties of a state, in the order of a result dict.
enum Prop {
    P_T, P_P, P_V, P_H, P_S, P_X, P_CP, P_CV, P_MU, P_K, P_W, P_PHASE, P_Z, P_RHO, P_U,
    P_KAPPA, P_ALPHA, P_JT, P_SIGMA, PROPS
};
const char *const prop_names[PROPS] = {"T",  "P", "v", "h",     "s", "x",   "cp", "cv",
                                       "mu", "k", "w", "phase", "z", "rho", "u",
                                       "isothermal_compressibility", "isobaric_expansion",
                                       "joule_thomson", "surface_tension"};
const unsigned prop_bits[PROPS] = {
    quarn::OUT_T,  quarn::OUT_P,  quarn::OUT_V, quarn::OUT_H,     quarn::OUT_S,
    quarn::OUT_X,  quarn::OUT_CP, quarn::OUT_CV, quarn::OUT_MU,   quarn::OUT_K,
    quarn::OUT_W,  quarn::OUT_PHASE, quarn::OUT_Z, quarn::OUT_RHO, quarn::OUT_U,
    quarn::OUT_KAPPA, quarn::OUT_ALPHA, quarn::OUT_JT, quarn::OUT_SIGMA};
// A phase by its code in Columns::phase; -1 (a point out of range) is the last, "".
const char *const phase_names[4] = {"two-phase", "liquid", "vapour", ""};

double *&slot(quarn::Columns &c, int p)
{
    double **const slots[PROPS] = {&c.T,  &c.P, &c.v, &c.h,    &c.s, &c.x,   &c.cp, &c.cv,
                                   &c.mu, &c.k, &c.w, nullptr, &c.z, &c.rho, &c.u,
                                   &c.isothermal_compressibility, &c.isobaric_expansion,
                                   &c.joule_thomson, &c.surface_tension};
    return *slots[p];
}

// The properties a call gives: every one but w (the slowest) by default, w with
// sound_speed=True; or those named by outputs=, which are all the library computes.
struct Wanted {
    std::vector<int> props;
    bool sound_speed = false;
};

Wanted wanted_of(const py::object &outputs, bool sound_speed)
{
    Wanted w;
    if (outputs.is_none()) {
        for (int p = 0; p < PROPS; p++)
            if (p != P_W || sound_speed)
                w.props.push_back(p);
        w.sound_speed = sound_speed;
        return w;
    }
    py::list names;
    if (py::isinstance<py::str>(outputs))
        names.append(outputs);
    else
        names = py::list(outputs);
    for (py::handle n : names) {
        if (!py::isinstance<py::str>(n))
            throw py::type_error("outputs are property names, not " + type_name(n));
        std::string name = n.cast<std::string>();
        int p = 0;
        while (p < PROPS && name != prop_names[p])
            p++;
        if (p == PROPS) {
            std::string all;
            for (const char *q : prop_names)
                all += (all.empty() ? "" : ", ") + std::string(q);
            throw py::value_error("no output \"" + name + "\": the outputs are " + all);
        }
        if (std::find(w.props.begin(), w.props.end(), p) == w.props.end())
            w.props.push_back(p);
    }
    w.sound_speed = std::find(w.props.begin(), w.props.end(), (int)P_W) != w.props.end();
    return w;
}

quarn::Options options_of(const std::string &units, const Wanted &w)
{
    quarn::Options o;
    o.units = units_of(units);
    o.sound_speed = w.sound_speed;
    o.outputs = 0;
    for (int p : w.props)
        o.outputs |= prop_bits[p];
    return o;
}

py::dict state_dict(const quarn::State &st, const Wanted &w)
{
    const double vals[PROPS] = {st.T,  st.P, st.v, st.h, st.s, st.x,   st.cp, st.cv,
                                st.mu, st.k, st.w, 0,    st.z, st.rho, st.u,
                                st.isothermal_compressibility, st.isobaric_expansion,
                                st.joule_thomson, st.surface_tension};
    py::dict d;
    for (int p : w.props)
        if (p == P_PHASE)
            d[prop_names[p]] = phase_names[(int)st.phase];
        else
            d[prop_names[p]] = vals[p];
    return d;
}

// The output columns of an array call, one array per wanted property, and the library's
// view of them; a column not wanted stays null and is not computed.
struct OutArrays {
    std::vector<py::array> col;   // by Prop
    quarn::Columns view;

    OutArrays(const std::vector<py::ssize_t> &shape, const Wanted &w) : col(PROPS)
    {
        for (int p : w.props) {
            if (p == P_PHASE) {
                py::array_t<int> a(shape);
                view.phase = a.mutable_data();
                col[p] = a;
            } else {
                Array a(shape);
                slot(view, p) = a.mutable_data();
                col[p] = a;
            }
        }
    }
    // The view from point k on.
    quarn::Columns at(std::size_t k) const
    {
        quarn::Columns c = view;
        for (int p = 0; p < PROPS; p++)
            if (p != P_PHASE && slot(c, p))
                slot(c, p) += k;
        if (c.phase)
            c.phase += k;
        return c;
    }
    py::object value(int p, bool scalar) const
    {
        if (p == P_PHASE) {
            if (scalar)
                return py::str(phase_names[col[p].attr("item")().cast<int>() & 3]);
            py::array names = py::module_::import("numpy").attr("array")(
                py::make_tuple(phase_names[0], phase_names[1], phase_names[2], phase_names[3]));
            return names[col[p]];
        }
        if (scalar)
            return col[p].attr("item")();
        return col[p];
    }
    py::dict dict(const Wanted &w, bool scalar) const
    {
        py::dict d;
        for (int p : w.props)
            d[prop_names[p]] = value(p, scalar);
        return d;
    }
};

// Array calls run a chunk at a time without the GIL; between chunks a pending signal is
// handled, so Ctrl-C stops a long call with KeyboardInterrupt instead of waiting for it.
const std::size_t CHUNK = 4096;

template <class Run> std::vector<std::size_t> chunked(std::size_t n, Run &&run)
{
    std::vector<std::size_t> bad, part;
    for (std::size_t i = 0; i < n; i += CHUNK) {
        std::size_t m = std::min(CHUNK, n - i);
        part.clear();
        {
            py::gil_scoped_release free;
            run(i, m, &part);
        }
        for (std::size_t k : part)
            bad.push_back(i + k);
        if (PyErr_CheckSignals() != 0)
            throw py::error_already_set();
    }
    return bad;
}

// NaN points of an array call are not an error, but they are said. Under -W error the
// warning is an exception, and it is raised as one.
void warn_out_of_range(const std::vector<std::size_t> &bad, std::size_t n)
{
    if (bad.empty())
        return;
    std::string msg = std::to_string(bad.size()) + " of " + std::to_string(n) +
                      " points outside the model's range (or where T and h give two states) give NaN"
                      " (flat index";
    msg += bad.size() > 1 ? "es " : " ";
    for (size_t i = 0; i < bad.size() && i < 10; i++)
        msg += (i ? ", " : "") + std::to_string(bad[i]);
    msg += bad.size() > 10 ? ", ...)" : ")";
    if (PyErr_WarnEx(PyExc_RuntimeWarning, msg.c_str(), 1) < 0)
        throw py::error_already_set();
}

// ---- states -------------------------------------------------------------------------------

// The input pairs of state(), by their keywords.
struct PairName {
    const char *a, *b;
    quarn::Pair pair;
};
const PairName pair_names[11] = {
    {"T", "P", quarn::Pair::tp},     {"T", "v", quarn::Pair::tv},
    {"T", "x", quarn::Pair::tx},     {"P", "x", quarn::Pair::px},
    {"P", "h", quarn::Pair::ph},     {"P", "s", quarn::Pair::ps},
    {"h", "s", quarn::Pair::hs},     {"T", "h", quarn::Pair::th},
    {"T", "s", quarn::Pair::ts},     {"T", "rho", quarn::Pair::trho},
    {"P", "rho", quarn::Pair::prho},
};
const char *const pair_list = "(T, P), (T, v), (T, x), (P, x), (P, h), (P, s), (h, s), (T, h), "
                              "(T, s), (T, rho) or (P, rho)";

quarn::State scalar_state(const quarn::Fluid &f, quarn::Pair pair, double a, double b,
                          const quarn::Options &o)
{
    switch (pair) {
    case quarn::Pair::tp: return quarn::state_tp(f, a, b, o);
    case quarn::Pair::tv: return quarn::state_tv(f, a, b, o);
    case quarn::Pair::tx: return quarn::state_tx(f, a, b, o);
    case quarn::Pair::px: return quarn::state_px(f, a, b, o);
    case quarn::Pair::ph: return quarn::state_ph(f, a, b, o);
    case quarn::Pair::ps: return quarn::state_ps(f, a, b, o);
    case quarn::Pair::th: return quarn::state_th(f, a, b, o);
    case quarn::Pair::ts: return quarn::state_ts(f, a, b, o);
    case quarn::Pair::trho: return quarn::state_trho(f, a, b, o);
    case quarn::Pair::prho: return quarn::state_prho(f, a, b, o);
    case quarn::Pair::hs: break;
    }
    return quarn::state_hs(f, a, b, o);
}

std::vector<py::ssize_t> shape_of(const py::array &a)
{
    return std::vector<py::ssize_t>(a.shape(), a.shape() + a.ndim());
}

py::object fluid_state(Self self, const std::string &units, bool sound_speed,
                       const py::object &outputs, const py::kwargs &kw)
{
    const quarn::Fluid &f = *self;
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
    Wanted w = wanted_of(outputs, sound_speed);
    quarn::Options o = options_of(units, w);
    py::array a = numbers(pn->a, kw[pn->a]), b = numbers(pn->b, kw[pn->b]);
    bool scalar = a.ndim() == 0 && b.ndim() == 0;

    py::sequence both = py::module_::import("numpy").attr("broadcast_arrays")(a, b);
    Array aa(both[0]), bb(both[1]);   // contiguous copies of the broadcast views
    std::size_t n = (std::size_t)aa.size();
    OutArrays out(shape_of(aa), w);
    const double *ap = aa.data(), *bp = bb.data();
    std::vector<std::size_t> bad =
        chunked(n, [&](std::size_t i, std::size_t m, std::vector<std::size_t> *part) {
            quarn::states(f, pn->pair, ap + i, bp + i, m, out.at(i), o, part);
        });
    if (scalar && !bad.empty()) {   // the scalar form says why
        scalar_state(f, pn->pair, *ap, *bp, o);
        raise(exc_range, "the state lies outside the model's range");
    }
    if (!scalar)
        warn_out_of_range(bad, n);
    return out.dict(w, scalar);
}

py::object fluid_saturation(Self self, const py::object &T, const py::object &P,
                            const std::string &units, bool sound_speed,
                            const py::object &outputs)
{
    const quarn::Fluid &f = *self;
    if (T.is_none() == P.is_none())
        throw py::type_error("saturation() takes exactly one of T= and P=");
    bool by_pressure = T.is_none();
    Wanted w = wanted_of(outputs, sound_speed);
    quarn::Options o = options_of(units, w);
    Array a(numbers(by_pressure ? "P" : "T", by_pressure ? P : T));
    bool scalar = a.ndim() == 0;
    std::size_t n = (std::size_t)a.size();
    OutArrays liquid(shape_of(a), w), vapour(shape_of(a), w);
    const double *ap = a.data();
    std::vector<std::size_t> bad =
        chunked(n, [&](std::size_t i, std::size_t m, std::vector<std::size_t> *part) {
            quarn::saturations(f, by_pressure, ap + i, m, liquid.at(i), vapour.at(i), o, part);
        });
    if (scalar && !bad.empty()) {
        (void)(by_pressure ? quarn::saturation_p(f, *ap, o) : quarn::saturation_t(f, *ap, o));
        raise(exc_range, "the saturation state lies outside the model's range");
    }
    if (!scalar)
        warn_out_of_range(bad, n);
    return py::dict("liquid"_a = liquid.dict(w, scalar), "vapour"_a = vapour.dict(w, scalar));
}

py::list fluid_book(Self self, const std::string &length, const std::string &units)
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
        tables = quarn::book(*self, *chosen, u);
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

// ---- building a fluid ---------------------------------------------------------------------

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
    if (!refdata_load(path_of(reference), &data, &error))
        raise(exc_file, error);
    return data;
}

py::dict fluid_accuracy(Self self, const py::object &reference, const std::string &units)
{
    quarn::Units u = units_of(units);
    RefData data = reference_of(reference);
    AccuracyReport r;
    std::string error;
    bool ok;
    {
        py::gil_scoped_release free;
        ok = accuracy_compute(*self, data, &r, &error);
    }
    if (!ok)
        raise(exc_range, error);
    return accuracy_dict(r, u);
}

py::dict all_accuracy(const py::object &reference, const py::object &path,
                      const std::string &units, const py::object &method)
{
    quarn::Units u = units_of(units);
    RefData data = reference_of(reference);
    std::vector<AccuracyReport> reports;
    std::string error, db = path_of(path), m = choice_of("method", method);
    bool ok;
    {
        py::gil_scoped_release free;
        ok = accuracy_reports(data, {}, db, &reports, &error, m);
    }
    if (!ok)
        raise(exc_file, error);
    py::dict out;
    for (const AccuracyReport &r : reports)
        out[py::str(r.substance)] = accuracy_dict(r, u);
    return out;
}

// ---- docstrings ---------------------------------------------------------------------------

const char *const units_doc =
    "Units: units=\"SI\" (the default) gives and takes SI base units: T in K, P in Pa, v in\n"
    "m3/kg, rho in kg/m3, h and u in J/kg, s, cp and cv in J/(kg K), mu in Pa s, k in\n"
    "W/(m K), w in m/s; isothermal_compressibility in 1/Pa, isobaric_expansion in 1/K,\n"
    "joule_thomson in K/Pa, surface_tension in N/m. units=\"english\" gives the program's\n"
    "English units: degF, psia, ft3/lbm, lbm/ft3, Btu/lbm, Btu/(lbm F), lbm/(hr ft),\n"
    "Btu/(hr ft F), ft/s; 1/psia, 1/F, F/psia, lbf/ft.\n";

const char *const keys_doc =
    "Keys: T, P, v, h, s, x (quality, NaN outside the two-phase dome), cp, cv, mu\n"
    "(viscosity), k (conductivity), phase (\"liquid\", \"vapour\" or \"two-phase\"; \"\" at a\n"
    "point out of range), z (compressibility P v / (R T)), rho (density 1/v, kg/m3 or\n"
    "lbm/ft3), u (internal energy h - P v), isothermal_compressibility (-(1/v) (dv/dP)_T),\n"
    "isobaric_expansion ((1/v) (dv/dT)_P), joule_thomson ((dT/dP)_h), surface_tension,\n"
    "and w (sound speed) with sound_speed=True.\n"
    "outputs=(\"T\", \"x\") gives only the keys named, and the library computes only what\n"
    "they need (name \"w\" for the sound speed): a (T, P) call for T, v, h, s costs about\n"
    "half a full one.\n\n"
    "In the dome, cp, cv, mu and k are the quality-weighted mix of the saturated liquid's\n"
    "and vapour's values, and w is the sound speed of that homogeneous mix (Wood's\n"
    "relation): not properties of a two-phase mixture in any stricter sense.\n\n"
    "The compressibility, expansion and Joule-Thomson coefficient come from the equation of\n"
    "state's derivatives (the last with cp = cv + T (dP/dT)_v^2 / -(dP/dv)_T). Inside the\n"
    "dome (0 < x < 1) the first two are NaN (an isotherm is an isobar there) and\n"
    "joule_thomson is dT/dP along the saturation curve, where a throttled wet state stays;\n"
    "at x = 0 and 1 all three are the saturated phase's own. surface_tension is that of\n"
    "the liquid against its vapour at T, for saturated and wet states only (NaN for every\n"
    "other): the corresponding-states estimate of Brock and Bird (1955) with Miller's\n"
    "constant (1963) from Tb, Tc and Pc, within about 10 % for normal liquids, but some 50 %\n"
    "high for water at 20 C and 60 to 100 % high for the alcohols.\n";

const char *const precision_doc =
    "Precision: with the program's own method (\"QUARN\"), inputs are held as the program\n"
    "holds what is typed on its screens, in 4-byte reals (about seven digits) of its display\n"
    "units, and the model computes in 4-byte reals: T=300 comes back as 300.00001, and two\n"
    "inputs closer than about 1e-7 relative give the same state. A finite difference needs a\n"
    "step well above that (1e-3 relative or more; a cp from h at a 1e-4 K step is 38 % off).\n"
    "The \"PR-RACKETT\" method takes and computes in double: states are smooth to about\n"
    "1e-12 relative, and a step of 1e-6 relative is right to six digits.\n"
    "The tabular methods (\"QUARN+TABLES\", \"PR-RACKETT+TABLES\") take and compute in\n"
    "double over cubic patches of their base's states, which meet with equal slopes: within\n"
    "1e-5 of the base, and a difference over a step of 1e-6 relative follows their slopes.\n";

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
    "reference is a CSV file (a str, bytes or os.PathLike path) in the form of the bundled\n"
    "QUARNREF.CSV (columns substance, T_K, psat_Pa, v_liq_m3_per_kg, v_vap_m3_per_kg,\n"
    "h_liq_J_per_kg, h_vap_J_per_kg, cp_liq_J_per_kgK, mu_liq_Pa_s, k_liq_W_per_mK; SI\n"
    "units); None takes the bundled file. A bad file raises FileError naming the file and\n"
    "line; a point outside the model's saturation range, RangeError.";

std::string state_doc()
{
    return std::string(
               "state(*, units=\"SI\", sound_speed=False, outputs=None, **pair)\n\n"
               "One state per point from one input pair given as two keywords: (T, P),\n"
               "(T, v), (T, x), (P, x), (P, h), (P, s), (h, s), (T, h), (T, s), (T, rho) or\n"
               "(P, rho), e.g. state(P=1e5, h=2.5e6) or state(T=300, rho=2.0).\n"
               "(T, x) and (P, x) are saturation temperature or pressure and quality; (h, s)\n"
               "is found on the isentrope between the lowest and highest pressure. Where h(T)\n"
               "at fixed pressure is not monotonic (hydrogen near its lowest temperature), a\n"
               "(P, h) or (h, s) state may be the other one of the same h.\n"
               "(T, rho) is (T, v) with v = 1/rho. (P, rho) finds T along the isobar. (T, h) and\n"
               "(T, s) search the isotherm from the lowest to the highest pressure, its dome by\n"
               "the lever rule. s falls as P rises, but h need not: a compressed liquid may\n"
               "have the h of a wet state of small quality at the same T, and above Tc a gas\n"
               "below its inversion pressure that of a denser state. Where two states share T\n"
               "and h, the call raises RangeError naming both pressures instead of returning\n"
               "either: give P then.\n"
               "Scalars give a dict of floats; array-likes of numbers are broadcast against\n"
               "each other and give a dict of arrays of the broadcast shape, computed in C++\n"
               "without the GIL (Ctrl-C stops a long call). A string or bool input is a\n"
               "TypeError.\n\n") +
           keys_doc + "\n" + units_doc + "\n" + precision_doc +
           "\nA scalar input outside the model's range raises RangeError (a ValueError)\n"
           "naming the limit (or the two states of a (T, h)); in an array call such points\n"
           "are NaN and a RuntimeWarning names them.";
}

}   // namespace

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
            "Fluid(name, *, Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc, units=\"SI\", method=None,\n"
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
            "quarn.methods() (case ignored); None is the design method \"PR-RACKETT\",\n"
            "the library's default; \"QUARN\" gives the program's own figures to the digit\n"
            "(the program itself keeps that as its default).\n"
            "reference is the reference state of h and s, one of quarn.references():\n"
            "\"QUARN\" (None; the program's: u = 0, s = 0 for the saturated liquid at Tz),\n"
            "\"IIR\" (h = 200 kJ/kg, s = 1 kJ/(kg K) for the saturated liquid at 0 C),\n"
            "\"ASHRAE\" (h = s = 0 for the saturated liquid at -40 C) or \"NBP\" (h = s = 0\n"
            "for the saturated liquid at the normal boiling point); one whose point lies\n"
            "outside the fluid's saturation range raises ValidationError. formula is the\n"
            "molecular formula (\"C2H6O\"): PR-RACKETT shapes its ideal-gas heat capacity\n"
            "after that molecule and without one estimates it from Wm and Cp; a formula\n"
            "that names no molecule raises ValidationError.\n\n"
            "The model holds the constants as 4-byte reals in the English units, as QUARN.DAT\n"
            "does: constants() gives them back so rounded.\n\n"
            "Raises ValidationError with the program's message when the constants fail a\n"
            "check, such as \"critical pressure < 5 atmospheres\"; TypeError when a constant\n"
            "is missing or not a number.");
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
            "file for PR-RACKETT), or an empty string.")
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
              units_doc + "\n" + precision_doc)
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
    m.def("accuracy", &all_accuracy, "reference"_a = py::none(), "path"_a = py::none(),
          "units"_a = "SI", "method"_a = py::none());
    m.attr("_state_doc") = state_doc();
    m.attr("_accuracy_doc") = accuracy_doc;
}
