// The estimation methods. Each one is a record of the routines it computes with, and the
// records stand in one table (method.cpp), the only list of methods there is: the menu,
// the help topics, the library's method names and every public routine of model.h come
// from it. A record gives a few primitives; the rest (the lever rule in the dome, its
// sound speed, pressure from (T, v), the double and float forms) is written once over
// them in the method-neutral files, unless a method gives its own.
#pragma once

struct SubstanceModel;
struct Substance;
struct ModelHooks;
struct ModelEval;
struct Molecule;

// Where a (tr, vr) at pr lies against the dome, by the method's own rule: inside, the
// quality x of the mixture of its saturated volumes vl < vv; outside, x is 1e9 on the
// vapour's side of the method's critical volume (side +1), -1e9 on the liquid's (side -1).
// Every routine that needs a phase or a quality asks this one, so that a state's phase
// does not depend on which of its properties were asked for.
struct DomeSplit {
    bool inside;
    int side;
    double x, vl, vv;
};

struct MethodOps {
    const char *name;             // as the user types it, case ignored: "QUARN"
    const char *menu_text;        // its item in the Alt+E menu: the name, then what it is
    unsigned long data;           // its alternative of MethodData: method_data<its type>
    // Traits, asked instead of which method it is.
    bool holds_floats;            // stores and returns 4-byte reals (inputs held so too)
    bool is_reference;            // the program's own output: pages, charts, steps as ever
    bool is_design;               // the design method: the library's default
    bool uses_molecule;           // its build reads the molecule (the companion's formula)
    const MethodOps *base;        // the method a tabular method samples; null for the others
    // What its build can fail with beyond the validation every method runs; each a help
    // topic of QUARN.HLP.
    const char *const *messages;
    int message_count;
    // Fills the record's data (its own alternative of SubstanceModel::data) from s; null
    // or the failure message.
    const char *(*build)(SubstanceModel &model, const Substance &s, const ModelHooks &hooks,
                         const Molecule &molecule);

    // Saturation at tr (pressure and both volumes) and at pr (temperature and both
    // volumes); false where the method has no saturation state there.
    bool (*sat_t)(const ModelEval &, double tr, double *pr, double *vl, double *vv);
    bool (*sat_p)(const ModelEval &, double pr, double *tr, double *vl, double *vv);
    // Optional: dpr/dtr along the saturation curve at tr (pr its pressure); null is a
    // central difference of sat_pressure (one-sided at Tc), which a curve fitted for its
    // own sake needs. A curve of equal fugacities has Clapeyron's slope exactly.
    double (*sat_slope)(const ModelEval &, double tr, double pr);
    // The same one value at a time, as sat_pressure and the rest of model.h give them.
    double (*sat_pressure)(const ModelEval &, double tr);
    double (*sat_temperature)(const ModelEval &, double pr);
    double (*sat_liquid_volume)(const ModelEval &, double tr);
    double (*sat_vapour_volume)(const ModelEval &, double tr);
    DomeSplit (*dome_split)(const ModelEval &, double tr, double vr, double pr);
    // The equation of state: its smallest volume, pressure and dP/dv (-999 outside its
    // domain), and the stable volume at (tr, pr).
    double (*min_volume)(const ModelEval &, double tr);
    double (*pressure)(const ModelEval &, double tr, double vr);
    double (*dpdv)(const ModelEval &, double tr, double vr);
    double (*dpdt)(const ModelEval &, double tr, double vr);
    double (*volume_tp)(const ModelEval &, double tr, double pr);
    // One phase at (tr, vr, pr).
    double (*h)(const ModelEval &, double tr, double vr, double pr);
    double (*s)(const ModelEval &, double tr, double vr, double pr);
    double (*cp)(const ModelEval &, double tr, double vr, double pr);
    double (*cv)(const ModelEval &, double tr, double vr, double pr);
    double (*visc_ratio)(const ModelEval &, double tr, double vr, double pr);
    double (*cond_ratio)(const ModelEval &, double tr, double vr, double pr);
    double (*sound_1phase)(const ModelEval &, double tr, double vr, double pr);
    double (*critical_volume)(const ModelEval &);

    // Optional: null is the shared form over the primitives above (forward.cpp, solve.cpp).
    // The pressure at (tr, vr): the saturation pressure inside the dome, the equation's
    // elsewhere. h, s and x at (tr, vr, pr), by the method's dome_split; cp, cv and the
    // transport ratios there.
    double (*pressure_tv)(const ModelEval &, double tr, double vr);
    void (*caloric)(const ModelEval &, double tr, double vr, double pr, double *h, double *s,
                    double *x);
    void (*transport)(const ModelEval &, double tr, double vr, double pr, double *cp,
                      double *cv, double *d, double *k);
    // The (P, h) and (P, s) states; a null last pointer is not computed.
    void (*state_ph)(const ModelEval &, double pr, double h, double *tr, double *vr,
                     double *x, double *s);
    void (*state_ps)(const ModelEval &, double pr, double s, double *tr, double *vr,
                     double *x, double *h);
};

// The table, in the order of the alternatives of SubstanceModel::data.
extern const MethodOps *const method_table[];
int method_count();
// The method of that name, case ignored; -1 for none.
int method_find(const char *name);
// The program's own method: its default and its reference; and the design method, the
// library's default.
int method_reference();
int method_design();
// The entry of that record in the table; -1 for none.
int method_index(const MethodOps *ops);
// The method that built the record.
const MethodOps &method_ops(const SubstanceModel &model);
const MethodOps &method_ops(const ModelEval &model);
