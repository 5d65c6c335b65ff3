/*
 * Turns typed lines into range-limited reduced streams and results into report text for the
 * equipment calculations. Input passes from eq_readline through the shared textbuf to eq_scan,
 * then through the clamping converters to eq_complete. The report helpers build their text in the
 * same textbuf, so a typed line must be scanned before anything is reported. The pending message
 * has its own buffer and survives those writes.
 */
#include "equipment/stream.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include "ui/crt.h"

const char *const STREAM_HEADING =
    "     T         P         V         H         S       X        F\n";
const char *const NOZZLE_HEADING =
    "     T         P         V         H         S       X        U\n";
const char *const INLET_HELP =
    "\nP=pressure, H=enthalpy, F=flow (+F for entering -F for exiting)\n";

// Dead-state temperature of the irreversibilities, degrees R (0 F).
static const double DEAD_STATE_T = 459.67;

static char pending[TEXTBUF_SIZE];

bool eq_readline(const char *prompt)
{
    crtputs(prompt);
    return crtgets(textbuf, TEXTBUF_SIZE);
}

// Elements of v from the returned count onwards may be unset, so callers must compare the count
// first; "5 nan 7" returns 1.
int eq_scan(int count, float *v)
{
    int got = 0;
    switch (count) {
    case 1: got = std::sscanf(textbuf, "%f", &v[0]); break;
    case 2: got = std::sscanf(textbuf, "%f %f", &v[0], &v[1]); break;
    case 3: got = std::sscanf(textbuf, "%f %f %f", &v[0], &v[1], &v[2]); break;
    case 4: got = std::sscanf(textbuf, "%f %f %f %f", &v[0], &v[1], &v[2], &v[3]); break;
    default: return 0;
    }
    // sscanf gives EOF, a negative number, for a blank line.
    if (got < 0)
        return 0;
    // A nan cannot be clamped to anything sensible: it reads as text does.
    for (int i = 0; i < got; i++)
        if (std::isnan(v[i]))
            return i;
    return got;
}

float eq_pressure(float typed)
{
    return (float)clamp(enter_p(typed), model.pr_min, model.pr_max);
}

float eq_enthalpy(float typed)
{
    return (float)clamp(enter_h(typed), model.h_min, model.h_max);
}

float eq_flow(float typed)
{
    return (float)clamp(typed / (double)units.f_factor, -FLOW_LIMIT, FLOW_LIMIT);
}

double eq_finite_h(double h)
{
    // Infinity and nan both fail this test and go on to the clamp; a finite h outside the model's
    // range is returned unchanged.
    if (std::fabs(h) <= FLT_MAX)
        return h;
    return clamp(h, model.h_min, model.h_max);   // nan goes to h_min
}

double eq_bounded(double value, double limit)
{
    if (std::isnan(value))
        return 0;
    return clamp(value, -limit, limit);
}

void eq_complete(Stream &st)
{
    state_ph(model, st.pr, st.h, &st.tr, &st.vr, &st.x, &st.s);
}

// On false st is left untouched.
bool eq_read_stream(const char *prompt, Stream &st)
{
    float v[3];
    if (!eq_readline(prompt) || eq_scan(3, v) < 3)
        return false;
    st.pr = eq_pressure(v[0]);
    st.h = eq_enthalpy(v[1]);
    st.f = eq_flow(v[2]);
    eq_complete(st);
    return true;
}

const char *eq_inlet_fault(const Stream &in)
{
    if (in.f <= 0)
        return "flow is zero or negative\n";
    if (in.pr < sat_pressure(model, model.tr_min))
        return "P is below minimum\n";
    // eq_pressure clamps a too-high entry to the maximum, so equality has to count as a fault.
    if (!(in.pr < model.pr_max))
        return "P is at or above maximum\n";
    return nullptr;
}

void eq_row(const char *label, const Stream &st)
{
    echotext(label);
    print_stream_line(st.tr, st.pr, st.vr, st.h, st.s, st.x, st.f);
}

void eq_value_line(const char *label, double value)
{
    std::snprintf(textbuf, TEXTBUF_SIZE, "%s", label);
    append_sci9(value, textbuf);
    std::strcat(textbuf, "\n");
    echotext(textbuf);
}

// The result points into textbuf and lasts only until the next write there.
const char *eq_percent(const char *fmt, double value)
{
    std::snprintf(textbuf, TEXTBUF_SIZE, fmt, value);
    return textbuf;
}

void eq_pend(const char *text)
{
    // Copying the buffer onto itself would be undefined in snprintf; the text already pending
    // simply stays.
    if (text != pending)
        std::snprintf(pending, sizeof pending, "%s", text);
}

void eq_pend_write()
{
    // The text is not cleared, so it is written again unless a new one is pended.
    echotext(pending);
}

double eq_power(double h_rate)
{
    return h_rate * model.gas_const * model.tc_abs * units.power_factor;
}

double eq_irreversibility(double s_rate)
{
    return dmax(0.0, s_rate * model.gas_const * units.power_factor * DEAD_STATE_T);
}
