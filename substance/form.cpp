// The add/modify substance form: a data-entry block over a scratch copy of the selected
// substance in display units, with estimates, restores, physical checks and the save.
#include "substance/substance.h"
#include "model/model.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/blk.h"
#include "ui/crt.h"
#include "ui/msg.h"
#include "ui/str.h"
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

enum { F_NAME = 1, F_WM, F_TZ, F_TB, F_TC, F_PC, F_ZC, F_CP, F_DC, F_KC };
enum { LABEL_WIDTH = 33, NAME_WIDTH = 12, VALUE_WIDTH = 8 };

static const char NAME_REFUSED[] = "`'\" =:;.,";
static const double RANKINE = 459.67;

static Substance form_rec;   // the record being edited, in display units

static float *rec_value(Substance &s, int field)
{
    float *v[] = {&s.Wm, &s.Tz, &s.Tb, &s.Tc, &s.Pc, &s.Zc, &s.Cp, &s.Dc, &s.Kc};
    return v[field - F_WM];
}

static double to_display(int field, double v)
{
    switch (field) {
    case F_TZ: case F_TB: case F_TC: return (v + units.t_offset) * units.t_scale;
    case F_PC: return v * units.p_factor;
    case F_CP: return v * units.cp_factor;
    case F_DC: return v * units.d_factor;
    case F_KC: return v * units.k_factor;
    default: return v;
    }
}

static double to_english(int field, double v)
{
    switch (field) {
    case F_TZ: case F_TB: case F_TC: return v / units.t_scale - units.t_offset;
    case F_PC: return v / units.p_factor;
    case F_CP: return v / units.cp_factor;
    case F_DC: return v / units.d_factor;
    case F_KC: return v / units.k_factor;
    default: return v;
    }
}

// A converted value held in a float: one beyond the float range (the largest value a
// field takes, divided by a small factor) is held at the largest float of its sign.
static float form_float(double v)
{
    if (v > FLT_MAX)
        return FLT_MAX;
    if (v < -FLT_MAX)
        return -FLT_MAX;
    return (float)v;
}

// The form's values as a record in English units.
static Substance form_english()
{
    Substance e = form_rec;
    for (int f = F_WM; f <= F_KC; f++)
        *rec_value(e, f) = form_float(to_english(f, *rec_value(form_rec, f)));
    return e;
}

static void form_restore(int field)
{
    if (field == F_NAME)
        scopy(selected.name, form_rec.name);
    else
        *rec_value(form_rec, field) = form_float(to_display(field, *rec_value(selected, field)));
}

static void form_setup()
{
    for (int f = F_NAME; f <= F_KC; f++)
        form_restore(f);
    crtclear();
    blkini(menu_colours.style, menu_colours.frame, menu_colours.header, menu_colours.text,
           menu_colours.footer);
    blkhed("QUARN: add/modify substance");
    char line[80];
    scopy("name of substance", line);
    dotpad(line, LABEL_WIDTH);
    scat(" ", line);
    char *p = send(line);
    for (int i = 0; i < NAME_WIDTH; i++)
        *p++ = (char)FIELD_TEXT;
    *p = 0;
    blktxt(line, form_rec.name);
    const char *const *unit_text = units.si ? substance_units_si : substance_units_english;
    for (int f = F_WM; f <= F_KC; f++) {
        scopy(substance_labels[f - F_WM], line);
        dotpad(line, LABEL_WIDTH);
        scat(" ", line);
        p = send(line);
        for (int i = 0; i < VALUE_WIDTH; i++)
            *p++ = (char)FIELD_REAL;
        *p++ = ' ';
        *p = 0;
        scat(unit_text[f - F_WM], line);
        blktxt(line, rec_value(form_rec, f));
    }
    blkfot("Esc to cancel, F10 to accept, or ? for help");
    blksho();
}

static void form_help(int field)
{
    char topic[40];
    if (field == F_NAME) {
        scopy("NAME_OF_SUBSTANCE", topic);
    } else {
        scopy(substance_labels[field - F_WM], topic);
        strup(topic);
        for (char *c = topic; *c; c++)
            if (*c == ' ')
                *c = '_';
    }
    showhelp(help_colours, topic);
}

// A refused entry: tell the user, redraw, and send them to the field.
static void form_refuse(const char *msg, int field)
{
    msgkey(warning_colours, msg);
    blksho();
    blkfld(field);
}

// The value a real field holds once it has been shown and read back from the screen.
static float form_shown(double v)
{
    char text[VALUE_WIDTH + 1];
    fmtreal(text, (float)v, VALUE_WIDTH, true);
    return (float)atof(text);
}

// A value out of bounds: tell the user, write the English value corrected, go to it.
// A correction onto an upper bound itself is written as the largest value the field can
// show that does not exceed the bound: rounded up for the screen and read back, the bound
// would fail the same test again at every F10.
static void form_correct(const char *msg, int field, double english, bool at_bound = false)
{
    msgkey(warning_colours, msg);
    double v = (float)to_display(field, (float)english);
    auto inside = [&](double x) {
        return !(form_float(to_english(field, form_shown(x))) > english);
    };
    if (at_bound && !inside(v)) {
        double lo = v - std::fabs(v) - 1, hi = v;   // lo is inside, hi is not
        for (int i = 0; i < 64; i++) {
            double mid = (lo + hi) / 2;
            if (mid == lo || mid == hi)
                break;
            if (inside(mid))
                lo = mid;
            else
                hi = mid;
        }
        v = form_shown(lo);
    }
    *rec_value(form_rec, field) = (float)v;
    blksho();
    blkfld(field);
}

// Estimates of fields 5..10 in English units (degrees F, psia, ...) from the others.
static double form_estimate_value(const Substance &e, int field)
{
    double tb = e.Tb + RANKINE, tc = e.Tc + RANKINE, tc_k = tc / 1.8, pa = e.Pc / 14.696;
    switch (field) {
    case F_TC: return 1.47 * std::pow(tb, 1.03) - RANKINE;
    case F_PC: return 14.696 * std::exp(((0.371 - e.Zc) / 0.0343) * (tc / tb - 1));
    case F_ZC: return 0.27f;
    case F_CP: return 6.9552 / e.Wm;
    case F_DC:
        return 7.4 * std::pow(e.Wm, 0.5) * std::pow(pa, 0.67) / std::pow(tc_k, 0.167) *
               0.00024191;
    default:
        return 0.0228 * std::pow(pa, 0.563) / std::pow(e.Wm, 0.333) / std::pow(tc_k, 0.2);
    }
}

static void form_estimate(const Substance &e, int field)
{
    if (field < F_TC) {
        showhelp(warning_colours, "CAN'T_ESTIMATE");
        return;
    }
    // The other constants may make the correlation meaningless (a negative pressure
    // raised to a power, an overflowing exponential): that is no estimate either.
    float v = (float)to_display(field, (float)form_estimate_value(e, field));
    if (!std::isfinite(v)) {
        showhelp(warning_colours, "CAN'T_ESTIMATE");
        return;
    }
    *rec_value(form_rec, field) = v;
    blksho();
    blkfld(field);
}

// Wm and Tb, which every estimate needs. True when one was corrected. Each lower bound is
// written so that a constant that is not a number (nan from a hand-edited QUARN.DAT)
// fails it too.
static bool form_basic_checks(const Substance &e)
{
    if (!(e.Wm >= 1))
        form_correct("molecular weight too small", F_WM, 1);
    else if (e.Wm > 9999)
        form_correct("molecular weight too large", F_WM, 9999);
    else if (!(e.Tb >= -453))
        form_correct("boiling point too low", F_TB, -452);
    else if (e.Tb > 9999)
        form_correct("boiling point too high", F_TB, 9998);
    else
        return false;
    return true;
}

// The physical limits, first failure wins. True when one was corrected.
static bool form_full_checks(const Substance &e)
{
    double tb = e.Tb + RANKINE, tc = e.Tc + RANKINE, tz = e.Tz + RANKINE;
    if (!(0.75 * tc >= tb))
        form_correct("critical temperature too low (3Tc<4Tb)", F_TC, 1.334 * tb - RANKINE);
    else if (3 * tb < tc)
        form_correct("critical temperature too high (Tc>3Tb)", F_TC, 2.99 * tb - RANKINE);
    else if (!(e.Pc >= 73.48))
        form_correct("critical pressure too low (Pc<5atm)", F_PC, 74.9496);
    else if (e.Pc > 7348)
        form_correct("critical pressure too high (Pc>500atm)", F_PC, 7333.304);
    else if (!(tz >= tc / 3))
        form_correct("reference temperature too low (Tz<Tc/3)", F_TZ, 0.334 * tc - RANKINE);
    else if (tz > tc)
        form_correct("reference temperature too high (Tz>Tc)", F_TZ, e.Tc, true);
    else if (!(e.Zc >= 0.2))
        form_correct("critical compressibility too low (Zc<.2)", F_ZC, 0.2001f);
    else if (3 * e.Zc > 1)
        form_correct("critical compressibility too high (Zc>1/3)", F_ZC, 0.333f);
    else if (!(e.Cp >= 4.968 / e.Wm))
        form_correct("specific heat too low (Cp<2.5R)", F_CP, 5.16672 / e.Wm);
    else if (e.Cp > 59.616 / e.Wm)
        form_correct("specific heat too high (Cp>30R)", F_CP, 59.616 / e.Wm, true);
    else if (e.Dc == 0 || !std::isfinite(e.Dc))   // no better than none
        form_correct("critical dynamic viscosity is zero (Dc=0)", F_DC,
                     form_estimate_value(e, F_DC));
    else if (e.Kc == 0 || !std::isfinite(e.Kc))
        form_correct("critical thermal conductivity is zero (Kc=0)", F_KC,
                     form_estimate_value(e, F_KC));
    else
        return false;
    return true;
}

// Runs the block until the record is accepted (true, block ended, selected record set)
// or the user cancels (false, block ended, nothing changed).
static bool form_run()
{
    for (;;) {
        int key, field;
        blkedt(menu_colours.highlight, &key, &field);
        if (key == KEY_ESC) {
            if (msgask(warning_colours, "Are you sure you want to cancel this?(Y/N)") == 'Y') {
                blkend();
                return false;
            }
            continue;
        }
        if (key == '?') {
            form_help(field);
            continue;
        }
        ljust(form_rec.name);
        strup(form_rec.name);
        if (form_rec.name[0] == 0) {
            form_refuse("blank substance name", F_NAME);
            continue;
        }
        if (setpos(NAME_REFUSED, form_rec.name)) {
            char msg[80];
            snprintf(msg, sizeof msg, "illegal character [%s] in substance name", NAME_REFUSED);
            form_refuse(msg, F_NAME);
            continue;
        }
        if (key == KEY_ALT_R) {
            form_restore(field);
            blksho();
            blkfld(field);
            continue;
        }
        if (key != KEY_ALT_E && key != KEY_F10)
            continue;
        Substance e = form_english();
        if (form_basic_checks(e))
            continue;
        if (key == KEY_ALT_E) {
            form_estimate(e, field);
            continue;
        }
        if (form_full_checks(e))
            continue;
        blkend();
        selected = form_english();
        return true;
    }
}

// Puts the selected record into QUARN.DAT. False when the user declined to overwrite an
// entry of the same name and wants the form again.
static bool form_save()
{
    SubstanceTable t;
    db_table_init(&t);
    FILE *f = db_open();
    msgsho(message_colours, "reading database... please wait");
    db_read(&t, f, " will be removed from database");
    bool replaced = false;
    for (int i = 0; i < t.count; i++) {
        if (scmp(t.rec[i].name, selected.name) != 0)
            continue;
        char q[80];
        snprintf(q, sizeof q, "%s already in database... overwrite?(Y/N)", selected.name);
        if (msgask(warning_colours, q) != 'Y') {
            dbfree(&t);
            return false;
        }
        t.rec[i] = selected;
        replaced = true;
        break;
    }
    msgsho(message_colours, "updating database... please wait");
    dbsave(&t, selected, replaced);
    return true;
}

void dbedit()
{
    bool accepted = false;
    for (;;) {
        form_setup();
        if (!form_run())
            break;
        accepted = true;
        char q[80];
        snprintf(q, sizeof q, "save %s in database?(Y/N)", selected.name);
        if (msgask(message_colours, q) != 'Y')
            break;
        if (form_save())
            break;
    }
    // The selected record is now the accepted one: never leave the model of another
    // substance in force under its name.
    if (accepted)
        initialize_properties();
}
