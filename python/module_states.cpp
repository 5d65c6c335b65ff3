// The Python module's states: Fluid.state, Fluid.saturation and Fluid.book.
#include "python/module.h"

namespace quarn_py {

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

}   // namespace quarn_py
