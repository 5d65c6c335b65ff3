#include <cmath>

#include "equipment/equipment.h"
#include "equipment/stream.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include "ui/crt.h"

// ft2/s2 per Btu/lbm (2 gc J).
static const double VELOCITY_SQ_PER_H = 50056.3092;

static const int CHOKE_STEPS = 11;
// The program's own wet sound speed at low pressures is next to nothing (its liquid part
// comes from differences of 4-byte volumes), so a choked search from the lowest pressure
// leaves the dome in a step or two. A method computing in double has it from its
// equation's own derivative, near 1000 ft/s in wet steam: each step then gains about a
// third of a decade, and the throat is some 30 steps up.
static const int CHOKE_STEPS_WIDE = 60;

// Speed of sound in ft/s; 0 where the model gives nothing usable.
static double nozzle_sound(double tr, double vr, double pr)
{
    double c = std::sqrt(model.Pc * model.vc * SOUND_SQ_PER_PV) * sound_speed(model, tr, vr, pr);
    return std::isfinite(c) && c > 0 ? c : 0;
}

// Velocity from an enthalpy-like drop (reduced), never imaginary.
static double nozzle_velocity(double drop)
{
    return std::sqrt(dmax(0.0, drop * model.gas_const * model.tc_abs * VELOCITY_SQ_PER_H));
}

// Moves a too-fast exit towards the pressure at which it is sonic, never above inlet.
static float nozzle_choke(float p, double u, double c, float inlet)
{
    if (c <= 0)
        return inlet;
    return (float)dmin(inlet, p * std::sqrt(u / c));
}

struct NozzleExit {
    float tr, pr, vr, x, h, s, u;
    double c;
    int chokes;
};

static void nozzle_isentropic(NozzleExit &e, const Stream &in)
{
    state_ps(model, e.pr, in.s, &e.tr, &e.vr, &e.x, &e.h);
    e.s = in.s;
    e.u = (float)nozzle_velocity((double)in.h - e.h);
    e.c = nozzle_sound(e.tr, e.vr, e.pr);
}

static void nozzle_isenthalpic(NozzleExit &e, const Stream &in)
{
    state_ph(model, e.pr, in.h, &e.tr, &e.vr, &e.x, &e.s);
    e.h = in.h;
    e.u = (float)nozzle_velocity(((double)e.s - in.s) * ((double)in.tr + e.tr) / 2);
    e.c = nozzle_sound(e.tr, e.vr, e.pr);
}

static void nozzle_exit(NozzleExit &e, const Stream &in, float pe,
                        void (*solve)(NozzleExit &, const Stream &))
{
    e.pr = pe;
    solve(e, in);
    e.chokes = 0;
    int steps = method_ops(model).is_reference ? CHOKE_STEPS : CHOKE_STEPS_WIDE;
    while (e.u > e.c && e.chokes < steps) {
        e.chokes++;
        e.pr = nozzle_choke(e.pr, e.u, e.c, in.pr);
        solve(e, in);
    }
}

static void nozzle_row(const char *label, const NozzleExit &e)
{
    echotext(label);
    print_nozzle_line(e.tr, e.pr, e.vr, e.h, e.s, e.x, e.u, e.chokes);
}

// Expansion from rest to an exit pressure: the isentropic and the isenthalpic exits.
void solve_nozzle()
{
    showhead();
    echotext("\nsolving nozzle (ideal expander)");
    for (;;) {
        crtputs("\nP=pressure, H=enthalpy, U=velocity\n");
        float v[2];
        if (!eq_readline("enter inlet P,H (or blank to quit) ") || eq_scan(2, v) < 2)
            break;
        Stream in;
        in.pr = eq_pressure(v[0]);
        in.h = eq_enthalpy(v[1]);
        in.f = 0;
        eq_complete(in);

        for (;;) {
            if (!eq_readline("\nenter exit P (set P=0 for choked) ") || eq_scan(1, v) < 1)
                break;
            float pe = (float)clamp(enter_p(v[0]), model.pr_min, in.pr);

            prnwrite("\n");
            echotext("      ");
            echotext(NOZZLE_HEADING);
            echotext("inlet ");
            print_nozzle_line(in.tr, in.pr, in.vr, in.h, in.s, in.x, 0, 0);

            NozzleExit ds, dh;
            nozzle_exit(ds, in, pe, nozzle_isentropic);
            nozzle_row("dS=0  ", ds);
            nozzle_exit(dh, in, pe, nozzle_isenthalpic);
            nozzle_row("dH=0  ", dh);
            if (ds.chokes + dh.chokes != 0)
                echotext("! indicated choked flow (velocity is sonic)\n");
        }
    }
    prneject();
}
