// The model against single-phase reference states: compressed liquid, vapour and
// supercritical fluid (density, cp, sound speed, viscosity, conductivity) and the
// ideal-gas cp, each region's mean deviation per substance and over the substances.
#include "accuracy/accuracy.h"
#include <algorithm>
#include <cmath>
#include <cstdio>

SpReport sp_compute(const quarn::Fluid &fluid, const SpData &data)
{
    SpReport r;
    r.substance = quarn::name(fluid);
    double sum[SP_REGIONS][SP_PROPERTIES] = {};
    for (int g = 0; g < SP_REGIONS; g++)
        for (int p = 0; p < SP_PROPERTIES; p++)
            r.count[g][p] = 0;
    quarn::Limits lim = quarn::limits(fluid);
    quarn::Options opt;
    opt.sound_speed = true;
    for (const SpPoint &pt : data.points) {
        if (pt.substance != r.substance)
            continue;
        double model[SP_PROPERTIES];
        try {
            // The ideal gas: the model's cp at a pressure where the departure is below
            // 1e-6 of it, from the lowest pressure of its range up.
            double P = pt.region == SP_IDEAL_GAS ? std::max(lim.P_min, 1e-3) : pt.P;
            quarn::State s = quarn::state_tp(fluid, pt.T, P, opt);
            if (pt.region == SP_IDEAL_GAS && s.phase != quarn::Phase::vapour)
                continue;   // below the model's saturation temperature at that pressure
            model[SP_RHO] = s.rho;
            model[SP_CP] = s.cp;
            model[SP_W] = s.w;
            model[SP_MU] = s.mu;
            model[SP_K] = s.k;
        } catch (const quarn::RangeError &) {
            continue;   // outside the model's range: not a state it claims
        }
        for (int p = 0; p < SP_PROPERTIES; p++) {
            double ref = pt.value[p];
            if (std::isnan(ref) || !std::isfinite(model[p]))
                continue;
            sum[pt.region][p] += std::fabs(100 * (model[p] - ref) / ref);
            r.count[pt.region][p]++;
        }
    }
    for (int g = 0; g < SP_REGIONS; g++)
        for (int p = 0; p < SP_PROPERTIES; p++)
            r.mean[g][p] = r.count[g][p] ? sum[g][p] / r.count[g][p] : NAN;
    return r;
}

bool sp_reports(const SpData &data, const std::string &database, const std::string &method,
                std::vector<SpReport> *out, std::string *error, bool along_path)
{
    out->clear();
    std::string path = accuracy_database(database, along_path);
    try {
        std::vector<std::string> known = quarn::substances(path);
        for (const std::string &name : spdata_substances(data)) {
            if (std::find(known.begin(), known.end(), name) == known.end())
                continue;   // the reference file may name more substances than the database
            out->push_back(sp_compute(quarn::load(name, path, method), data));
        }
    } catch (const quarn::Error &e) {
        out->clear();
        *error = e.what();
        return false;
    }
    return true;
}

double sp_mean(const std::vector<SpReport> &reports, int region, int property)
{
    double sum = 0;
    int n = 0;
    for (const SpReport &r : reports)
        if (r.count[region][property] > 0) {
            sum += r.mean[region][property];
            n++;
        }
    return n ? sum / n : NAN;
}

std::string sp_method_table(const std::vector<SpReport> &reports)
{
    std::string t = "| single phase, mean of each substance's mean abs. dev., % | states |";
    for (int p = 0; p < SP_PROPERTIES; p++)
        t += std::string(" ") + sp_labels[p] + " |";
    t += "\n|---|--:|";
    for (int p = 0; p < SP_PROPERTIES; p++)
        t += "--:|";
    t += "\n";
    for (int g = 0; g < SP_REGIONS; g++) {
        int states = 0;
        for (const SpReport &r : reports) {
            int most = 0;
            for (int p = 0; p < SP_PROPERTIES; p++)
                most = std::max(most, r.count[g][p]);
            states += most;
        }
        char buf[64];
        t += std::string("| ") + sp_region_names[g] + " | " + std::to_string(states) + " |";
        for (int p = 0; p < SP_PROPERTIES; p++) {
            double m = sp_mean(reports, g, p);
            if (std::isnan(m))
                t += " |";
            else {
                snprintf(buf, sizeof buf, " %.1f |", m);
                t += buf;
            }
        }
        t += "\n";
    }
    return t;
}
