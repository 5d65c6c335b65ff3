/*
 * Balances mass, energy and entropy over streams that meet adiabatically. The junction takes two
 * signed streams and derives the third; the mixer accumulates flow-weighted sums until a blank
 * entry and then computes one mixture. Both complete the derived stream from its pressure and
 * enthalpy, and leave the irreversibility as a pending message for the next pass to write.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "equipment/equipment.h"
#include "equipment/stream.h"
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "services/units.h"
#include "ui/crt.h"

// "irreversibility=" and the kW of a reduced entropy rate, as the pending message.
static void pend_irreversibility(double s_rate)
{
    std::strcpy(textbuf, "irreversibility=");
    append_sci_trim(eq_irreversibility(s_rate), textbuf);
    std::strcat(textbuf, "\n");
    eq_pend(textbuf);
}

// Two streams given, the third closes the mass and energy balance.
// Flows are signed: + entering, - leaving.
void solve_junction()
{
    showhead();
    eq_pend("\nsolving 3-way junction");
    for (;;) {
        eq_pend_write();
        crtputs(INLET_HELP);
        Stream s1, s2, s3;
        if (!eq_read_stream("enter P,H,F for stream 1 (or blank to quit) ", s1))
            break;
        if (!eq_read_stream("enter P,H,F for stream 2 (or blank to quit) ", s2))
            break;

        s3.f = (float)(-(double)s1.f - s2.f);
        // A third stream that leaves gets the lower of the two pressures, one that enters the
        // higher. Flows of 10 and 5 give -15, so it leaves; -10 and 4 give 6, so it enters.
        s3.pr = s3.f < 0 ? std::fmin(s1.pr, s2.pr) : std::fmax(s1.pr, s2.pr);
        double h3;
        // Flows that cancel would divide by zero below, so the plain mean of the two enthalpies
        // stands in.
        if (s3.f == 0)
            h3 = ((double)s1.h + s2.h) / 2;
        else
            h3 = -((double)s1.f * s1.h + (double)s2.f * s2.h) / s3.f;
        s3.h = (float)eq_finite_h(h3);
        eq_complete(s3);

        prnwrite("\n");
        echotext("   ");
        echotext(STREAM_HEADING);
        eq_row("1: ", s1);
        eq_row("2: ", s2);
        eq_row("3: ", s3);

        // Entering flows are positive, so the sum is entropy in less entropy out and the minus
        // sign turns it into generation: 21 in and 21.75 out give 0.75.
        double generated = -((double)s1.f * s1.s + (double)s2.f * s2.s + (double)s3.f * s3.s);
        pend_irreversibility(generated);
    }
    prneject();
}

// Any number of streams mixed adiabatically at the lowest of their pressures.
void solve_mixer()
{
    showhead();
    eq_pend("\nmixing streams");
    for (;;) {
        eq_pend_write();
        unsigned n = 0;
        crtputs(INLET_HELP);
        double pmix = 0, sum_f = 0, sum_fh = 0, sum_fs = 0, sum_abs_f = 0;
        for (;;) {
            char prompt[80];
            std::snprintf(prompt, sizeof prompt, "enter P,H,F for stream %u (or blank to quit) ",
                          n + 1);
            Stream st;
            if (!eq_read_stream(prompt, st))
                break;
            n++;
            // The first stream starts the running minimum; starting from the initial 0 would hold
            // pmix at 0 for positive pressures.
            if (n == 1) {
                prnwrite("\nstream");
                prnwrite(STREAM_HEADING);
                pmix = st.pr;
            } else {
                pmix = dmin(pmix, st.pr);
            }
            sum_f += st.f;
            sum_fh += (double)st.f * st.h;
            sum_fs += (double)st.f * st.s;
            sum_abs_f += std::fabs(st.f);
            crtputs("stream");
            crtputs(STREAM_HEADING);
            char label[16];
            std::snprintf(label, sizeof label, "%4u: ", n);
            eq_row(label, st);
        }
        // A blank at the first prompt leaves the mixer; after one or more streams it only closes
        // the list.
        if (n == 0)
            break;

        // Flows that cancel leave no mixture; within float rounding counts as cancelled.
        if (std::fabs(sum_f) <= 1e-6 * sum_abs_f) {
            eq_pend("flows sum to zero: no mixture to compute\n");
            continue;
        }
        Stream mix;
        mix.pr = (float)pmix;
        // Flow-weighted mean: 10 at 1.0 and 30 at 2.0 give 70 / 40 = 1.75. The test above keeps
        // the divisor from being zero.
        mix.h = (float)eq_finite_h(sum_fh / sum_f);
        mix.f = (float)sum_f;
        eq_complete(mix);
        crtputs("stream");
        crtputs(STREAM_HEADING);
        echotext("mixed:");
        print_stream_line(mix.tr, mix.pr, mix.vr, mix.h, mix.s, mix.x, sum_f);

        pend_irreversibility(sum_f * mix.s - sum_fs);
    }
    prneject();
}
