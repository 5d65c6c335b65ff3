// The model beside reference data: deviations at each reference point, their mean and
// largest per property, printed for one substance or as a table of all.
#include "accuracy/accuracy.h"
#include "ui/file.h"
#include <algorithm>
#include <cctype>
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

double accuracy_show(double si, int p, quarn::Units u)
{
    return u == quarn::Units::english ? si / english_in_si[p] : si;
}

double accuracy_show_T(double kelvin, quarn::Units u)
{
    return u == quarn::Units::english ? kelvin * 1.8 - 459.67 : kelvin;
}

static const char *temperature_unit(quarn::Units u) { return u == quarn::Units::english ? "F" : "K"; }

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

static std::string where(const RefData &data, const RefPoint &pt)
{
    return data.file + ", line " + std::to_string(pt.line) + ": ";
}

bool accuracy_compute(const quarn::Fluid &fluid, const RefData &data, AccuracyReport *out,
                      std::string *error)
{
    out->substance = quarn::name(fluid);
    out->method = quarn::method(fluid);
    out->rows.clear();
    double t_low = quarn::limits(fluid).T_min, t_high = quarn::critical(fluid).T;
    char range[256];
    snprintf(range, sizeof range, " is outside the saturation range of %s in the model, "
             "%.6g to %.6g K", out->substance.c_str(), t_low, t_high);
    for (const RefPoint &pt : data.points) {
        if (pt.substance != out->substance)
            continue;
        // The program would move such a temperature to its limit and show the properties
        // of another state; refuse the point instead of printing a wrong row.
        char t[64];
        snprintf(t, sizeof t, "T_K = %g", pt.T);
        quarn::Saturation sat;
        bool inside = pt.T >= t_low && pt.T < t_high;
        try {
            if (inside)
                sat = quarn::saturation_t(fluid, pt.T);
        } catch (const quarn::RangeError &) {
            inside = false;
        }
        if (!inside) {
            *error = where(data, pt) + t + range;
            out->rows.clear();
            return false;
        }
        AccuracyRow row;
        row.line = pt.line;
        row.T = pt.T;
        row.model[REF_PSAT] = sat.liquid.P;
        row.model[REF_VLIQ] = sat.liquid.v;
        row.model[REF_VVAP] = sat.vapour.v;
        row.model[REF_LATENT] = sat.vapour.h - sat.liquid.h;
        row.model[REF_CPLIQ] = sat.liquid.cp;
        row.model[REF_MULIQ] = sat.liquid.mu;
        row.model[REF_KLIQ] = sat.liquid.k;
        for (int p = 0; p < REF_PROPERTIES; p++) {
            row.ref[p] = pt.value[p];
            row.dev[p] = deviation(row.model[p], row.ref[p]);
        }
        out->rows.push_back(row);
    }
    if (out->rows.empty()) {
        *error = data.file + ": no reference points for " + out->substance;
        return false;
    }
    summarise(out);
    return true;
}

static std::string upper(std::string s)
{
    for (char &c : s)
        c = (char)toupper((unsigned char)c);
    return s;
}

// quarn-accuracy is a tool of the program's: its QUARN.DAT is looked for where the
// program looks, which the library alone never does.
std::string accuracy_database(const std::string &database, bool along_path)
{
    std::string path = database;
    if (path.empty() && along_path)
        if (const char *found = findfile("QUARN.DAT"))
            path = found;
    return path;
}

bool accuracy_reports(const RefData &data, const std::vector<std::string> &names,
                      const std::string &database, std::vector<AccuracyReport> *out,
                      std::string *error, const std::string &method, bool along_path)
{
    out->clear();
    bool all = names.empty();
    std::vector<std::string> wanted = all ? refdata_substances(data) : names;
    std::string db = database.empty() ? "QUARN.DAT" : database;
    std::string path = accuracy_database(database, along_path);
    try {
        std::vector<std::string> known = quarn::substances(path);
        for (const std::string &given : wanted) {
            std::string name = upper(given);
            if (name.empty()) {
                *error = "an empty substance name";
                out->clear();
                return false;
            }
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                // A name the file brought in is a fault of the file: say where.
                std::string at;
                for (const RefPoint &p : data.points)
                    if (all && p.substance == name) {
                        at = where(data, p);
                        break;
                    }
                *error = at + name + " is not in " + db;
                out->clear();
                return false;
            }
            quarn::Fluid fluid;
            try {
                fluid = quarn::load(name, path, method);
            } catch (const quarn::ValidationError &e) {
                *error = name + ": " + e.what();
                out->clear();
                return false;
            }
            AccuracyReport r;
            if (!accuracy_compute(fluid, data, &r, error)) {
                out->clear();
                return false;
            }
            out->push_back(r);
        }
    } catch (const quarn::Error &e) {
        *error = e.what();
        out->clear();
        return false;
    }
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

std::string accuracy_text(const AccuracyReport &r, quarn::Units u)
{
    std::string s;
    const char *tu = temperature_unit(u);
    const char *const *units = u == quarn::Units::english ? english_units : si_units;
    // The program's own method is the one a report names by default.
    std::string by = r.method.empty() || r.method == quarn::program_method()
                         ? std::string()
                         : " (" + r.method + ")";
    appendf(&s, "%s%s: the model against reference data, %s units\n", r.substance.c_str(),
            by.c_str(), u == quarn::Units::english ? "English" : "SI");
    appendf(&s, "deviation = 100 (model - reference) / reference, per cent\n\n");
    appendf(&s, "%10s  %-12s %-12s %12s %12s %9s\n", (std::string("T ") + tu).c_str(),
            "property", "unit", "model", "reference", "dev %");
    for (const AccuracyRow &row : r.rows) {
        for (int p = 0; p < REF_PROPERTIES; p++) {
            if (p == 0)
                appendf(&s, "%10.2f  ", accuracy_show_T(row.T, u));
            else
                appendf(&s, "%10s  ", "");
            appendf(&s, "%-12s %-12s ", ref_labels[p], units[p]);
            append_number(&s, 12, 4, 'E', accuracy_show(row.model[p], p, u));
            s += ' ';
            append_number(&s, 12, 4, 'E', accuracy_show(row.ref[p], p, u));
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
                                                           : accuracy_show_T(m.largest_T, u));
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

double accuracy_mean(const std::vector<AccuracyReport> &reports, int p)
{
    double sum = 0;
    int n = 0;
    for (const AccuracyReport &r : reports)
        if (r.summary[p].count) {
            sum += r.summary[p].mean;
            n++;
        }
    return n ? sum / n : NAN;
}

std::string accuracy_method_table(const std::vector<AccuracyReport> &reports)
{
    std::string s = accuracy_table(reports);
    int points = 0;
    for (const AccuracyReport &r : reports)
        points += (int)r.rows.size();
    appendf(&s, "| mean of %d | %d |", (int)reports.size(), points);
    for (int p = 0; p < REF_PROPERTIES; p++) {
        double m = accuracy_mean(reports, p);
        if (std::isnan(m))
            s += " - |";
        else
            appendf(&s, " %.1f |", m);
    }
    s += '\n';
    return s;
}
