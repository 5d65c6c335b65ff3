// The model of one substance for the report.
#include "accuracy/accuracy.h"
#include "database/database.h"
#include "ui/file.h"
#include <cstdio>

// Builds the model of one substance and evaluates it at saturation in SI units.
// accuracy_fluid_load finds the substance's line in the database and passes it to
// accuracy_fluid_build, which runs model_build and keeps a copy of the shared model.
// accuracy_fluid_saturation puts that copy back into the shared model before it calls the property
// functions, so fluids can be used in turn, but not at the same time.
bool accuracy_fluid_build(const Substance &s, AccuracyFluid *out, std::string *error)
{
    if (const char *msg = model_build(s)) {
        *error = std::string(s.name) + ": " + msg;
        return false;
    }
    out->name = s.name;
    out->model = model;
    return true;
}

bool accuracy_fluid_load(const std::string &name, const std::string &database,
                         AccuracyFluid *out, std::string *error, bool *missing)
{
    // Set to true only when the file was read but lacks the name, which lets a caller tell that
    // from a file that can't be opened or a model that can't be built.
    if (missing)
        *missing = false;
    const char *path = database.empty() ? findfile("QUARN.DAT") : database.c_str();
    FILE *f = path ? fopen(path, "r") : nullptr;
    if (!f) {
        *error = "can't open datafile " + (database.empty() ? std::string("QUARN.DAT") : database);
        return false;
    }
    std::string shown = database.empty() ? "QUARN.DAT" : database;
    char line[256];
    Substance s;
    bool found = false;
    // The comparison is exact, case included, and the first matching line wins.
    while (readline(f, line, sizeof line))
        if (substance_parse(line, &s) && name == s.name) {
            found = true;
            break;
        }
    fclose(f);
    if (!found) {
        if (missing)
            *missing = true;
        *error = name + " is not in " + shown;
        return false;
    }
    return accuracy_fluid_build(s, out, error);
}

void accuracy_fluid_range(const AccuracyFluid &f, double *low, double *high)
{
    *low = f.model.tr_min * (double)f.model.tc_abs / 1.8;
    *high = f.model.tc_abs / 1.8;
}

void accuracy_fluid_saturation(const AccuracyFluid &f, double T, double out[REF_PROPERTIES])
{
    model = f.model;
    const SubstanceModel &m = f.model;
    // As the Tsat screen does: tr and pr held in 4-byte reals.
    float tr = (float)(T * 1.8 / m.tc_abs);
    float pr = (float)sat_pressure(tr);
    double vf = sat_liquid_volume(tr), vg = sat_vapour_volume(tr);
    float hf, sf, xf, hg, sg, xg, cp, cv, d, k;
    caloric_tvp(tr, vf, pr, &hf, &sf, &xf);
    caloric_tvp(tr, vg, pr, &hg, &sg, &xg);
    transport_tvp(tr, vf, pr, &cp, &cv, &d, &k);
    double R = m.gas_const;
    // The factors equal those of english_in_si in report.cpp, so accuracy_show in English units
    // undoes them.
    out[REF_PSAT] = pr * (double)m.Pc * 6894.757293168;
    out[REF_VLIQ] = vf * m.vc * 0.062427960576145;
    out[REF_VVAP] = vg * m.vc * 0.062427960576145;
    out[REF_LATENT] = ((double)hg - hf) * R * m.tc_abs * 2326.0;
    out[REF_CPLIQ] = cp * R * 4186.8;
    out[REF_MULIQ] = d * (double)m.visc_scale * 4.1337887e-4;
    out[REF_KLIQ] = k * (double)m.cond_scale * 1.7307347;
}
