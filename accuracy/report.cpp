// The model beside reference data: deviations at each reference point, their mean and
// largest per property, printed for one substance or as a table of all.
#include "accuracy/accuracy.h"
#include "model/model.h"
#include <cmath>
#include <cstdarg>
#include <cstdio>

const char *const ref_labels[REF_PROPERTIES] = {
    "Psat", "v liquid", "v vapour", "latent heat", "Cp liquid", "mu liquid", "k liquid"};

// Display units. English: the units of QUARN.DAT; SI: those of the reference files.
static const char *const si_units[REF_PROPERTIES] = {
    "Pa", "m3/kg", "m3/kg", "J/kg", "J/kg-K", "Pa-s", "W/m-K"};
static const char *const english_units[REF_PROPERTIES] = {
    "psia", "ft3/lbm", "ft3/lbm", "Btu/lbm", "Btu/lbm-F", "lbm/hr-ft", "Btu/hr-ft-F"};
// SI value of one English unit.
static const double english_in_si[REF_PROPERTIES] = {
    6894.757293168, 0.062427960576145, 0.062427960576145, 2326.0, 4186.8,
    4.1337887e-4, 1.7307347};

static double show_value(double si, int p, AccuracyUnits u)
{
    return u == ACC_ENGLISH ? si / english_in_si[p] : si;
}

static double show_temperature(double kelvin, AccuracyUnits u)
{
    return u == ACC_ENGLISH ? kelvin * 1.8 - 459.67 : kelvin;
}

static const char *temperature_unit(AccuracyUnits u) { return u == ACC_ENGLISH ? "F" : "K"; }

static double deviation(double model, double ref)
{
    return std::isnan(ref) ? NAN : 100.0 * (model - ref) / ref;
}

static void summarise(AccuracyReport *r)
{
    for (int p = 0; p < REF_PROPERTIES; p++) {
        AccuracySummary &s = r->summary[p];
        s = {0, NAN, NAN, NAN};
        double sum = 0;
        for (const AccuracyRow &row : r->rows) {
            double d = row.dev[p];
            if (std::isnan(d))
                continue;
            sum += fabs(d);
            if (s.count == 0 || fabs(d) > fabs(s.largest)) {
                s.largest = d;
                s.largest_T = row.T;
            }
            s.count++;
        }
        if (s.count)
            s.mean = sum / s.count;
    }
}

bool accuracy_compute(const AccuracyFluid &fluid, const RefData &data,
                      AccuracyReport *out, std::string *error)
{
    out->substance = fluid.name;
    out->rows.clear();
    double t_low, t_high;
    accuracy_fluid_range(fluid, &t_low, &t_high);
    for (const RefPoint &pt : data.points) {
        if (pt.substance != fluid.name)
            continue;
        // The model would move such a temperature to its limit and report a property
        // of another state; refuse the point instead of printing a wrong row.
        if (!(pt.T >= t_low && pt.T < t_high)) {
            char msg[256];
            snprintf(msg, sizeof msg,
                     "T_K = %g is outside the saturation range of %s in the model, %.6g to "
                     "%.6g K",
                     pt.T, fluid.name.c_str(), t_low, t_high);
            *error = data.file + ", line " + std::to_string(pt.line) + ": " + msg;
            out->rows.clear();
            return false;
        }
        AccuracyRow row;
        row.line = pt.line;
        row.T = pt.T;
        accuracy_fluid_saturation(fluid, pt.T, row.model);
        for (int p = 0; p < REF_PROPERTIES; p++) {
            row.ref[p] = pt.value[p];
            row.dev[p] = deviation(row.model[p], row.ref[p]);
        }
        out->rows.push_back(row);
    }
    if (out->rows.empty()) {
        *error = data.file + ": no reference points for " + fluid.name;
        return false;
    }
    summarise(out);
    return true;
}

static void appendf(std::string *s, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
static void appendf(std::string *s, const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    *s += buf;
}

// A value, or "-" in its width where the file gives none.
static void append_number(std::string *s, int width, int decimals, char conv, double v)
{
    char fmt[16];
    snprintf(fmt, sizeof fmt, "%%%d.%d%c", width, decimals, conv);
    if (std::isnan(v))
        appendf(s, "%*s", width, "-");
    else
        appendf(s, fmt, v);
}

std::string accuracy_text(const AccuracyReport &r, AccuracyUnits u)
{
    std::string s;
    const char *tu = temperature_unit(u);
    const char *const *units = u == ACC_ENGLISH ? english_units : si_units;
    appendf(&s, "%s: the model against reference data, %s units\n", r.substance.c_str(),
            u == ACC_ENGLISH ? "English" : "SI");
    appendf(&s, "deviation = 100 (model - reference) / reference, per cent\n\n");
    appendf(&s, "%10s  %-12s %-12s %12s %12s %9s\n", (std::string("T ") + tu).c_str(),
            "property", "unit", "model", "reference", "dev %");
    for (const AccuracyRow &row : r.rows) {
        for (int p = 0; p < REF_PROPERTIES; p++) {
            if (p == 0)
                appendf(&s, "%10.2f  ", show_temperature(row.T, u));
            else
                appendf(&s, "%10s  ", "");
            appendf(&s, "%-12s %-12s ", ref_labels[p], units[p]);
            append_number(&s, 12, 4, 'E', show_value(row.model[p], p, u));
            s += ' ';
            append_number(&s, 12, 4, 'E', show_value(row.ref[p], p, u));
            s += ' ';
            append_number(&s, 9, 2, 'f', row.dev[p]);
            s += '\n';
        }
        s += '\n';
    }
    appendf(&s, "%-12s %7s %14s %16s %8s\n", "property", "points", "mean |dev| %",
            "largest dev %", (std::string("at T ") + tu).c_str());
    for (int p = 0; p < REF_PROPERTIES; p++) {
        const AccuracySummary &m = r.summary[p];
        appendf(&s, "%-12s %7d ", ref_labels[p], m.count);
        append_number(&s, 14, 2, 'f', m.mean);
        s += ' ';
        append_number(&s, 16, 2, 'f', m.largest);
        s += ' ';
        append_number(&s, 8, 2, 'f', std::isnan(m.largest_T) ? NAN
                                                           : show_temperature(m.largest_T, u));
        s += '\n';
    }
    return s;
}

// One row per substance; each cell is "mean / largest" deviation in per cent, so the
// table reads the same in any unit system.
std::string accuracy_table(const std::vector<AccuracyReport> &reports)
{
    std::string s = "| substance | points |";
    for (int p = 0; p < REF_PROPERTIES; p++)
        appendf(&s, " %s |", ref_labels[p]);
    s += "\n|---|--:|";
    for (int p = 0; p < REF_PROPERTIES; p++)
        s += "--:|";
    s += '\n';
    for (const AccuracyReport &r : reports) {
        appendf(&s, "| %s | %d |", r.substance.c_str(), (int)r.rows.size());
        for (int p = 0; p < REF_PROPERTIES; p++) {
            const AccuracySummary &m = r.summary[p];
            if (m.count == 0)
                s += " - |";
            else
                appendf(&s, " %.1f / %+.1f |", m.mean, m.largest);
        }
        s += '\n';
    }
    return s;
}
