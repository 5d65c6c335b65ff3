// Plot data files: chart ranges, value lists, point conversion, critical point and
// saturation line, and the sequence of makeplot.
#include "plots/plots.h"
#include "model/model.h"
#include "platform/platform.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/crt.h"
#include "ui/msg.h"
#include <cmath>
#include <string>

// Turns reduced states into lines of plot data and runs a whole chart from ranges to display. All
// steps share this one job: plot_prepare fills in type and ranges, the list functions fill
// steplist, and the writers send points through plot_state and plotpoint, where plot_xy picks the
// axes and units. makeplot runs the writers in a fixed order, with the command file after the data
// files, and stops at the first that returns false.
PlotJob plot;

// ---- conversions -----------------------------------------------------------

float plot_T(double tr)
{
    // tc_abs is in degrees Rankine, so subtracting 459.67 gives Fahrenheit before the user's
    // offset and scale apply. With tc_abs = 1000, offset 0 and scale 1, tr = 0.9 gives 440.33.
    return (float)(((double)model.tc_abs * tr - 459.67 + units.t_offset) * units.t_scale);
}

// Exact inverse of plot_T apart from rounding: it must undo the scale first and the offset second,
// so a change to one formula needs the same change in the other.
double plot_tr_of(double t)
{
    return (t / units.t_scale - units.t_offset + 459.67) / model.tc_abs;
}

float plot_P(double pr)
{
    return (float)((double)selected.Pc * units.p_factor * pr);
}

float plot_V(double vr)
{
    return (float)((double)model.vc * units.v_factor * vr);
}

float plot_H(double h)
{
    return (float)((double)model.gas_const * model.tc_abs * units.h_factor * h);
}

// Also converts the specific heats in plot_xy, since they have the same dimensions as entropy.
float plot_S(double s)
{
    return (float)((double)model.gas_const * units.cp_factor * s);
}

// Types 1 to 5 use the h and s passed in; the later types put temperature on x, ignore h and s,
// and work out their property from tr, vr and pr.
void plot_xy(double tr, double vr, double pr, double h, double s, float *x, float *y)
{
    switch (plot.type) {
    case 1: *x = plot_V(vr); *y = plot_P(pr); return;
    case 2: *x = plot_V(vr); *y = plot_T(tr); return;
    case 3: *x = plot_H(h); *y = plot_P(pr); return;
    case 4: *x = plot_S(s); *y = plot_T(tr); return;
    case 5: *x = plot_S(s); *y = plot_H(h); return;
    default: break;
    }
    *x = plot_T(tr);
    switch (plot.type) {
    case 6: *y = plot_S(cp_tvp(model, tr, vr, pr)); return;
    case 7: *y = plot_S(cv_tvp(model, tr, vr, pr)); return;
    case 8:
        *y = (float)((double)model.visc_scale * units.d_factor * viscosity_ratio(model, tr, vr, pr));
        return;
    case 9:
        *y = (float)((double)model.cond_scale * units.k_factor *
                     conductivity_ratio(model, tr, vr, pr));
        return;
    default:
        // Computed from the English values in both unit systems.
        *y = (float)(cp_tvp(model, tr, vr, pr) * viscosity_ratio(model, tr, vr, pr) /
                     conductivity_ratio(model, tr, vr, pr) * model.gas_const * model.visc_scale /
                     model.cond_scale);
        return;
    }
}

void plotpoint(double tr, double vr, double pr, double h, double s)
{
    float x, y;
    plot_xy(tr, vr, pr, h, s, &x, &y);
    // A state outside the model's domain (a negative pressure on an anomalous isotherm)
    // gives no point: the plotter cannot draw nan or inf.
    if (!std::isfinite(x) || !std::isfinite(y))
        return;
    // Runs after the finite test, so a nan can't spoil the extremes.
    if (plot.type > 5) {
        plot.ymin = (float)dmin(plot.ymin, y);
        plot.ymax = (float)dmax(plot.ymax, y);
    }
    // With no file open a call still updates the extremes but writes nothing.
    if (plot.file) {
        fprintf(plot.file, "%G %G\n", (double)x, (double)y);
        file_check(plot.file, plot.file_name);
    }
}

// ---- value lists -----------------------------------------------------------

// 10^k in single precision by repeated multiplication or division, so that the round
// values from 1 up are exact.
static float plot_pow10(int k)
{
    float p = 1.0f;
    for (; k > 0; k--)
        p *= 10.0f;
    for (; k < 0; k++)
        p /= 10.0f;
    return p;
}

// Fills steplist with the reduced pressures that show as 1, 2 or 5 times a power of ten in the
// user's units, both ends included, and returns their count. With Pc = 3200, a unit factor of 1
// and limits 0.00023 and 0.666667, it takes 1, 2, 5 and so on up to 2000 (0.625), which makes 11;
// 5000 (1.5625) ends the search.
int isobarlist(double lo, double hi)
{
    plot.steps = 0;
    static const int mantissa[3] = {1, 2, 5};
    // Round pressures far above any chart end the search long before float runs out.
    for (int k = -9; k <= 30; k++) {
        float p10 = plot_pow10(k);
        for (int m : mantissa) {
            double pr = (double)m * p10 / selected.Pc / units.p_factor;
            if (pr < lo)
                continue;
            // The candidates rise steadily, so the first one above hi ends the search; the
            // self-comparison fails only for nan and stops there too.
            if (pr > hi || !(pr == pr))
                return plot.steps;
            plot.steplist[plot.steps++] = (float)pr;
            // Keeps the list inside its array; higher pressures are then left out.
            if (plot.steps == PLOT_STEPS)
                return plot.steps;
        }
    }
    return plot.steps;
}

// Fills steplist with temperatures that are whole multiples of a round step in the user's units.
// The step is the smallest candidate for which n steps span the range. With tc_abs = 1000, scale
// 1, offset 0, limits 0.55 and 0.95 and n = 10, the width is 400: 25 is too small, 50 fits, and
// the list holds the 8 values from 100 to 450.
int isothermlist(double lo, double hi, int n)
{
    plot.steps = 0;
    double width = (hi - lo) * model.tc_abs * units.t_scale;
    float step = 0.0f;
    for (int k = -2; k <= 30 && step == 0.0f; k++) {
        float p10 = plot_pow10(k);
        static const int base[4] = {10, 20, 25, 50};
        for (int b : base) {
            // Leaves out 2.5 and 0.25, so that steps below 10 are 1, 2 or 5 times a power of ten.
            if (b == 25 && k < 0)
                continue;
            float cand = (float)b * p10;
            if ((double)n * cand >= width) {
                step = cand;
                break;
            }
        }
    }
    // A nan limit makes every width comparison false, so no step is found and the list stays
    // empty.
    if (step <= 0.0f || !(lo == lo) || !(hi == hi))
        return 0;
    // K is a display temperature. Starting from 0 and moving by whole steps, first down below lo
    // and then up, keeps it a multiple of the step.
    double K = 0.0;
    // A few thousand steps cover any chart; the bound only guards against nonsense input.
    for (int guard = 0; plot_tr_of(K) >= lo && guard < 100000; guard++)
        K -= step;
    for (int guard = 0; guard < 100000; guard++) {
        double tr = plot_tr_of(K);
        if (tr >= lo) {
            if (tr > hi)
                break;
            plot.steplist[plot.steps++] = (float)tr;
            if (plot.steps == PLOT_STEPS)
                break;
        }
        K += step;
    }
    return plot.steps;
}

// Finds the volume on the compressed side where the enthalpy at tr equals h, by 25 halvings. It
// relies on enthalpy falling as volume grows within the bracket; if h lies outside the bracket's
// range, the result closes in on one of its ends.
double hvolume(double tr, double h)
{
    double a = eos_min_volume(model, tr);
    double b = tr < 1.0 ? sat_liquid_volume(model, tr) : 1.0;
    double m = a;
    for (int i = 0; i < 25; i++) {
        // The geometric mean halves the bracket in the logarithm of volume: 0.25 and 1 give 0.5.
        m = std::sqrt(a * b);
        if (enthalpy_tvp(model, tr, m, eos_pressure(model, tr, m)) > h)
            a = m;
        else
            b = m;
    }
    return m;
}

// ---- files -----------------------------------------------------------------

void plot_open(const char *name, const char *what)
{
    // Only the pointer is kept, so the name must outlive the open file; the writers pass string
    // literals.
    plot.file_name = name;
    plot.file = job_create(name, true);
    if (!plot.file)
        terminate(job_create_failure(what, name).c_str());
}

// A plot file cut short by a full disk ends the job before any plotter sees it.
void plot_close()
{
    FILE *f = plot.file;
    // Cleared before the close, so plot.file never points at a closed stream.
    plot.file = nullptr;
    file_close(f, plot.file_name);
}

void plot_separator()
{
    fputs("-999 -999\n", plot.file);
}

bool plot_break()
{
    if (!pollkey())
        return false;
    plot_close();
    showhelp(warning_colours, "BREAK detected at keyboard");
    return true;
}

// The result is the reverse of plot_break: true means carry on.
bool plot_step()
{
    if (plot_break())
        return false;
    barinc();
    return true;
}

void plot_state(double tr, double vr, double pr)
{
    plotpoint(tr, vr, pr, enthalpy_tvp(model, tr, vr, pr), entropy_tvp(model, tr, vr, pr));
}

// ---- the chart -------------------------------------------------------------

void plot_prepare(int type)
{
    plot.type = type;
    plot.file = nullptr;
    // The pressure factor multiplies: 0.7348 psia in English units, 0.0506626 psia in SI.
    plot.pr_lo = (float)dmax(model.pr_min, 0.7348 * units.p_factor / selected.Pc);
    plot.pr_hi = model.pr_max;
    // The order matters: pr_lo sets tr_lo, and the corner states below need both.
    plot.tr_lo = (float)sat_temperature(model, plot.pr_lo);
    plot.tr_hi = (float)(model.tr_max / 2.0);
    double tl = plot.tr_lo, th = plot.tr_hi, pl = plot.pr_lo;
    double vl = sat_liquid_volume(model, tl), psl = sat_pressure(model, tl);
    double vh = volume_tp(model, th, pl);
    // The low corner is saturated liquid at the lowest temperature, the high corner gas at the
    // highest temperature and lowest pressure.
    plot.h_lo = (float)enthalpy_tvp(model, tl, vl, psl);
    plot.h_hi = (float)enthalpy_tvp(model, th, vh, pl);
    plot.s_lo = (float)entropy_tvp(model, tl, vl, psl);
    plot.s_hi = (float)entropy_tvp(model, th, vh, pl);
    plot.v_lo = (float)volume_tp(model, tl, plot.pr_hi);
    plot.v_hi = (float)volume_tp(model, th, pl);
    plot.curve_count = 0;
    // Starting values that the first point replaces, as long as y is positive and of ordinary
    // size.
    plot.ymin = 1.0e30f;
    plot.ymax = 1.0e-30f;
    plot.steps = 0;
}

bool plot_write_cri()
{
    plot_open("QUARN.CRI", "can't create output file ");
    // the critical volume is 1 for the program's own method, a method's own elsewhere
    plotpoint(1.0, critical_volume(model), 1.0, model.h_crit, model.s_crit);
    plot_close();
    return true;
}

bool plot_write_sat()
{
    plot_open("QUARN.SAT", "can't create output file ");
    barini("saturation curve", 100);
    double lo = plot.tr_lo;
    for (int j = 0; j <= 50; j++) {
        if (!plot_step())
            return false;
        // The square root crowds points towards the critical point: with lo = 0.5, j = 1 gives
        // 0.571 and j = 49 gives 0.995.
        double tr = lo + (1.0 - lo) * std::pow(j / 50.0, 0.5);
        double vr = sat_liquid_volume(model, tr);
        plot_state(tr, vr, sat_pressure(model, tr));
    }
    for (int j = 0; j <= 50; j++) {
        if (!plot_step())
            return false;
        // Counts on the bar but writes no point: 49 - j is negative here and its square root would
        // be nan.
        if (j == 50)
            break;
        // Goes back down the vapour side from just below the critical point, so that point is not
        // written twice.
        double tr = lo + (1.0 - lo) * std::pow((49 - j) / 50.0, 0.5);
        double vr = sat_vapour_volume(model, tr);
        plot_state(tr, vr, sat_pressure(model, tr));
    }
    plot_close();
    barend();
    return true;
}

bool plot_has_isobars(int type)
{
    return type == 2 || type == 4 || type >= 5;
}

bool plot_has_isotherms(int type)
{
    return type == 1 || type == 3 || type == 5;
}

void makeplot()
{
    if (!batch_mode)
        crtclear();
    plot_prepare(batch.plot_type);
    if (!plot_write_cri() || !plot_write_sat())
        return;
    if (plot_has_isobars(plot.type) &&
        (!plot_write_psb() || !plot_write_pcr() || !plot_write_psh()))
        return;
    if (plot_has_isotherms(plot.type) &&
        (!plot_write_tsb() || !plot_write_tcr() || !plot_write_tsh()))
        return;
    // Comes after the data writers, when curve_count and the y extremes have their final values.
    if (!plot_write_plt())
        return;
    showplot(menu_colours, batch.plot_device, "QUARN.PLT");
}
