#include <cstdio>

#include "equipment/equipment.h"
#include "equipment/stream.h"
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include "ui/crt.h"

// Isentropic efficiency of an expansion, percent. An expansion whose isentropic exit
// has the inlet enthalpy is ideal when the actual one gives no work either.
static double turbine_efficiency(double h_in, double h_out, double h_ideal)
{
    double drop = h_in - h_ideal;
    if (drop == 0)
        return h_out == h_in ? 100.0 : 0.0;
    return eq_bounded(100.0 * (h_in - h_out) / drop, PERCENT_LIMIT);
}

// Running totals of one expansion from a turbine inlet.
struct Expansion {
    Stream inlet;           // the turbine inlet
    unsigned stage;         // the number of the next stage
    double work, entropy;   // sums of h * lbm/hr and s * lbm/hr over the stages
    float pr_last, h_last;  // exit pressure and enthalpy passed on by the last stage
};

enum StageResult { STAGE_NEXT, STAGE_END };

// One stage: asks for it, computes it and reports it. st is the stage inlet and becomes
// the stream passed on. STAGE_END when the expansion is over.
static StageResult turbine_stage(Expansion &t, Stream &st)
{
    crtputs("\nto specify efficiency enter -Eff%,P,F,E below\n");
    char prompt[80];
    std::snprintf(prompt, sizeof prompt, "enter stage %u P,H,F,E (or blank for last stage) ",
                  t.stage);
    float v[4] = {0, 0, 0, 0};
    if (!eq_readline(prompt))
        return STAGE_END;
    int got = eq_scan(4, v);
    if (got < 2)
        return STAGE_END;
    for (int i = got; i < 4; i++)
        v[i] = 0;

    bool given_eff = v[0] < 0;
    float eff = 0, typed_p, typed_h = 0;
    if (given_eff) {
        eff = -v[0];
        if (eff <= 0 || eff > 100) {
            echotext("efficiency out of range (Eff<=0 or Eff>100)\n");
            return STAGE_END;
        }
        typed_p = v[1];
    } else {
        typed_p = v[0];
        typed_h = eq_enthalpy(v[1]);
    }
    float pr = eq_pressure(typed_p);
    if (!(pr < st.pr)) {
        echotext("exit pressure is greater than or equal to inlet pressure\n");
        return STAGE_END;
    }
    if (pr < sat_pressure(model, model.tr_min)) {
        echotext("P is below minimum\n");
        return STAGE_END;
    }

    float fx = (float)clamp(v[2] / (double)units.f_factor, 0.0, st.f);
    float e = (float)clamp(v[3] / (double)units.f_factor, 0.0, (double)st.f - fx);
    if (fx == 0) {                      // nothing extracted: the whole flow leaves here
        fx = st.f;
        e = 0;
    }

    Stream ideal;
    ideal.pr = pr;
    state_ps(model, pr, st.s, &ideal.tr, &ideal.vr, &ideal.x, &ideal.h);
    ideal.s = st.s;
    ideal.f = st.f;

    Stream ex;
    ex.pr = pr;
    if (given_eff) {
        ex.h = (float)(st.h - ((double)st.h - ideal.h) * eff / 100.0);
    } else {
        ex.h = (float)dmax(typed_h, ideal.h);
        eff = (float)turbine_efficiency(st.h, ex.h, ideal.h);
    }
    eq_complete(ex);
    ex.f = fx;

    double s_rate = ((double)ex.s - st.s) * st.f;
    double w_ideal = ((double)st.h - ideal.h) * st.f;
    double w = ((double)st.h - ex.h) * st.f;
    t.entropy += s_rate;
    t.work += w;

    float fc = (float)((double)st.f - fx);
    Stream moist = ex;
    double removal = 0;
    if (ex.x >= 0 && ex.x < 1 && fc > 0) {
        e = (float)dmin(e, (1.0 - ex.x) * fc);
        // The whole saturated volume goes to the model: rounded to a float first, it can
        // fall just outside the dome and the removed water would show no quality.
        double vl = sat_liquid_volume(model, ex.tr);
        caloric_tvp(model, ex.tr, vl, pr, &moist.h, &moist.s, &moist.x);
        moist.vr = (float)vl;
        removal = 100.0 * e / fc / (1.0 - ex.x);
    } else {
        e = 0;
    }
    moist.f = e;

    Stream mixed = moist;
    float fm = (float)((double)fx + e);
    if (fm > 0) {
        mixed.h = (float)eq_finite_h(((double)fx * ex.h + (double)e * moist.h) / fm);
        eq_complete(mixed);
    }
    mixed.f = fm;

    Stream next;
    next.pr = pr;
    next.f = (float)((double)fc - e);
    if (next.f > 0)
        next.h = (float)eq_finite_h(((double)fc * ex.h - (double)e * moist.h) / next.f);
    else
        next.h = ex.h;
    eq_complete(next);

    char title[32];
    std::snprintf(title, sizeof title, "\nstage %u", t.stage);
    t.stage++;
    echotext(title);
    echotext(STREAM_HEADING);
    eq_row("inlet: ", st);
    eq_row("ideal: ", ideal);
    if (fx > 0)
        eq_row("extra: ", ex);
    if (e > 0)
        eq_row("moist: ", moist);
    if (fx > 0 && e > 0)
        eq_row("mixed: ", mixed);
    if (next.f > 0)
        eq_row(" next: ", next);
    eq_value_line("isentropic power output ", eq_power(w_ideal));
    eq_value_line("actual power output.... ", eq_power(w));
    eq_value_line("irreversibility........ ", eq_irreversibility(s_rate));
    echotext(eq_percent("efficiency............. %9.2f%%\n", eff));
    if (removal > 0)
        echotext(eq_percent("extraction............. %9.2f%%\n", removal));

    t.pr_last = pr;
    t.h_last = next.h;
    if (!(next.f > 0))
        return STAGE_END;
    st = next;
    return STAGE_NEXT;
}

// Totals after two or more stages; the efficiency line becomes the pending message.
static void turbine_summary(const Expansion &t)
{
    float tr, vr, x, h_ideal;
    state_ps(model, t.pr_last, t.inlet.s, &tr, &vr, &x, &h_ideal);
    float eff = (float)turbine_efficiency(t.inlet.h, t.h_last, h_ideal);
    eq_value_line("\ntotal power output..... ", eq_power(t.work));
    eq_value_line("total irreversibility.. ", eq_irreversibility(t.entropy));
    eq_pend(eq_percent("total efficiency....... %9.2f%%\n", eff));
}

// A stream through one or more adiabatic stages with extraction and moisture removal.
void solve_turbine()
{
    showhead();
    eq_pend("\nsolving adiabatic turbine/expander\n");
    bool write_pending = true;
    for (;;) {
        if (write_pending)
            eq_pend_write();
        write_pending = true;
        crtputs("\nP=pressure, H=enthalpy, F=extraction flow, E=moisture extraction flow\n");
        Expansion t;
        if (!eq_read_stream("enter inlet P,H,F (or blank to quit) ", t.inlet))
            break;
        if (const char *fault = eq_inlet_fault(t.inlet)) {
            eq_pend(fault);
            continue;
        }
        t.stage = 1;
        t.work = t.entropy = 0;
        t.pr_last = t.inlet.pr;
        t.h_last = t.inlet.h;

        Stream st = t.inlet;
        while (turbine_stage(t, st) == STAGE_NEXT) {
        }
        if (t.stage >= 3)
            turbine_summary(t);
        else
            write_pending = false;
    }
    prneject();
}
