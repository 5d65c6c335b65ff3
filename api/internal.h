// What the library's source files share and the public header does not show.
#pragma once
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quarn {

// The method of that name ("" for the library's default), or Error naming the methods.
int method_of(const std::string &name);
// A fluid fitted from a QUARN.DAT record with that method and what the database knows of
// its molecule (none: unknown); ValidationError when it fails.
Fluid build(const Substance &s, const std::string &method, const std::string &formula = "");
// The molecule a fluid was built with.
Molecule molecule_of(const Fluid &f);

// A name as the database keys it: upper case (names are matched with case ignored).
inline std::string upper(const std::string &s)
{
    std::string u = s;
    for (char &c : u)
        c = (char)std::toupper((unsigned char)c);
    return u;
}

// The database file load() reads for that path ("" searches), or FileError.
std::string database_file(const std::string &path);
// The whole of a small text file, or FileError naming it.
std::string slurp(const std::string &file);
// A companion file of the database (QUARNSRC.CSV, QUARNALS.CSV): beside it, else bundled;
// "" when there is none.
std::string companion_path(const std::string &database, const char *name);
// The record an alias of QUARNALS.CSV names (case ignored), "" when none does; and a
// record's aliases with their source keys.
std::string alias_record(const std::string &database, const std::string &alias);
std::vector<std::pair<std::string, std::string>> aliases_of(const std::string &database,
                                                            const std::string &record);


// ---- what the library's source files share ------------------------------------------

// the record and the basics

// The reference states of h and s; REF_QUARN is the model's own.
enum Reference { REF_QUARN, REF_IIR, REF_ASHRAE, REF_NBP, REF_COUNT };

inline const char *const reference_names[REF_COUNT] = {"QUARN", "IIR", "ASHRAE", "NBP"};

// The volumes, enthalpies and entropies that the states inside the temperature and
// pressure limits reach, reduced and in the model's own reference state.
struct Reach {
    double v_lo, v_hi, h_lo, h_hi, s_lo, s_hi;
};

// Worked out when first asked for (a search over the range costs some thousand states, far
// more than building the model), once for the fluid and every copy of it in another
// reference state, from any thread.
struct ReachOnce {
    std::once_flag once;
    Reach reach = {};
};

struct FluidModel {
    Substance s;
    SubstanceModel m;
    Molecule molecule = {0, 0};   // from the formula, where one is known
    std::string formula;
    int reference = REF_QUARN;
    double dh = 0, ds = 0;   // reduced: the fluid's h and s less the model's
    std::shared_ptr<ReachOnce> reach_once = std::make_shared<ReachOnce>();
};

const Reach &reach(const FluidModel &fm);

inline const double NaN = std::numeric_limits<double>::quiet_NaN();

// SI base units from the program's SI display units: degrees C, bar, kJ, poise.
inline const double KELVIN = 273.15, PA_PER_BAR = 1e5, J_PER_KJ = 1e3, PA_S_PER_POISE = 0.1;

// Btu per psia ft3: 144 in2/ft2 over 778.1693 ft lbf/Btu.
inline const double BTU_PER_PSIA_FT3 = 144 / 778.1693;

// The conversions and the holding of values are inline: every state converts a handful.
inline const float *factors(Units u)
{
    return unit_factors[u == Units::si ? 1 : 0];
}

const FluidModel &model_of(const Fluid &f);

// A method that holds 4-byte reals (the program's own) holds its inputs and intermediate
// results so, as its screens do; the others keep every digit.
inline bool in_floats(const SubstanceModel &m)
{
    return method_ops(m).holds_floats;
}

inline double hold(const SubstanceModel &m, double v)
{
    return in_floats(m) ? (double)(float)v : v;
}

// units

// What a quantity is, for the conversions to and from the program's display units.
enum Quantity { Q_T, Q_P, Q_V, Q_H, Q_S, Q_D, Q_K, Q_W, Q_X };

inline double si_from_display(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v + KELVIN;
    case Q_P: return v * PA_PER_BAR;
    case Q_H:
    case Q_S: return v * J_PER_KJ;
    case Q_D: return v * PA_S_PER_POISE;
    default: return v;
    }
}

inline double display_from_si(Quantity q, double v)
{
    switch (q) {
    case Q_T: return v - KELVIN;
    case Q_P: return v / PA_PER_BAR;
    case Q_H:
    case Q_S: return v / J_PER_KJ;
    case Q_D: return v / PA_S_PER_POISE;
    default: return v;
    }
}

// A reduced value as the caller's units show it.
inline double shown(const SubstanceModel &m, Units u, Quantity q, double r)
{
    const float *f = factors(u);
    double v = 0;
    switch (q) {
    case Q_T: v = units_show_t(m, f, r); break;
    case Q_P: v = units_show_p(m, f, r); break;
    case Q_V: v = units_show_v(m, f, r); break;
    case Q_H: v = units_show_h(m, f, r); break;
    case Q_S: v = units_show_s(m, f, r); break;
    case Q_D: v = units_show_d(m, f, r); break;
    case Q_K: v = units_show_k(m, f, r); break;
    case Q_W: v = r * f[UF_U]; break;
    case Q_X: v = r; break;
    }
    return u == Units::si ? si_from_display(q, v) : v;
}

// The reduced value of an input of a tabular method. Its answers are its tables', within
// 1e-5 of its base and not to the bit: an input is one product with the reciprocal of
// the chain of divisions that the screens' order of them takes (four of them, one after
// another, for an h in SI), which the base methods keep, whose answers are golden.
inline double reduced_tabular(const SubstanceModel &m, Units u, Quantity q, double v)
{
    const float *f = factors(u);
    bool si = u == Units::si;
    switch (q) {
    case Q_T:
        return ((si ? v - KELVIN : v) - (f[UF_T_OFFSET] - 459.67) * f[UF_T_SCALE]) *
               (1 / ((double)f[UF_T_SCALE] * m.tc_abs));
    case Q_P: return v * (1 / ((si ? PA_PER_BAR : 1) * m.Pc * f[UF_P]));
    case Q_V: return v * (1 / ((double)m.vc * f[UF_V]));
    case Q_H: return v * (1 / ((si ? J_PER_KJ : 1) * m.gas_const * m.tc_abs * f[UF_H]));
    case Q_S: return v * (1 / ((si ? J_PER_KJ : 1) * m.gas_const * f[UF_CP]));
    default: return v;
    }
}

// The reduced value of an input. The program's method scans it into a 4-byte real in
// display units first, as the screens scan what is typed, so that the same number gives
// the same state.
inline double reduced(const SubstanceModel &m, Units u, Quantity q, double v)
{
    if (method_ops(m).base)
        return reduced_tabular(m, u, q, v);
    const float *f = factors(u);
    double typed = hold(m, u == Units::si ? display_from_si(q, v) : v);
    switch (q) {
    case Q_T: return units_enter_t(m, f, typed);
    case Q_P: return units_enter_p(m, f, typed);
    case Q_V: return units_enter_v(m, f, typed);
    case Q_H: return units_enter_h(m, f, typed);
    case Q_S: return units_enter_s(m, f, typed);
    default: return typed;
    }
}


const char *unit_of(Units u, Quantity q);

// ranges

// An input may lie on its limit to within the rounding of the limit itself (the limits
// that limits() gives are in range); beyond that it is out of range, NaN included.
struct Bound {
    const char *below, *above;   // the limits' names
    double lo, hi;               // reduced
};

inline bool inside(double r, const Bound &b)
{
    return r >= b.lo - 1e-6 * std::fabs(b.lo) && r <= b.hi + 1e-6 * std::fabs(b.hi);
}

struct Input {
    const char *name;
    Quantity q;
    double value;   // as given
};

enum { MSG_SIZE = 320 };

const char *outside(const SubstanceModel &m, Units u, const Input &in, double r,
                    const Bound &b, char *msg);

const char *check(const SubstanceModel &m, Units u, const Input &in, const Bound &b,
                  double *out, char *msg);

Bound t_bound(const SubstanceModel &m);

Bound p_bound(const SubstanceModel &m);

Bound tsat_bound(const SubstanceModel &m);

Bound psat_bound(const SubstanceModel &m);

inline const Bound X_BOUND = {"lowest quality", "highest quality", 0, 1};

Bound h_bound(const FluidModel &fm);

Bound s_bound(const FluidModel &fm);

// The single-phase state of a temperature and pressure, in the log of both.
struct Probe {
    double v, h, s;
};

Probe probe(const ModelEval &e, double lt, double lp);

Reach reach_of(const SubstanceModel &m);

const char *check_h(const FluidModel &fm, Units u, double value, double *out, char *msg);

const char *check_s(const FluidModel &fm, Units u, double value, double *out, char *msg);

// states

// One evaluation: the fluid, a view of its model, and what the caller wants of it.
struct Ask {
    const FluidModel &fm;
    const ModelEval &e;
    Units units;
    unsigned want;   // Output bits
    bool sound;      // w asked for and wanted
};

Ask ask(const FluidModel &fm, const ModelEval &e, const Options &opt,
        unsigned columns = OUT_ALL);

bool caloric_wanted(const Ask &a);

bool transport_wanted(const Ask &a);

void set_nan(State *st);

double quality(const ModelEval &e, double tr, double vr, double pr);

// derived outputs

// Where a state lies: inside the dome, on one of its edges (a saturated phase) or off it.
enum Edge { EDGE_NONE, EDGE_WET, EDGE_LIQUID, EDGE_VAPOUR };

State make_state(const Ask &a, double tr, double vr, double pr, double h, double s,
                 double x, Edge edge = EDGE_NONE);

bool positive(double v);

const char *unsound(const Ask &a, const State &st, bool h_known, bool s_known,
                    char *msg);

const char *unstable_tv(const Ask &a, double tr, double vr, double pr, double v_given,
                        char *msg);

const char *reached(const Ask &a, bool given_h, double pr, double y, double tr,
                    double vr, double x, double y_given, char *msg);

const char *eval_hs(const Ask &a, double h_given, double s_given, double *tr,
                    double *vr, double *pr, double *h, double *s, double *x,
                    char *msg);

// (T, h), (T, s), (T, rho) and (P, rho)

const char *eval_pair(const Ask &a, Pair pair, double va, double vb, State *st,
                      char *msg);

const char *eval_sat(const Ask &a, bool by_pressure, double va, Saturation *out,
                     char *msg);

// reference states

int reference_of(const std::string &name);

// the scalar calls

State one(const Fluid &f, Pair pair, double a, double b, const Options &opt);

// the array calls

unsigned wanted(const Columns &c);

}   // namespace quarn
