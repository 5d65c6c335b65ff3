// The plot command file QUARN.PLT: page set-up, axes, the data files to draw, the labels.
#include "plots/plots.h"
#include "model/model.h"
#include "services/selection.h"
#include "services/units.h"
#include "ui/msg.h"
#include <cmath>
#include <string>

static const char plot_version[] = "4.00";

enum { U_TEMP, U_PRES, U_ENTR, U_VISC, U_COND, U_VOL, U_ENTH, U_SHORT_TEMP };
static const char *const unit_names[2][8] = {
    {"degrees F", "psia", "Btu/lbm-F", "lbm/hr-ft", "Btu/hr-ft-F", "ft3/lbm", "Btu/lbm", "^oF"},
    {"degrees C", "bars", "KJ/kg-C", "poise", "W/m-C", "m3/kg", "KJ/kg", "^oC"},
};

static const char *unit_name(int which)
{
    return unit_names[units.si ? 1 : 0][which];
}

static void cmd_line(const char *text)
{
    fputs(text, plot.file);
    fputc('\n', plot.file);
}

static void cmd_pair(double a, double b)
{
    fprintf(plot.file, "%G %G\n", a, b);
}

static void cmd_title(const char *format, int unit)
{
    fprintf(plot.file, format, unit_name(unit));
    fputc('\n', plot.file);
}

static const char *const plot_header[26] = {
    "KURVO",
    "???",
    "!TILT",
    "!ALTER",
    "!STAND",
    "!MAP",
    "15 1 2 3 4 5 6 7 8 9 10 11 12 13 14",
    "!DRAW",
    "!BOUNDS",
    "0 0 100 100",
    "!RELATIVE",
    nullptr,   // the title, written with its control byte and the version
    "0 0 -.5 1 0 0 0 1",
    "||||||||||/:DATE:/",
    "100 0 -.5 1 0 0 0 1",
    "!PLOT",
    "ASPECT",
    "3*1.25",
    "SHADE title labels numbers frame major minor symbols legends",
    "        0     0       0      1     1     0      1       0",
    "SOLID",
    "MINOR",
    "-9 -9 0 0",
    "SUPPRESS",
    "NOLEGENDS",
    "TICKS",
};

static void cmd_header()
{
    for (const char *line : plot_header) {
        if (line)
            cmd_line(line);
        else
            fprintf(plot.file, "\x06   QUARN/V%s;@ZQX\n", plot_version);
    }
}

static float log_of(float v)
{
    return (float)std::log10((double)v);
}

static void cmd_axes()
{
    int t = plot.type;
    if (t == 1 || t == 2) {
        cmd_line("LOGX");
        cmd_line("TICKL");
    }
    if (t == 1 || t == 3 || t == 8 || t == 9) {
        cmd_line("LOGY");
        cmd_line("TICKL");
    }
    cmd_line("NOTITLE");
    switch (t) {
    case 1:
    case 2:
        cmd_title("SPECIFIC VOLUME ;[%s;]", U_VOL);
        cmd_pair(log_of(plot_V(plot.v_lo)), log_of(plot_V(plot.v_hi)));
        break;
    case 3:
        cmd_title("ENTHALPY ;[%s;]", U_ENTH);
        cmd_pair(plot_H(plot.h_lo), plot_H(plot.h_hi));
        break;
    case 4:
    case 5:
        cmd_title("ENTROPY ;[%s;]", U_ENTR);
        cmd_pair(plot_S(plot.s_lo), plot_S(plot.s_hi));
        break;
    default:
        cmd_title("TEMPERATURE ;[%s;]", U_TEMP);
        cmd_pair(plot_T(plot.tr_lo), plot_T(plot.tr_hi));
        break;
    }
    double cp_cap = 5.0 * selected.Cp * units.cp_factor;
    switch (t) {
    case 1:
    case 3:
        cmd_title("PRESSURE ;[%s;]", U_PRES);
        cmd_pair(log_of(plot_P(plot.pr_lo)), log_of(plot_P(plot.pr_hi)));
        return;
    case 2:
    case 4:
        cmd_title("TEMPERATURE ;[%s;]", U_TEMP);
        cmd_pair(plot_T(plot.tr_lo), plot_T(plot.tr_hi));
        return;
    case 5:
        cmd_title("ENTHALPY ;[%s;]", U_ENTH);
        cmd_pair(plot_H(plot.h_lo), plot_H(plot.h_hi));
        return;
    case 6:
    case 7:
        cmd_title(t == 6 ? "CONSTANT PRESSURE SPECIFIC HEAT ;[%s;]"
                         : "CONSTANT VOLUME SPECIFIC HEAT ;[%s;]",
                  U_ENTR);
        plot.ymax = (float)dmin(plot.ymax, cp_cap);
        break;
    case 8:
    case 9:
        cmd_title(t == 8 ? "DYNAMIC VISCOSITY ;[%s;]" : "THERMAL CONDUCTIVITY ;[%s;]",
                  t == 8 ? U_VISC : U_COND);
        plot.ymin = log_of(plot.ymin);
        plot.ymax = log_of(plot.ymax);
        break;
    default:
        cmd_line("PRANDTL NUMBER, Pr=C*D/K");
        plot.ymax = (float)dmin(plot.ymax, 6.0 * selected.Cp * model.visc_scale /
                                               model.cond_scale);
        break;
    }
    cmd_pair(plot.ymin, plot.ymax);
}

struct CurveBlock {
    const char *file, *style, *legend;
};

static void cmd_block(const CurveBlock &b, bool first)
{
    if (!first)
        cmd_line("NEWFILE");
    cmd_line(b.file);
    cmd_line("2 1 1");
    cmd_line(b.style);
    cmd_line(b.legend);
}

static void cmd_blocks()
{
    int t = plot.type;
    cmd_block({"QUARN.SAT", "1 2 1 1 12", "SATURATION LINE"}, true);
    if (t != 6 && t != 10)
        cmd_block({"QUARN.CRI", "1 2 1 2 11", "CRITICAL POINT"}, false);
    if (plot_has_isobars(t)) {
        cmd_block({"QUARN.PCR", "1 2 1 1 12", "CRITICAL ISOBAR"}, false);
        cmd_block({"QUARN.PSB", "1 2 1 1 2", "SUB-CRITICAL ISOBARS"}, false);
        cmd_block({"QUARN.PSH", "1 2 1 1 2", "SUPER-CRITICAL ISOBARS"}, false);
    }
    if (plot_has_isotherms(t)) {
        cmd_block({"QUARN.TCR", "1 2 1 1 12", "CRITICAL ISOTHERM"}, false);
        cmd_block({"QUARN.TSB", "1 2 1 1 2", "SUB-CRITICAL ISOTHERMS"}, false);
        cmd_block({"QUARN.TSH", "1 2 1 1 2", "SUPER-CRITICAL ISOTHERMS"}, false);
    }
}

// ---- labels ----------------------------------------------------------------

void plot_isobar_text(double p, bool critical, char *out, int size)
{
    if (critical)
        snprintf(out, (size_t)size, "P=%G %s", sig_digits(p, 4), unit_name(U_PRES));
    else
        snprintf(out, (size_t)size, "P=%G", sig_digits(p, 2));
}

void plot_isotherm_text(double t, bool critical, char *out, int size)
{
    // A round temperature that comes back from the conversion as a tiny residue is zero.
    if (std::fabs(t) < 1.0)
        t = 0.0;
    if (critical)
        snprintf(out, (size_t)size, "T=%G%s", sig_digits(t, 3), unit_name(U_SHORT_TEMP));
    else
        snprintf(out, (size_t)size, "T=%G", sig_digits(t, 2));
}

static void cmd_text(const char *text)
{
    fprintf(plot.file, "\x05%s\n", text);
}

static void cmd_position(float x, float y, int angle)
{
    fprintf(plot.file, "%G %G -.5 1.25 %G 0 0 1\n", (double)x, (double)y, (double)angle);
}

// A BREAK test before every label.
static bool cmd_label_step()
{
    barinc();
    return !plot_break();
}

static float label_vx(double vr)
{
    return (float)(plot_V(vr) / std::exp(0.01 * std::log((double)plot.v_hi / plot.v_lo)));
}

static void cmd_isobar_position(double pr)
{
    double tl = plot.tr_lo, th = plot.tr_hi;
    double dS = (double)plot.s_hi - plot.s_lo;
    double dH = (double)plot.h_hi - plot.h_lo;
    double tr, vr;
    switch (plot.type) {
    case 2:
        tr = tl + 0.9 * (th - tl);
        vr = volume_tp(model, tr, pr);
        cmd_position(label_vx(vr), plot_T(tr), 85);
        return;
    case 4: {
        tr = tl + 0.9 * (th - tl);
        vr = volume_tp(model, tr, pr);
        double s = entropy_tvp(model, tr, vr, pr);
        cmd_position(plot_S(s - 0.01 * dS), plot_T(tr), 80);
        return;
    }
    case 5: {
        double h = plot.h_lo + 0.9 * dH;
        float ftr, fvr, fx, fs;
        state_ph(model, pr, h, &ftr, &fvr, &fx, &fs);
        cmd_position(plot_S(fs - 0.01 * dS), plot_H(h), 80);
        return;
    }
    case 8:
        if (pr > 1.0)
            tr = 1.0 + 0.5 * std::log(pr) / std::log((double)plot.pr_hi);
        else
            tr = tl + (th - tl) * 0.75 * std::log(pr / plot.pr_lo) /
                          std::log(1.0 / plot.pr_lo);
        break;
    default:
        tr = tl + (th - tl) * 0.75 * std::log(pr / plot.pr_lo) /
                      std::log((double)plot.pr_hi / plot.pr_lo);
        break;
    }
    vr = volume_tp(model, tr, pr);
    float x, y;
    plot_xy(tr, vr, pr, 0.0, 0.0, &x, &y);
    cmd_position(x, y, 0);
}

static bool cmd_isobar_labels()
{
    char text[80];
    for (int pass = 1; pass <= 3; pass++) {
        int count = 1;
        if (pass == 1)
            count = isobarlist(plot.pr_lo, 0.666667);
        else if (pass == 2)
            count = isobarlist(1.333333, plot.pr_hi);
        for (int i = 0; i < count; i++) {
            if (!cmd_label_step())
                return false;
            double pr = pass == 3 ? 1.0 : plot.steplist[i];
            if (pass == 3)
                plot_isobar_text((double)selected.Pc * units.p_factor, true, text, sizeof text);
            else
                plot_isobar_text(plot_P(pr), false, text, sizeof text);
            cmd_text(text);
            cmd_isobar_position(pr);
        }
    }
    return true;
}

// Pressure-enthalpy chart: an isotherm label near the foot of the chart, upright.
static void cmd_ph_position(double tr, double pr)
{
    double dH = (double)plot.h_hi - plot.h_lo;
    double vr = volume_tp(model, tr, pr);
    double h = enthalpy_tvp(model, tr, vr, pr);
    cmd_position(plot_H(h - 0.005 * dH), plot_P(pr), 270);
}

static void cmd_isotherm_positions(double tr, int pass, const char *text, double *p_last)
{
    double dS = (double)plot.s_hi - plot.s_lo;
    double dH = (double)plot.h_hi - plot.h_lo;
    switch (plot.type) {
    case 1: {
        double pr, vr;
        if (pass == 1) {
            pr = sat_pressure(model, tr);
            vr = sat_vapour_volume(model, tr);
            *p_last = pr;
        } else if (pass == 2) {
            double q = tr / plot.tr_hi;
            pr = plot.pr_hi * q * q;
            vr = volume_tp(model, tr, pr);
        } else {
            pr = std::sqrt(*p_last);
            vr = volume_tp(model, tr, pr);
        }
        cmd_position(label_vx(vr), plot_P(pr), 0);
        return;
    }
    case 3: {
        double p1 = 5.0 * plot.pr_lo;
        if (pass == 2) {
            cmd_ph_position(tr, p1);
            return;
        }
        if (p1 <= sat_pressure(model, tr)) {
            cmd_ph_position(tr, p1);
            cmd_text(text);
        }
        cmd_ph_position(tr, 0.5 * plot.pr_hi);
        return;
    }
    default: {
        double vr = hvolume(tr, plot.h_hi);
        double pr = eos_pressure(model, tr, vr);
        double s = entropy_tvp(model, tr, vr, pr);
        if (s > plot.s_lo) {
            cmd_position(plot_S(s - 0.01 * dS), plot_H(plot.h_hi), 270);
            cmd_text(text);
        }
        double pl = plot.pr_lo;
        vr = volume_tp(model, tr, pl);
        double h = enthalpy_tvp(model, tr, vr, pl);
        s = entropy_tvp(model, tr, vr, pl);
        cmd_position(plot_S(dmin(plot.s_lo + 0.95 * dS, s + 0.01 * dS)),
                     plot_H(h - 0.005 * dH), 0);
        return;
    }
    }
}

static bool cmd_isotherm_labels()
{
    char text[80];
    // Where the critical isotherm's label sits when no sub-critical isotherm was labelled.
    double p_last = plot.pr_lo;
    for (int pass = 1; pass <= 3; pass++) {
        int count = 1;
        if (pass == 1)
            count = isothermlist(plot.tr_lo, 0.95, 10);
        else if (pass == 2)
            count = isothermlist(1.1, plot.tr_hi, 10);
        for (int i = 0; i < count; i++) {
            if (!cmd_label_step())
                return false;
            double tr = pass == 3 ? 1.0 : plot.steplist[i];
            plot_isotherm_text(plot_T(tr), pass == 3, text, sizeof text);
            cmd_text(text);
            cmd_isotherm_positions(tr, pass, text, &p_last);
        }
    }
    return true;
}

bool plot_write_plt()
{
    barini("creating plot command file", plot.curve_count);
    plot_open("QUARN.PLT", "can't create plot command file ");
    cmd_header();
    cmd_axes();
    cmd_blocks();
    cmd_line("!DRAW");
    cmd_line("!RELATIVE");
    barinc();
    int t = plot.type;
    if (plot_has_isobars(t) && !cmd_isobar_labels())
        return false;
    if (plot_has_isotherms(t) && !cmd_isotherm_labels())
        return false;
    cmd_line("!BOUNDS");
    cmd_line("0 0 100 100");
    // A chart of a method other than the program's own says which made it, as its pages do.
    std::string name = selected.name;
    if (!method_ops(model).is_reference)
        name += std::string(" (") + method_ops(model).name + ")";
    cmd_text(name.c_str());
    cmd_line(plot_has_isotherms(t) ? "3 2 -1 1.25 0 0 0 1" : "3 96 -1 1.25 0 0 0 1");
    cmd_line("!END");
    plot_close();
    barend();
    return true;
}
