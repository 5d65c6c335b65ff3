// Number formatting, unit conversions, clamping and the report line printers.
// Every report goes through these so that columns line up from one report to the next.
#include "services/format.h"
#include "model/model.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include <cmath>
#include <cstdio>
#include <cstring>

static void append(char *text, const char *piece)
{
    strcat(text, piece);
}

// A sign position, d.ddE, the exponent sign and two digits: 9 characters. This is the
// text of "%10.2E" on a run-time library with three-digit exponents, its leading
// exponent digit dropped.
void append_sci9(double value, char *text)
{
    char digits[40];
    char out[48];
    if (!std::isfinite(value)) {
        snprintf(out, sizeof out, "%9s", std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF");
        append(text, out);
        return;
    }
    snprintf(digits, sizeof digits, "%.2E", std::fabs(value));
    // Exponents beyond two digits cannot come from 4-byte reals; keep the width anyway.
    char *e = strchr(digits, 'E');
    if (e && strlen(e + 2) > 2)
        memmove(e + 2, e + 2 + strlen(e + 2) - 2, 3);
    snprintf(out, sizeof out, "%c%s", value < 0 ? '-' : ' ', digits);
    append(text, out);
}

void append_sci_trim(double value, char *text)
{
    char out[16] = "";
    append_sci9(value, out);
    append(text, out[0] == ' ' ? out + 1 : out);
}

void append_sci10(double value, char *text)
{
    append(text, " ");
    append_sci9(value, text);
}

double show_t(double tr)
{
    return (tr * model.tc_abs + units.t_offset - 459.67) * units.t_scale;
}

double show_p(double pr) { return pr * model.Pc * units.p_factor; }
double show_v(double vr) { return vr * model.vc * units.v_factor; }
double show_h(double h) { return h * model.gas_const * model.tc_abs * units.h_factor; }
double show_s(double s) { return s * model.gas_const * units.cp_factor; }
double show_d(double ratio) { return ratio * model.visc_scale * units.d_factor; }
double show_k(double ratio) { return ratio * model.cond_scale * units.k_factor; }

double enter_t(double t)
{
    return (t / units.t_scale - units.t_offset + 459.67) / model.tc_abs;
}

double enter_p(double p) { return p / model.Pc / units.p_factor; }
double enter_v(double v) { return v / model.vc / units.v_factor; }
double enter_h(double h) { return h / model.gas_const / model.tc_abs / units.h_factor; }
double enter_s(double s) { return s / model.gas_const / units.cp_factor; }

// The minimum first, so lo wins when the limits cross; a nan lands on lo.
double clamp(double x, double lo, double hi)
{
    return dmax(lo, dmin(hi, x));
}

static bool quality_shown(double x)
{
    return x >= 0 && x <= 1;
}

void print_state_line(double tr, double vr, double pr, double x)
{
    strcpy(textbuf, "\nT=");
    append_sci9(show_t(tr), textbuf);
    append(textbuf, ", P=");
    append_sci_trim(show_p(pr), textbuf);
    append(textbuf, ", V=");
    append_sci_trim(show_v(vr), textbuf);
    append(textbuf, ", Z=");
    append_sci_trim(model.Zc * pr * vr / tr, textbuf);
    if (quality_shown(x)) {
        append(textbuf, ", X=");
        append_sci_trim(x, textbuf);
    }
    append(textbuf, "\n");
    echotext(textbuf);
}

void print_property_line(double h, double s, double cp, double cv, double d, double k)
{
    strcpy(textbuf, "H=");
    append_sci9(show_h(h), textbuf);
    append(textbuf, ", S=");
    append_sci9(show_s(s), textbuf);
    append(textbuf, ", Cp=");
    append_sci_trim(show_s(cp), textbuf);
    append(textbuf, ", Cv=");
    append_sci_trim(show_s(cv), textbuf);
    append(textbuf, ", D=");
    append_sci_trim(show_d(d), textbuf);
    append(textbuf, ", K=");
    append_sci_trim(show_k(k), textbuf);
    append(textbuf, "\n");
    echotext(textbuf);
}

// T, P, V, H, S and the quality field: the 57 characters both stream printers share.
static void stream_columns(double tr, double pr, double vr, double h, double s, double x)
{
    textbuf[0] = 0;
    append_sci9(show_t(tr), textbuf);
    append(textbuf, " ");
    append_sci9(show_p(pr), textbuf);
    append(textbuf, " ");
    append_sci9(show_v(vr), textbuf);
    append(textbuf, " ");
    append_sci9(show_h(h), textbuf);
    append(textbuf, " ");
    append_sci9(show_s(s), textbuf);
    if (quality_shown(x)) {
        char q[16];
        snprintf(q, sizeof q, " %6.4f ", x);
        append(textbuf, q);
    } else {
        append(textbuf, " ****** ");
    }
}

void print_stream_line(double tr, double pr, double vr, double h, double s, double x,
                       double f)
{
    stream_columns(tr, pr, vr, h, s, x);
    append_sci9(f * units.f_factor, textbuf);
    append(textbuf, "\n");
    echotext(textbuf);
}

void print_nozzle_line(double tr, double pr, double vr, double h, double s, double x,
                       double u, int choke_count)
{
    stream_columns(tr, pr, vr, h, s, x);
    append_sci9(u * units.u_factor, textbuf);
    if (choke_count != 0)
        append(textbuf, "!");
    append(textbuf, "\n");
    echotext(textbuf);
}
