/*
 * Solves adiabatic compression from a given inlet to a higher pressure, working in reduced
 * quantities. Each pass reads the inlet, then an exit given by enthalpy or by efficiency, finds
 * the isentropic exit first and derives the real one from it. Rejected input leaves a pending
 * message that the next pass writes before it prompts again; a blank entry at either prompt ends
 * the loop.
 */
#include <cstdio>

#include "equipment/equipment.h"
#include "equipment/stream.h"
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include "ui/crt.h"

// Isentropic efficiency of a compression, percent. A compression with no enthalpy
// rise at all is ideal when the isentropic one has none either.
static double compressor_efficiency(double h1, double h2s, double h2)
{
    // With enthalpies 1.0 in, 1.5 ideal and 1.6 actual, the result is 100 * 0.5 / 0.6, about 83.3
    // percent.
    double rise = h2 - h1;
    if (rise == 0)
        return h2s == h1 ? 100.0 : 0.0;
    return eq_bounded(100.0 * (h2s - h1) / rise, PERCENT_LIMIT);
}

// Adiabatic compression to a higher pressure, given the exit enthalpy or -efficiency.
void solve_compressor()
{
    showhead();
    eq_pend("\nsolving adiabatic pump/compressor");
    for (;;) {
        eq_pend_write();
        crtputs("\nP=pressure, H=enthalpy, F=flow\n");
        Stream in;
        if (!eq_read_stream("enter inlet P,H,F (or blank to quit) ", in))
            break;
        if (const char *fault = eq_inlet_fault(in)) {
            eq_pend(fault);
            continue;
        }

        crtputs("to specify efficiency enter -Eff%,P below\n");
        float v[2];
        if (!eq_readline("enter exit P,H (or blank to quit) ") || eq_scan(2, v) < 2)
            break;
        // A negative first number marks the efficiency form: -85,600 means 85 percent at exit
        // pressure 600, while 600,1300 is pressure and enthalpy.
        bool given_eff = v[0] < 0;
        float eff = 0, typed_p, typed_h = 0;
        if (given_eff) {
            eff = -v[0];
            if (eff <= 0 || eff > 100) {
                eq_pend("efficiency out of range (Eff<=0 or Eff>100)\n");
                continue;
            }
            typed_p = v[1];
        } else {
            typed_p = v[0];
            typed_h = eq_enthalpy(v[1]);
        }
        Stream ideal, out;
        ideal.pr = out.pr = eq_pressure(typed_p);
        ideal.f = out.f = in.f;
        if (out.pr <= in.pr) {
            eq_pend("exit pressure is less than or equal to inlet pressure\n");
            continue;
        }
        // Written as a negated "less than" so that a NaN pressure, which passes the test above, is
        // refused here.
        if (!(out.pr < model.pr_max)) {
            eq_pend("P is at or above maximum\n");
            continue;
        }

        // The ideal exit keeps the inlet entropy at the exit pressure; both branches below need
        // its enthalpy.
        state_ps(model, ideal.pr, in.s, &ideal.tr, &ideal.vr, &ideal.x, &ideal.h);
        ideal.s = in.s;
        if (given_eff) {
            // Dividing by the efficiency enlarges the ideal rise: 1.0 in, 1.4 ideal and 80 percent
            // give 1.0 + 0.4 / 0.8 = 1.5.
            out.h = (float)eq_finite_h(in.h + ((double)ideal.h - in.h) * 100.0 / eff);
        } else {
            // A typed enthalpy below the ideal one is raised to it, so the efficiency worked out
            // next cannot pass 100 percent.
            out.h = (float)dmax(ideal.h, typed_h);
            eff = (float)compressor_efficiency(in.h, ideal.h, out.h);
        }
        eq_complete(out);

        prnwrite("\n");
        echotext("   ");
        echotext(STREAM_HEADING);
        eq_row("I: ", in);
        eq_row("S: ", ideal);
        eq_row("E: ", out);
        eq_value_line("isentropic power input ", eq_power(((double)ideal.h - in.h) * in.f));
        eq_value_line("actual power input.... ", eq_power(((double)out.h - in.h) * in.f));
        eq_value_line("irreversibility....... ",
                      eq_irreversibility(((double)out.s - in.s) * in.f));
        eq_pend(eq_percent("efficiency............ %9.2f%%\n", eff));
    }
    prneject();
}
