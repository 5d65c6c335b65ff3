/*
 * Splits a wet stream into extracted saturated liquid and the remaining stream. Each pass shows
 * the pending message, reads one line, converts it to reduced values and checks it before any
 * phase properties are computed. Rejected input only pends a message and restarts the loop, so the
 * reason appears at the top of the next pass. A good pass prints three stream rows and pends the
 * effectiveness the same way.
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

// Removes liquid from a two-phase stream at its pressure and temperature.
// E > 0 is a liquid flow; E < 0 is minus the percentage of the liquid present.
void solve_separator()
{
    showhead();
    eq_pend("\nsolving liquid/vapor separator");
    for (;;) {
        eq_pend_write();
        crtputs("\nP=pressure, H=enthalpy, F=flow, E=liquid extraction flow\n");
        crtputs("(to specify extraction efficiency set E=-% extraction)\n");
        float v[4];
        // An incomplete line ends the calculation just as a blank one does.
        if (!eq_readline("enter P,H,F,E (or blank to quit) ") || eq_scan(4, v) < 4)
            break;
        Stream in;
        in.pr = eq_pressure(v[0]);
        in.h = eq_enthalpy(v[1]);
        in.f = eq_flow(v[2]);
        // Only a flow goes through the unit conversion; a percentage such as -80 must keep its
        // typed value.
        float e = v[3] > 0 ? eq_flow(v[3]) : v[3];

        if (in.f <= 0) {
            eq_pend("flow is zero or negative\n");
            continue;
        }
        if (in.pr < sat_pressure(model, model.tr_min)) {
            eq_pend("P is below minimum Psat\n");
            continue;
        }
        if (in.pr >= 1) {
            eq_pend("P is at or above the critical point\n");
            continue;
        }
        eq_complete(in);
        if (in.x < 0 || in.x > 1) {
            eq_pend("there is no liquid to extract\n");
            continue;
        }
        if (e == 0) {
            eq_pend("liquid extraction is zero\n");
            continue;
        }
        float eff = 0;
        if (e < 0) {
            eff = -e;
            if (eff <= 0 || eff > 100) {
                eq_pend("extract effectiveness out of range (Eff<=0 or Eff>100)\n");
                continue;
            }
        }

        // With f=1000 and x=0.9 the liquid is 100: E=250 is cut to 100 (100%), while E=-80
        // extracts 80.
        double liquid = (1.0 - in.x) * in.f;
        if (e > 0) {
            e = (float)dmin(e, liquid);
            eff = (float)(100.0 * e / dmax(1e-10, liquid));
        } else {
            e = (float)(liquid * eff / 100.0);
        }

        double vf = sat_liquid_volume(model, in.tr), vg = sat_vapour_volume(model, in.tr);
        double hf = enthalpy_tvp(model, in.tr, vf, in.pr), hg = enthalpy_tvp(model, in.tr, vg, in.pr);
        double sf = entropy_tvp(model, in.tr, vf, in.pr), sg = entropy_tvp(model, in.tr, vg, in.pr);

        // The fields follow Stream's order tr, pr, vr, h, s, x, f; quality 0 marks saturated
        // liquid.
        Stream out = {in.tr, in.pr, (float)vf, (float)hf, (float)sf, 0.0f, e};
        Stream rest;
        rest.tr = in.tr;
        rest.pr = in.pr;
        rest.f = (float)((double)in.f - e);
        // At most 1: an extraction cut to the liquid present rounds, as a 4-byte real,
        // to a hair above it, and what is left is then saturated vapour, not superheated.
        rest.x = (float)dmin(1.0, (double)in.x * in.f / dmax(1e-10, (double)in.f - e));
        // All the vapour stays in this stream, so its properties lie between the saturated values
        // in proportion to its new quality, 900/920=0.978 when 80 of 1000 is extracted at x=0.9.
        rest.vr = (float)(vf + rest.x * (vg - vf));
        rest.h = (float)(hf + rest.x * (hg - hf));
        rest.s = (float)(sf + rest.x * (sg - sf));

        prnwrite("\n");
        echotext("   ");
        echotext(STREAM_HEADING);
        eq_row("1: ", in);
        eq_row("2: ", out);
        eq_row("3: ", rest);

        std::snprintf(textbuf, TEXTBUF_SIZE, "moisture removal effectiveness=%G%%\n",
                      sig_digits(eff, 3));
        eq_pend(textbuf);
    }
    prneject();
}
