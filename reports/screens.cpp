// The properties menu and its question-and-answer screens: a title, one typed line at a
// time, the state printed, until a blank or incomplete line.
#include "reports/reports.h"
#include "model/model.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include <cstdio>
#include <cstring>

// Reads one line into textbuf and scans the screen's numbers; false ends the screen
// (end of input, a blank line, or fewer numbers than the screen needs).
static bool screen_read(const char *prompt, int count, float *a, float *b)
{
    crtputs(prompt);
    if (!crtgets(textbuf, TEXTBUF_SIZE))
        return false;
    int n = count == 1 ? sscanf(textbuf, "%f", a) : sscanf(textbuf, "%f %f", a, b);
    return n >= count;
}

static void screen_start(const char *title)
{
    showhead();
    echotext(title);
}

static void state_block(float tr, double vr, float pr, float h, float s, float x)
{
    float cp, cv, d, k;
    transport_tvp(model, tr, vr, pr, &cp, &cv, &d, &k);
    print_state_line(tr, vr, pr, x);
    print_property_line(h, s, cp, cv, d, k);
}

static void phase_line(const char *label, float tr, double v, float pr)
{
    float h, s, x, cp, cv, d, k;
    caloric_tvp(model, tr, v, pr, &h, &s, &x);
    transport_tvp(model, tr, v, pr, &cp, &cv, &d, &k);
    echotext(label);
    print_property_line(h, s, cp, cv, d, k);
}

static void saturation_block(float tr, float pr)
{
    double vf = sat_liquid_volume(model, tr), vg = sat_vapour_volume(model, tr);
    strcpy(textbuf, "\nTs=");
    append_sci9(show_t(tr), textbuf);
    strcat(textbuf, ", Ps=");
    append_sci_trim(show_p(pr), textbuf);
    strcat(textbuf, ", Vf=");
    append_sci_trim(show_v(vf), textbuf);
    strcat(textbuf, ", Vg=");
    append_sci_trim(show_v(vg), textbuf);
    strcat(textbuf, ", Zf=");
    append_sci_trim(model.Zc * pr * vf / tr, textbuf);
    strcat(textbuf, ", Zg=");
    append_sci_trim(model.Zc * pr * vg / tr, textbuf);
    strcat(textbuf, "\n");
    echotext(textbuf);
    phase_line("f: ", tr, vf, pr);
    phase_line("g: ", tr, vg, pr);
}

void props_from_sat(bool from_temperature)
{
    screen_start(from_temperature ? "\nproperties from Tsat\n" : "\nproperties from Psat\n");
    float v, unused;
    while (screen_read(from_temperature ? "\nenter Tsat (or blank to quit) "
                                        : "\nenter Psat (or blank to quit) ",
                       1, &v, &unused)) {
        float tr, pr;
        if (from_temperature) {
            tr = (float)clamp(enter_t(v), model.tr_min, 1);
            pr = (float)sat_pressure(model, tr);
        } else {
            pr = (float)clamp(enter_p(v), model.pr_min, 1);
            tr = (float)sat_temperature(model, pr);
        }
        saturation_block(tr, pr);
    }
    prneject();
}

void props_from_tp()
{
    screen_start("\nproperties from T & P\n");
    float t, p;
    while (screen_read("\nenter T,P (or blank to quit) ", 2, &t, &p)) {
        float tr = (float)clamp(enter_t(t), model.tr_min, model.tr_max);
        float pr = (float)clamp(enter_p(p), model.pr_min, model.pr_max);
        float vr = (float)volume_tp(model, tr, pr);
        float h, s, x;
        caloric_tp(model, tr, vr, pr, &h, &s, &x);
        state_block(tr, vr, pr, h, s, x);
    }
    prneject();
}

void props_from_tv()
{
    screen_start("\nproperties from T & V\n");
    float t, v;
    while (screen_read("\nenter T,V (or blank to quit) ", 2, &t, &v)) {
        float tr = (float)clamp(enter_t(t), model.tr_min, model.tr_max);
        double vr = (float)clamp(enter_v(v), eos_min_volume(model, tr), model.vr_max);
        float pr = (float)pressure_tv(model, tr, vr);
        // Just inside the saturated-liquid volume (which comes from the saturation table, not
        // from the equation) the equation's pressure is that of its unstable branch: below
        // the saturation pressure, or not positive at all. No such state exists; the nearest
        // real one is the saturated liquid.
        if (tr < 1) {
            double vl = sat_liquid_volume(model, tr);
            float ps = (float)sat_pressure(model, tr);
            if (!(pr > 0) || (vr < vl && pr < ps)) {
                vr = vl;
                pr = ps;
            }
        }
        float h, s, x;
        caloric_tvp(model, tr, vr, pr, &h, &s, &x);
        state_block(tr, vr, pr, h, s, x);
    }
    prneject();
}

void props_from_sat_x(bool from_temperature)
{
    screen_start(from_temperature ? "\nproperties from Tsat & X\n"
                                  : "\nproperties from Psat & X\n");
    float a, q;
    while (screen_read(from_temperature ? "\nenter Tsat,X (or blank to quit) "
                                        : "\nenter Psat,X (or blank to quit) ",
                       2, &a, &q)) {
        float tr, pr;
        if (from_temperature) {
            tr = (float)clamp(enter_t(a), model.tr_min, model.tr_max);
            pr = (float)sat_pressure(model, tr);
        } else {
            pr = (float)clamp(enter_p(a), model.pr_min, model.pr_max);
            tr = (float)sat_temperature(model, pr);
        }
        float x = (float)clamp(q, 0, 1);
        // Held in double and weighted so that X = 0 and 1 give the saturated volumes
        // exactly: a rounded volume could fall just outside the dome and lose its quality.
        double vf = sat_liquid_volume(model, tr), vg = sat_vapour_volume(model, tr);
        double vr = (1 - (double)x) * vf + x * vg;
        float h, s;
        caloric_tvp(model, tr, vr, pr, &h, &s, &x);
        state_block(tr, vr, pr, h, s, x);
    }
    prneject();
}

void props_from_ph_ps(bool from_enthalpy)
{
    screen_start(from_enthalpy ? "\nproperties from P & H\n" : "\nproperties from P & S\n");
    float p, e;
    while (screen_read(from_enthalpy ? "\nenter P,H (or blank to quit) "
                                     : "\nenter P,S (or blank to quit) ",
                       2, &p, &e)) {
        float pr = (float)clamp(enter_p(p), model.pr_min, model.pr_max);
        float tr, vr, x, h, s;
        if (from_enthalpy) {
            h = (float)clamp(enter_h(e), model.h_min, model.h_max);
            state_ph(model, pr, h, &tr, &vr, &x, &s);
        } else {
            s = (float)clamp(enter_s(e), model.s_min, model.s_max);
            state_ps(model, pr, s, &tr, &vr, &x, &h);
        }
        state_block(tr, vr, pr, h, s, x);
    }
    prneject();
}

static const char *const property_items[9] = {
    "1. properties from Tsat",    "2. properties from Psat",    "3. properties from T and P",
    "4. properties from T and V", "5. properties from T and X", "6. properties from P and X",
    "7. properties from P and H", "8. properties from P and S", "Critical properties",
};

// The item chosen with Enter, or 0 for Esc.
static int properties_choose()
{
    menu_open();
    for (const char *item : property_items)
        mentxt(item);
    mentxt(printer_item());
    mentxt(units_item());
    menu_show("return");
    return menu_choose("PROPERTIES_MENU");
}

void properties_menu()
{
    if (!model_ready)
        return;
    for (;;) {
        switch (properties_choose()) {
        case 0: return;
        case 1: props_from_sat(true); break;
        case 2: props_from_sat(false); break;
        case 3: props_from_tp(); break;
        case 4: props_from_tv(); break;
        case 5: props_from_sat_x(true); break;
        case 6: props_from_sat_x(false); break;
        case 7: props_from_ph_ps(true); break;
        case 8: props_from_ph_ps(false); break;
        case 9:
            crtclear();
            list_critical_properties();
            offercopy("QUARN.OUT");
            break;
        case 10: printer_switch(); break;
        case 11: units_switch(); break;
        default: break;
        }
    }
}
