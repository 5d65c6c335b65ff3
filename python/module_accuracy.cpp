// The Python module's accuracy: Fluid.accuracy and quarn.accuracy.
#include "python/module.h"

namespace quarn_py {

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

}   // namespace quarn_py
