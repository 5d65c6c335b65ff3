// What the Python module's source files share: the face of the library's errors, the
// fluid a method is called on, the arguments' and results' conversions, the docstrings.
#pragma once
#include <quarn/quarn.h>
#include "accuracy/accuracy.h"
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace py = pybind11;
using namespace py::literals;

namespace quarn_py {

using Array = py::array_t<double, py::array::c_style | py::array::forcecast>;

// The exception classes, made once at import: quarn.Error, and below it ValidationError and
// RangeError (also ValueError) and FileError (also OSError), as the library's are.
extern PyObject *exc_error, *exc_validation, *exc_range, *exc_file;

[[noreturn]] void raise(PyObject *type, const std::string &msg);

// ---- the fluid of a method call

// Every method reaches the fluid through this, never through pybind11's own cast: an
// instance made by Fluid.__new__ alone has no fluid, and the plain cast would hand over
// memory that was never constructed.
struct Self {
    const quarn::Fluid *fluid;
    const quarn::Fluid &operator*() const { return *fluid; }
};

}   // namespace quarn_py


namespace pybind11::detail {
template <> struct type_caster<quarn_py::Self> {
    PYBIND11_TYPE_CASTER(quarn_py::Self, const_name("Fluid"));
    bool load(handle src, bool)
    {
        const type_info *ti = get_type_info(typeid(quarn::Fluid));
        if (!ti || !isinstance(src, reinterpret_borrow<object>((PyObject *)ti->type)))
            return false;
        auto *inst = reinterpret_cast<instance *>(src.ptr());
        value_and_holder vh = inst->get_value_and_holder(ti, false);
        if (!vh || !vh.holder_constructed())
            quarn_py::raise(quarn_py::exc_error, "Fluid is not initialised");
        value.fluid = vh.value_ptr<quarn::Fluid>();
        if (!*value.fluid)
            quarn_py::raise(quarn_py::exc_error, "Fluid is not initialised");
        return true;
    }
    static handle cast(const quarn_py::Self &, return_value_policy, handle) { return none().release(); }
};
}   // namespace pybind11::detail

namespace quarn_py {

// ---- arguments

quarn::Units units_of(const std::string &units);

std::string type_name(const py::handle &o);

py::array numbers(const char *key, const py::handle &o);

double number(const char *key, const py::handle &o);

std::string path_of(const py::object &path);

const std::string &checked_name(const std::string &name);

std::string choice_of(const char *what, const py::object &name);

// ---- results

// The properties of a state, in the order of a result dict.
enum Prop {
    P_T, P_P, P_V, P_H, P_S, P_X, P_CP, P_CV, P_MU, P_K, P_W, P_PHASE, P_Z, P_RHO, P_U,
    P_KAPPA, P_ALPHA, P_JT, P_SIGMA, PROPS
};

extern const char *const prop_names[PROPS];

extern const char *const phase_names[4];

double *&slot(quarn::Columns &c, int p);

// The properties a call gives: every one but w (the slowest) by default, w with
// sound_speed=True; or those named by outputs=, which are all the library computes.
struct Wanted {
    std::vector<int> props;
    bool sound_speed = false;
};

Wanted wanted_of(const py::object &outputs, bool sound_speed);

quarn::Options options_of(const std::string &units, const Wanted &w);

py::dict state_dict(const quarn::State &st, const Wanted &w);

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
inline const std::size_t CHUNK = 4096;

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

void warn_out_of_range(const std::vector<std::size_t> &bad, std::size_t n);

// ---- states

py::object fluid_state(Self self, const std::string &units, bool sound_speed,
                const py::object &outputs, const py::kwargs &kw);

py::object fluid_saturation(Self self, const py::object &T, const py::object &P,
                     const std::string &units, bool sound_speed,
                     const py::object &outputs);

py::list fluid_book(Self self, const std::string &length, const std::string &units);

// ---- building a fluid

py::dict constants_dict(const quarn::Constants &c);

quarn::Fluid make(const std::string &name, const py::object &Wm, const py::object &Tz,
           const py::object &Tb, const py::object &Tc, const py::object &Pc,
           const py::object &Zc, const py::object &Cp, const py::object &Dc,
           const py::object &Kc, const std::string &units, const py::object &method,
           const py::object &reference, const py::object &formula);

py::tuple fluid_reduce(Self self);

py::tuple fluid_key(const quarn::Fluid &f);

py::dict info_dict(const quarn::Info &i);

// ---- the model against reference data

py::dict fluid_accuracy(Self self, const py::object &reference, const std::string &units);

py::dict all_accuracy(const py::object &reference, const py::object &path,
               const std::string &units, const py::object &method);

// ---- docstrings

extern const char *const units_doc;

extern const char *const precision_doc;

std::string named(std::string text);

extern const char *const accuracy_doc;

std::string state_doc();

}   // namespace quarn_py
