// The Python module's results: the outputs asked for, state dicts, and arrays filled
// in chunks with the GIL released.
#include "python/module.h"

namespace quarn_py {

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

}   // namespace quarn_py
