// The six curve families: sub-critical, critical and super-critical isobars and isotherms.
#include "plots/plots.h"
#include "model/model.h"
#include "services/selection.h"
#include "ui/msg.h"
#include <cmath>

// Traces lines of constant pressure and constant temperature and writes each family to its own
// data file. A writer opens its file, takes its values from plot.steplist (the two critical curves
// use 1.0), hands points to plot_state and finishes with curve_end. The ranges come from plot, so
// plot_prepare must have run first. The list-based writers each refill steplist, while curve_count
// goes on growing across all six. A false return means a key broke the run and the file is already
// closed.
static void curve_end()
{
    plot_close();
    barend();
}

// The Mollier chart runs each isobar up to the enthalpy of the chart's top.
static void curve_mollier_top(double pr)
{
    // On type 5 tr_hi is overwritten for the current isobar, and the new value stays in plot for
    // whatever reads it next.
    if (plot.type != 5)
        return;
    float tr, vr, x, s;
    state_ph(model, pr, plot.h_hi, &tr, &vr, &x, &s);
    plot.tr_hi = tr;
}

// Types 6 and 10 draw no compressed liquid below the critical temperature.
static bool curve_no_liquid()
{
    return plot.type == 6 || plot.type == 10;
}

bool plot_write_psb()
{
    plot_open("QUARN.PSB", "can't create output file ");
    int count = isobarlist(plot.pr_lo, 0.666667);
    int N = plot.type > 5 ? 50 : 25;
    barini("sub-critical isobars", (unsigned long)(count * 2 * N));
    // The sub-critical isobars part into liquid and vapour at the critical volume.
    double lo = plot.tr_lo, vc = critical_volume(model);
    for (int i = 0; i < count; i++) {
        double pr = plot.steplist[i];
        plot.curve_count++;
        // The exponent of one third crowds points towards ts: with N = 25 the first liquid step
        // covers 34% of the temperature range and the last only 1.4%. Low-pressure isobars on the
        // property charts use even steps instead.
        double e = 0.333333;
        if (plot.type > 5 && pr < 0.1)
            e = 1.0;
        double ts = sat_temperature(model, pr);
        curve_mollier_top(pr);
        if (!curve_no_liquid()) {
            for (int j = 0; j <= N; j++) {
                // After a BREAK plot.file is null, so the writer must leave before it reaches
                // another separator or curve_end.
                if (!plot_step())
                    return false;
                // At ts both phases share the same temperature and pressure, so the last point
                // takes its volume from the saturation function rather than from volume_tp.
                if (j < N) {
                    double tr = lo + (ts - lo) * std::pow((double)j / N, e);
                    double vr = volume_tp(model, tr, pr);
                    if (vr < vc)
                        plot_state(tr, vr, pr);
                } else {
                    plot_state(ts, sat_liquid_volume(model, ts), pr);
                }
            }
        }
        // Property charts break the line between liquid and vapour; on the others the two passes
        // stay joined, which draws the straight run across the two-phase region.
        if (plot.type > 5)
            plot_separator();
        // Read only after curve_mollier_top, which may have just changed it.
        double hi = plot.tr_hi;
        for (int j = 0; j <= N; j++) {
            if (!plot_step())
                return false;
            if (j == 0) {
                plot_state(ts, sat_vapour_volume(model, ts), pr);
            } else {
                // Mirror image of the liquid spacing: with N = 25, ts = 0.8 and hi = 1.8, j = 1
                // gives 0.8135 and j = 24 gives 1.458, and j = N lands on hi.
                double tr = hi + (ts - hi) * std::pow((double)(N - j) / N, e);
                double vr = volume_tp(model, tr, pr);
                if (vr > vc)
                    plot_state(tr, vr, pr);
            }
        }
        plot_separator();
    }
    curve_end();
    return true;
}

bool plot_write_pcr()
{
    plot_open("QUARN.PCR", "can't create output file ");
    barini("critical isobar", 100);
    plot.curve_count++;
    const double e = 0.333333;
    double lo = plot.tr_lo, hi = plot.tr_hi;
    if (!curve_no_liquid()) {
        for (int j = 0; j <= 50; j++) {
            if (!plot_step())
                return false;
            double tr = lo + (1.0 - lo) * std::pow(j / 50.0, e);
            plot_state(tr, volume_tp(model, tr, 1.0), 1.0);
        }
    }
    // The first pass ended at tr = 1, so this one starts one step above it (49/50, not 50/50) and
    // the critical point is not repeated.
    for (int j = 0; j <= 49; j++) {
        if (!plot_step())
            return false;
        double tr = hi + (1.0 - hi) * std::pow((49 - j) / 50.0, e);
        plot_state(tr, volume_tp(model, tr, 1.0), 1.0);
    }
    curve_end();
    return true;
}

bool plot_write_psh()
{
    plot_open("QUARN.PSH", "can't create output file ");
    int count = isobarlist(1.333333, plot.pr_hi);
    int N = plot.type > 5 ? 50 : 25;
    barini("super-critical isobars", (unsigned long)(count * 2 * N));
    double lo = plot.tr_lo;
    for (int i = 0; i < count; i++) {
        double pr = plot.steplist[i];
        plot.curve_count++;
        double e = 0.333333;
        if (plot.type > 5 && pr > 5.0)
            e = 1.0;
        curve_mollier_top(pr);
        double hi = plot.tr_hi;
        // There is no saturation temperature up here; both passes meet at tr = 1 and form one
        // unbroken curve.
        for (int j = 0; j <= N; j++) {
            if (!plot_step())
                return false;
            double tr = lo + (1.0 - lo) * std::pow((double)j / N, e);
            plot_state(tr, volume_tp(model, tr, pr), pr);
        }
        for (int j = 0; j <= N - 1; j++) {
            if (!plot_step())
                return false;
            double tr = hi + (1.0 - hi) * std::pow((double)(N - 1 - j) / N, e);
            plot_state(tr, volume_tp(model, tr, pr), pr);
        }
        plot_separator();
    }
    curve_end();
    return true;
}

// The volume ends of an isotherm: compressed (at the top pressure, or at the chart's top
// enthalpy on the Mollier chart) and expanded (at the chart's lowest pressure).
static void curve_volume_ends(double tr, double *va, double *vb)
{
    *va = plot.type == 5 ? hvolume(tr, plot.h_hi) : volume_tp(model, tr, plot.pr_hi);
    *vb = volume_tp(model, tr, plot.pr_lo);
}

bool plot_write_tsb()
{
    plot_open("QUARN.TSB", "can't create output file ");
    int count = isothermlist(plot.tr_lo, 0.95, 10);
    barini("sub-critical isotherms", (unsigned long)(count * 2 * 25));
    for (int i = 0; i < count; i++) {
        double tr = plot.steplist[i];
        plot.curve_count++;
        double ps = sat_pressure(model, tr);
        double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
        double va, vb;
        curve_volume_ends(tr, &va, &vb);
        for (int j = 0; j <= 25; j++) {
            if (!plot_step())
                return false;
            // Equal steps in the logarithm of volume: each point is the one before times a fixed
            // ratio, so both volumes must be positive.
            double vr = va * std::exp(std::log(vl / va) * j / 25.0);
            // Holds the liquid side at or above the saturation pressure, as dmin holds the vapour
            // side at or below it, so the two ends meet at ps.
            plot_state(tr, vr, dmax(ps, eos_pressure(model, tr, vr)));
        }
        if (plot.type == 5)
            plot_separator();
        for (int j = 0; j <= 25; j++) {
            if (!plot_step())
                return false;
            // With vv = 4 and vb = 400 each step multiplies the volume by 100^(1/25), about 1.202.
            double vr = vv * std::exp(std::log(vb / vv) * j / 25.0);
            plot_state(tr, vr, dmin(ps, eos_pressure(model, tr, vr)));
        }
        plot_separator();
    }
    curve_end();
    return true;
}

bool plot_write_tcr()
{
    plot_open("QUARN.TCR", "can't create output file ");
    barini("critical isotherm", 100);
    plot.curve_count++;
    double va, vb, vc = critical_volume(model);   // where the critical isotherm turns
    curve_volume_ends(1.0, &va, &vb);
    for (int j = 0; j <= 50; j++) {
        if (!plot_step())
            return false;
        double vr = va * std::exp(std::log(vc / va) * j / 50.0);
        plot_state(1.0, vr, eos_pressure(model, 1.0, vr));
    }
    // Starts at j = 1 because the compressed pass already wrote the point at vc.
    for (int j = 1; j <= 50; j++) {
        if (!plot_step())
            return false;
        double vr = vc * std::exp(std::log(vb / vc) * j / 50.0);
        plot_state(1.0, vr, eos_pressure(model, 1.0, vr));
    }
    curve_end();
    return true;
}

bool plot_write_tsh()
{
    plot_open("QUARN.TSH", "can't create output file ");
    // When tr_hi lies below 1.1 the list is empty and the file is closed without a point.
    int count = isothermlist(1.1, plot.tr_hi, 10);
    barini("super-critical isotherms", (unsigned long)(count * 2 * 25));
    for (int i = 0; i < count; i++) {
        double tr = plot.steplist[i];
        plot.curve_count++;
        double va, vb;
        curve_volume_ends(tr, &va, &vb);
        for (int j = 0; j <= 25; j++) {
            if (!plot_step())
                return false;
            double vr = va * std::exp(std::log(1.0 / va) * j / 25.0);
            plot_state(tr, vr, eos_pressure(model, tr, vr));
        }
        for (int j = 0; j <= 25; j++) {
            if (!plot_step())
                return false;
            double vr = std::exp(std::log(vb) * j / 25.0);
            plot_state(tr, vr, eos_pressure(model, tr, vr));
        }
        plot_separator();
    }
    curve_end();
    return true;
}
