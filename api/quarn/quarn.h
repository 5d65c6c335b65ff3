// QUARN as a library: fluids fitted from nine constants and their states from any of the
// eight input pairs of the property screens (and from h and s), with the numbers the
// program prints.
//
// Units. Every call takes and gives SI base units unless told otherwise:
//   temperature K, pressure Pa, specific volume m3/kg, enthalpy J/kg,
//   entropy and heat capacities J/(kg K), viscosity Pa s, conductivity W/(m K),
//   sound speed m/s, molecular weight kg/kmol.
// Units::english gives the units of QUARN.DAT and the program's English screens:
//   degrees F, psia, ft3/lbm, Btu/lbm, Btu/(lbm F), lbm/(hr ft), Btu/(hr ft F), ft/s.
//
// A Fluid is immutable once built: copy it freely (copies share one fitted model) and
// evaluate it from as many threads at once as you like.
//
// Errors are exceptions derived from quarn::Error (a std::runtime_error):
//   ValidationError  the nine constants fail a check of the model; what() is the
//                    program's own message, such as "critical pressure < 5 atmospheres"
//   RangeError       an input lies outside the model's range; what() names the limit
//   FileError        QUARN.DAT cannot be found or read, or lacks the substance
// Inputs are never moved into range silently: a scalar call throws RangeError, an array
// call writes NaN at those points and reports their indices. No state is ever returned as
// valid with a T, P, v, cp, cv, mu, k or w that is negative or not finite.
//
// Precision. With the program's own method (QUARN) every input is held as the program
// holds what is typed on its screens: a 4-byte real (about seven digits) of its display
// units, then of the model's reduced units, so that T = 300 K may come back as 300.00001
// and equal inputs give the states the screens print, to the bit. A finite-difference
// derivative over these states needs a step well above that resolution (1e-3 relative,
// not 1e-6: with a 1e-4 K step a difference quotient of h is tens of per cent off). With
// PR-RACKETT the inputs are taken as given, in double, and the states are smooth to about
// 1e-12 relative: a difference with a step of 1e-6 relative is right to six digits.
//
// In the two-phase dome, cp, cv, mu, k and w are those of the mixture of the saturated
// liquid and vapour, weighted by quality (w by Wood's relation for the homogeneous mixture).
#pragma once
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#define QUARN_VERSION "1.0.0"
#define QUARN_VERSION_MAJOR 1
#define QUARN_VERSION_MINOR 0
#define QUARN_VERSION_PATCH 0

namespace quarn {

// The library's version, QUARN_VERSION of the header it was built with.
std::string version();

enum class Units { si, english };

struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};
struct ValidationError : Error {
    using Error::Error;
};
struct RangeError : Error {
    using Error::Error;
};
struct FileError : Error {
    using Error::Error;
};

// The nine characteristic constants. In Units::english they are the fields of a QUARN.DAT
// line: Wm, Tz, Tb, Tc (degrees F), Pc (psia), Zc, Cp (Btu/(lbm F)), Dc (lbm/(hr ft)),
// Kc (Btu/(hr ft F)). In Units::si: Wm kg/kmol, Tz, Tb, Tc in K, Pc in Pa, Zc, Cp in
// J/(kg K), Dc in Pa s, Kc in W/(m K). A negative Dc or Kc is the dilute-gas value at
// 77 F (298.15 K) instead of the value at the critical point.
struct Constants {
    double Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc;
};

struct FluidModel;   // the fitted model; opaque

// A fitted substance. Default-constructed it is empty and every call on it throws Error.
// Fluids are values: two of the same name, constants (to the bit, as QUARN.DAT's 4-byte
// reals), method, reference state and molecule (see formula()) compare equal, however and
// whenever they were built.
struct Fluid {
    std::shared_ptr<const FluidModel> model;
    explicit operator bool() const { return model != nullptr; }
};
bool operator==(const Fluid &a, const Fluid &b);
bool operator!=(const Fluid &a, const Fluid &b);

// Builds a fluid from its constants, in the units given. The name (1 to 12 characters)
// is upper-cased. Throws ValidationError with the program's message when the constants
// fail a check or the saturation curve cannot be fitted, and for an empty or over-long
// name. method names the estimation method (see methods(), case ignored); empty is the
// library's default, the design method PR-RACKETT (default_method()); "QUARN" gives the
// program's own figures, to the digit. An unknown method or reference state throws
// ValidationError too. reference names the reference state of h and s (see references());
// empty is the program's own. formula is the molecular formula ("C2H6O"): PR-RACKETT
// shapes its ideal-gas Cp after the molecule it names, and without one estimates the
// molecule from Wm and Cp; the program's own method does not read it. A formula that
// names no molecule throws ValidationError.
Fluid make_fluid(const std::string &name, const Constants &c, Units units = Units::si,
                 const std::string &method = "", const std::string &reference = "",
                 const std::string &formula = "");

// ---- a fluid without Dc and Kc ---------------------------------------------------------

// The seven constants a user is likely to have, in the units of Constants.
struct BaseConstants {
    double Wm, Tz, Tb, Tc, Pc, Zc, Cp;
};

// The dilute-gas viscosity mu (Pa s) and thermal conductivity k (W/(m K)) at 77 F
// (298.15 K), and the acentric factor omega behind them, as the import of substances
// (scripts/import_substances.py, through the Python module) estimates every imported
// record's Dc and Kc: the corresponding-states correlations of Chung, Lee and Starling
// (Ind. Eng. Chem. Fundam. 23 (1984) 8) and Chung, Ajlan, Lee and Starling (Ind. Eng. Chem.
// Res. 27 (1988) 671) without the polar and association terms, with omega from Lee and
// Kesler's vapour-pressure equation (AIChE J. 21 (1975) 510) at the normal boiling point.
// SI only: Wm kg/kmol, Tb and Tc K, Pc Pa, Vc the critical volume in m3/mol, Cp the
// ideal-gas heat capacity in J/(kg K). On the 44 hand-compiled records the estimate is
// 3 % (viscosity) and 5 % (conductivity) from the handbook values on average, and up to
// 22 % and 31 % (methanol, ethanol: the polar terms left out); data/SOURCES.md has more.
struct TransportEstimate {
    double mu, k, omega;
};
TransportEstimate estimate_transport(double Wm, double Tb, double Tc, double Pc, double Vc,
                                     double Cp);

// The constants with Dc and Kc estimated so (negative: the dilute-gas values at 77 F), Vc
// from Zc R Tc / Pc; in the units given, those of the constants.
Constants with_estimated_transport(const BaseConstants &c, Units units = Units::si);

// make_fluid without Dc and Kc: with_estimated_transport, then make_fluid.
Fluid make_fluid(const std::string &name, const BaseConstants &c, Units units = Units::si,
                 const std::string &method = "", const std::string &reference = "");

// The substance of that name (case ignored) from a QUARN.DAT, or of that CAS number
// ("7732-18-5") or common name ("carbon tetrachloride", case ignored) as the companion file
// QUARNSRC.CSV gives them, or of an alias ("R-134a", "methylene chloride", case ignored) of
// QUARNALS.CSV (see search() to find one). A path names the database file itself. With
// path empty the library reads, unlike the program (which searches the current directory
// and PATH):
//   1. QUARN_DATA when set: a database file, or a directory holding QUARN.DAT (case
//      ignored); one that names neither is an error, nothing else is tried;
//   2. QUARN.DAT in the user's data directory, $XDG_DATA_HOME/quarn or else
//      ~/.local/share/quarn (where the program's saves of the bundled database go);
//   3. the bundled QUARN.DAT: share/quarn of the installation that holds the program or
//      module (found from where it runs, so a moved prefix works), else the build's data/.
// method as for make_fluid: empty is the design method PR-RACKETT, "QUARN" the program's.
// Throws FileError (no file, a file that cannot be read or holds no record, no such
// substance: the message names the file or the places searched, and the nearest names)
// or ValidationError.
Fluid load(const std::string &name, const std::string &path = "",
           const std::string &method = "");
// The same with the reference state of h and s named (see references()).
Fluid load(const std::string &name, const std::string &path, const std::string &method,
           const std::string &reference);

// The estimation methods, the program's own first ("QUARN", "PR-RACKETT", then the
// tabular "QUARN+TABLES" and "PR-RACKETT+TABLES"); the one a fluid gets when none is named
// ("PR-RACKETT", the design method: the program itself keeps its own as its default); the
// program's own ("QUARN", whose figures are the program's to the digit); and the one a
// fluid was built with.
// A tabular method reads tables of its base method (the name before "+TABLES"), built
// with the fluid in a few hundredths of a second and shared by its copies: every state
// within 1e-5 of the base's (h within 1e-5 of R Tc, s of R), its base's own answer in a
// band about the critical point, the same limits and reference state, and several times
// faster.
std::vector<std::string> methods();
std::string default_method();
std::string program_method();
// What each method is, in the order of methods(): its name, its line in the program's
// method menu, and its traits (holds and returns 4-byte reals; is the program's own, whose
// figures must not change; is the design method, the library's default).
struct MethodInfo {
    std::string name, description;
    bool holds_floats, is_reference, is_design;
    bool uses_molecule;   // its ideal-gas Cp takes the shape of the fluid's molecule
    std::string base;     // the method a tabular method reads tables of; "" for the others
};
std::vector<MethodInfo> method_info();
std::string method(const Fluid &f);
// The molecular formula the fluid was built with: the companion file's for a loaded one
// (PR-RACKETT), make_fluid's, or empty.
std::string formula(const Fluid &f);
// True for the name of a tabular method (case ignored).
bool method_is_tabular(const std::string &name);

// Reference states of h and s (names matched without regard to case):
//   "QUARN"   the program's own: u = 0 and s = 0 for the saturated liquid at Tz
//   "IIR"     h = 200 kJ/kg, s = 1 kJ/(kg K) for the saturated liquid at 0 C
//   "ASHRAE"  h = 0, s = 0 for the saturated liquid at -40 C
//   "NBP"     h = 0, s = 0 for the saturated liquid at the normal boiling point Tb
// Every h, s and u a fluid gives or takes is in its convention, its range limits and range
// messages too; book() keeps the program's. with_reference gives the fluid with that
// convention (empty: the program's), or throws ValidationError for an unknown name or
// when the convention's point lies outside the fluid's saturation range (below its lowest
// temperature or above Tc).
std::vector<std::string> references();
std::string reference(const Fluid &f);
Fluid with_reference(Fluid f, const std::string &reference);

// The names in a QUARN.DAT found the same way, in file order, each once. A file without a
// single record throws FileError.
std::vector<std::string> substances(const std::string &path = "");

// The fluid's name and its constants, in the units asked for.
std::string name(const Fluid &f);
Constants constants(const Fluid &f, Units units = Units::si);

// One state. x is the quality (0 to 1) in the two-phase dome and NaN outside it, where
// phase tells the side: liquid-like (v at or below the critical volume) or vapour-like.
// w is NaN unless the sound speed was asked for; z is the compressibility P v / (R T),
// rho the density 1/v, u the internal energy h - P v. A value not computed (see
// Options::outputs) is NaN.
//
// The derivatives of the equation of state, at the state's T and v:
//   isothermal_compressibility  -(1/v) (dv/dP)_T, in 1/Pa (1/psia)
//   isobaric_expansion           (1/v) (dv/dT)_P, in 1/K (1/F)
//   joule_thomson                (dT/dP)_h = v (T isobaric_expansion - 1) / cp, in K/Pa
//                                (F/psia), with cp = cv + T (dP/dT)_v^2 / -(dP/dv)_T
//                                as the sound speed has it (the program's cp is a
//                                difference over 0.1 % of T, a few per cent off near Tc)
// Inside the dome (0 < x < 1) an isotherm is an isobar, so the first two are NaN, and the
// Joule-Thomson coefficient is that of the wet mixture, which a throttle keeps on the
// saturation curve: dT/dP along it (the model's own saturation pressure). At x = 0 and
// x = 1 all three are those of the saturated liquid or vapour itself; they are NaN where
// the equation gives no falling isotherm.
// surface_tension (N/m, or lbf/ft) is that of the liquid against its vapour at the
// state's temperature, for a state at saturation (0 <= x <= 1) and NaN for every other:
// the corresponding-states estimate of Brock and Bird (1955) in Miller's form (1963)
// from the record's Tb, Tc and Pc, the same for either method; within about 10 % for
// normal liquids, far too high for water (+49 % at 20 C) and the alcohols (methanol's
// twice the measured value; see the README).
//
// w is the thermodynamic sound speed of the model, w^2 = -(cp/cv) v^2 (dP/dv)_T, with the
// equation of state's own derivatives (computed as v^2 (T (dP/dT)_v^2 / cv - (dP/dv)_T),
// finite through the critical point); in the dome, Wood's relation over the two saturated
// phases. (The program's nozzle screen keeps its own estimate, a difference over
// isentropic states, which is close to this in the vapour but not in liquids.)
enum class Phase { two_phase, liquid, vapour };
struct State {
    double T, P, v, h, s, x;
    double cp, cv, mu, k;
    double w;
    Phase phase;
    double z;
    double rho, u;
    double isothermal_compressibility, isobaric_expansion, joule_thomson, surface_tension;
};

// The saturated liquid and vapour at one saturation temperature and pressure.
struct Saturation {
    State liquid, vapour;
};

// What a call computes, as a mask of these bits (Options::outputs). Leaving out what is
// not needed saves its work: without OUT_H, OUT_S and OUT_U no enthalpy or entropy is
// computed, without OUT_CP, OUT_CV, OUT_MU, OUT_K and OUT_W no heat capacities or
// transport (w also needs Options::sound_speed). T, P, v, x, phase, z and rho come with
// every state. A (P, h) state finds s on the way when s is asked for, a (P, s) state h
// when h or u is, an (h, s) state both.
// A (T, P) state asked for v, h and s costs about a third of a full one, a saturation
// asked for P and the two volumes a thirtieth. A value that was not computed is NaN. The
// array calls narrow the mask further: a null column is not computed.
enum Output : unsigned {
    OUT_T = 1u << 0, OUT_P = 1u << 1, OUT_V = 1u << 2, OUT_H = 1u << 3, OUT_S = 1u << 4,
    OUT_X = 1u << 5, OUT_CP = 1u << 6, OUT_CV = 1u << 7, OUT_MU = 1u << 8, OUT_K = 1u << 9,
    OUT_W = 1u << 10, OUT_PHASE = 1u << 11, OUT_Z = 1u << 12, OUT_RHO = 1u << 13,
    OUT_U = 1u << 14,
    OUT_KAPPA = 1u << 15,   // isothermal_compressibility
    OUT_ALPHA = 1u << 16,   // isobaric_expansion
    OUT_JT = 1u << 17,      // joule_thomson (computes cp and the transport on the way)
    OUT_SIGMA = 1u << 18,   // surface_tension
    OUT_ALL = (1u << 19) - 1
};

struct Options {
    Units units = Units::si;
    bool sound_speed = false;   // w; in the dome it costs as much again as the rest
    // Output bits of what to compute; the rest is NaN.
    unsigned outputs = OUT_ALL;
};

// The critical point (x is NaN) and the range of the model: temperatures from Tc/3 (raised
// where the saturation curve needed it) to 5 Tc (PR-RACKETT: 1,500 K or 5 Tc, whichever is
// higher), pressures from the saturation pressure at
// the lowest temperature to 10 Pc; and the volumes, enthalpies and entropies of the states
// inside those (in the fluid's reference state), the bounds of the other inputs.
State critical(const Fluid &f, Options opt = {});
struct Limits {
    double T_min, T_max, P_min, P_max;
    double v_min, v_max, h_min, h_max, s_min, s_max;
};
Limits limits(const Fluid &f, Units units = Units::si);

// The input pairs. Each throws RangeError for an input outside the model's range:
// T within limits (a saturation temperature at most Tc), P within limits (a saturation
// pressure at most Pc), v above the smallest volume of the equation of state at T,
// 0 <= x <= 1, h and s within the bounds limits() gives. NaN is out of range. Every pair
// reaches exactly the states inside the temperature and pressure limits: a (P, h) or
// (P, s) beyond what the highest or lowest temperature reaches at that pressure is
// refused, naming that bound.
// A (T, v) state is refused, naming the gap, where the equation of state gives no stable
// state: a pressure that is not positive, or on the liquid side (a volume a little below
// the saturated liquid's) one below the saturation pressure; and where its pressure lies
// outside limits(), the same range as for every other pair.
// An (h, s) state is found on the isentrope s between the lowest and highest pressure,
// and is the state whose h and s are the inputs; outside that, RangeError. Where h(T) at fixed pressure is not monotonic (hydrogen near
// its lowest temperature), a (P, h) or (h, s) state may be the other one of the same h.
// Inputs are held as the Precision note at the top says.
Saturation saturation_t(const Fluid &f, double T, Options opt = {});   // Tsat
Saturation saturation_p(const Fluid &f, double P, Options opt = {});   // Psat
State state_tp(const Fluid &f, double T, double P, Options opt = {});
State state_tv(const Fluid &f, double T, double v, Options opt = {});
State state_tx(const Fluid &f, double T, double x, Options opt = {});  // Tsat and X
State state_px(const Fluid &f, double P, double x, Options opt = {});  // Psat and X
State state_ph(const Fluid &f, double P, double h, Options opt = {});
State state_ps(const Fluid &f, double P, double s, Options opt = {});
State state_hs(const Fluid &f, double h, double s, Options opt = {});

// A state at a temperature and an enthalpy or entropy, or a density with T or P. In the
// dome the quality follows from the lever rule. (T, rho) is state_tv of v = 1/rho, with
// its checks (its messages name rho and that v); a density that is a saturated phase's to
// within rounding is that phase. (P, rho) finds the temperature on the isobar: the state
// is the (T, P) state of that T, its v the one given; a density that no state of the
// isobar has (beyond the liquid at the lowest temperature or the gas at the highest, or
// in a gap beside the dome) is a RangeError. (T, h) and (T, s) search the whole isotherm
// between the lowest and highest pressure: the liquid and vapour branches (each as
// state_tp gives it) and the dome between them; any finite h or s is taken, and one that
// no state of the isotherm has is a RangeError giving the isotherm's range. s falls as P
// rises, but h need not: at a subcritical T a compressed liquid may have the enthalpy of
// a wet state of small quality, and at a supercritical T the gas below the inversion
// pressure that of a denser state. Where two states have the same T and h (or s, or P
// and rho) the call refuses with a RangeError naming both, rather than return either
// one: give P (T) then. The state's h (s) is the one given, as in state_ph (state_ps).
State state_th(const Fluid &f, double T, double h, Options opt = {});
State state_ts(const Fluid &f, double T, double s, Options opt = {});
State state_trho(const Fluid &f, double T, double rho, Options opt = {});
State state_prho(const Fluid &f, double P, double rho, Options opt = {});

// Array forms: n points, the loop in C++. The pair says what a[i] and b[i] are.
enum class Pair { tp, tv, tx, px, ph, ps, hs, th, ts, trho, prho };

// Output columns, each of n doubles, owned by the caller; a null column is not written.
// phase, when given, gets the Phase of each point as an int (NaN points get -1).
struct Columns {
    double *T = nullptr, *P = nullptr, *v = nullptr, *h = nullptr, *s = nullptr,
           *x = nullptr, *cp = nullptr, *cv = nullptr, *mu = nullptr, *k = nullptr,
           *w = nullptr;
    int *phase = nullptr;
    double *z = nullptr, *rho = nullptr, *u = nullptr;
    double *isothermal_compressibility = nullptr, *isobaric_expansion = nullptr,
           *joule_thomson = nullptr, *surface_tension = nullptr;
};

// Evaluates n points of the pair; a point out of range gets NaN in every column and its
// index in out_of_range (when given, in increasing order). Returns the number of such
// points. Throws only for an empty fluid.
std::size_t states(const Fluid &f, Pair pair, const double *a, const double *b,
                   std::size_t n, const Columns &out, Options opt = {},
                   std::vector<std::size_t> *out_of_range = nullptr);

// The saturation states at n temperatures (by_pressure false) or pressures (true).
std::size_t saturations(const Fluid &f, bool by_pressure, const double *a, std::size_t n,
                        const Columns &liquid, const Columns &vapour, Options opt = {},
                        std::vector<std::size_t> *out_of_range = nullptr);

// Convenience forms over vectors: out-of-range points are States whose fields are NaN.
std::vector<State> states(const Fluid &f, Pair pair, const std::vector<double> &a,
                          const std::vector<double> &b, Options opt = {},
                          std::vector<std::size_t> *out_of_range = nullptr);

// The book of property tables the program writes (TABLE=Short, Medium or Long), as arrays:
// the tables in book order, each with the grid and the rows of the printed table and of its
// CSV file. Unlike the calls above, the values are in the book's own units, those of the
// printed book: English degF, psia, ft3/lbm, Btu/lbm, Btu/lbm-F, lbm/hr-ft, Btu/hr-ft-F;
// SI degC, bar, m3/kg, kJ/kg, kJ/kg-C, poise, W/m-C (the SI book's grid steps in degC and
// bar). The single-phase table holds every pressure block, its pressure in the first column.
// h and s are those of the program's reference state, whatever the fluid's.
enum class BookLength { short_book = 1, medium_book = 2, long_book = 3 };
struct BookTable {
    std::string title, slug;
    std::vector<std::string> columns, units;   // "Tsat", "degF", ...
    std::size_t rows = 0;
    std::vector<double> values;                // rows x columns.size(), row after row
};
std::vector<BookTable> book(const Fluid &f, BookLength length, Units units = Units::si);

// ---- what a substance is and where its constants come from ------------------------------

// A record's companion entry: the common name, CAS number and formula, and the source key
// of each constant ("Wm", "Tz", "Tb", "Tc", "Pc", "Zc", "Cp", "Dc", "Kc", in that order,
// those the file gives) with the licence notes of those sources. The companion is
// QUARNSRC.CSV beside the QUARN.DAT read (case ignored), else the bundled one; without it,
// or for a record it does not list, only name is set. name is looked up as load looks it
// up (a record's name, a CAS number or a common name) in the database found as load finds
// it, and FileError is thrown as load throws it.
// aliases are the record's other names from QUARNALS.CSV beside the database (else the
// bundled one), each with its source key: "ASHRAE34" for a refrigerant designation,
// "USAGE" for a synonym in general use (data/SOURCES.md).
struct Info {
    std::string name, common_name, cas, formula;
    std::vector<std::pair<std::string, std::string>> sources;   // constant -> source key
    std::string licence;
    std::vector<std::pair<std::string, std::string>> aliases;   // alias -> source key
};
Info info(const std::string &name, const std::string &path = "");

// ---- finding a substance ------------------------------------------------------------------

// The records whose name, common name, CAS number, formula or an alias matches text, case
// ignored, best first: the whole key, then the key without its separators ("r134a" finds
// R-134a, "hfc134a" HFC-134a), then a key that begins with the text, then one with a word
// that begins with it, then one that holds it anywhere. Among equals a record name, an
// alias, a common name, a CAS number, a formula, in that order, then the shorter key. At
// most limit (0: all); none for a blank text. field says which key matched ("name",
// "alias", "common name", "CAS", "formula") and text what that key is. The database and
// its companions are found as load() finds them; FileError as load() throws it.
struct Match {
    std::string name, field, text, common_name, cas;
};
std::vector<Match> search(const std::string &text, const std::string &path = "",
                          std::size_t limit = 10);

// A program built against an installed library with find_package(quarn) is told where
// that installation keeps its data (QUARN_INSTALLED_DATA, relative to where the package
// was found), since nothing at run time says where a static library came from. It is one
// more place to look for the bundled data, after share/quarn beside the program's bin/.
namespace detail {
int installed_data(const char *dir);
#if defined(QUARN_INSTALLED_DATA) && __cplusplus >= 201703L
inline const int installed_data_told = installed_data(QUARN_INSTALLED_DATA);
#endif
}   // namespace detail

}   // namespace quarn
