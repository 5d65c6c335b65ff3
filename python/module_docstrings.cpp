// The Python module's docstrings, the methods named as the library's table has them.
#include "python/module.h"

namespace quarn_py {

const char *const units_doc =
    "Units: units=\"SI\" (the default) gives and takes SI base units: T in K, P in Pa, v in\n"
    "m3/kg, rho in kg/m3, h and u in J/kg, s, cp and cv in J/(kg K), mu in Pa s, k in\n"
    "W/(m K), w in m/s; isothermal_compressibility in 1/Pa, isobaric_expansion in 1/K,\n"
    "joule_thomson in K/Pa, surface_tension in N/m. units=\"english\" gives the program's\n"
    "English units: degF, psia, ft3/lbm, lbm/ft3, Btu/lbm, Btu/(lbm F), lbm/(hr ft),\n"
    "Btu/(hr ft F), ft/s; 1/psia, 1/F, F/psia, lbf/ft.\n";

const char *const keys_doc =
    "Keys: T, P, v, h, s, x (quality, NaN outside the two-phase dome), cp, cv, mu\n"
    "(viscosity), k (conductivity), phase (\"liquid\", \"vapour\" or \"two-phase\"; \"\" at a\n"
    "point out of range), z (compressibility P v / (R T)), rho (density 1/v, kg/m3 or\n"
    "lbm/ft3), u (internal energy h - P v), isothermal_compressibility (-(1/v) (dv/dP)_T),\n"
    "isobaric_expansion ((1/v) (dv/dT)_P), joule_thomson ((dT/dP)_h), surface_tension,\n"
    "and w (sound speed) with sound_speed=True.\n"
    "outputs=(\"T\", \"x\") gives only the keys named, and the library computes only what\n"
    "they need (name \"w\" for the sound speed): a (T, P) call for T, v, h, s costs about\n"
    "half a full one.\n\n"
    "In the dome, cp, cv, mu and k are the quality-weighted mix of the saturated liquid's\n"
    "and vapour's values, and w is the sound speed of that homogeneous mix (Wood's\n"
    "relation): not properties of a two-phase mixture in any stricter sense.\n\n"
    "The compressibility, expansion and Joule-Thomson coefficient come from the equation of\n"
    "state's derivatives (the last with cp = cv + T (dP/dT)_v^2 / -(dP/dv)_T). Inside the\n"
    "dome (0 < x < 1) the first two are NaN (an isotherm is an isobar there) and\n"
    "joule_thomson is dT/dP along the saturation curve, where a throttled wet state stays;\n"
    "at x = 0 and 1 all three are the saturated phase's own. surface_tension is that of\n"
    "the liquid against its vapour at T, for saturated and wet states only (NaN for every\n"
    "other): the corresponding-states estimate of Brock and Bird (1955) with Miller's\n"
    "constant (1963) from Tb, Tc and Pc, within about 10 % for normal liquids, but some 50 %\n"
    "high for water at 20 C and 60 to 100 % high for the alcohols.\n";

const char *const precision_doc =
    "Precision: with a method that holds 4-byte reals ({floats}), inputs are held as the\n"
    "program holds what is typed on its screens, in 4-byte reals (about seven digits) of its\n"
    "display units, and the model computes in 4-byte reals: T=300 comes back as 300.00001,\n"
    "and two inputs closer than about 1e-7 relative give the same state. A finite difference\n"
    "needs a step well above that (1e-3 relative or more; a cp from h at a 1e-4 K step is\n"
    "38 % off). A method that computes in double ({doubles}) takes and computes in double:\n"
    "states are smooth to about 1e-12 relative, and a step of 1e-6 relative is right to six\n"
    "digits.\n"
    "The tabular methods ({tabular}) take and compute in double over cubic patches of their\n"
    "base's states, which meet with equal slopes: within 1e-5 of the base, and a difference\n"
    "over a step of 1e-6 relative follows their slopes.\n";

// A docstring with the methods named as the table has them: {program} the program's own,
// {design} the library's default, {floats} and {doubles} the methods of their own that
// hold 4-byte reals and those that compute in double, {tabular} the tabular methods, each
// quoted and joined by "or", {molecule} the methods whose ideal-gas Cp takes the
// molecule's shape.
std::string named(std::string text)
{
    std::string floats, doubles, tabular, molecule;
    for (const quarn::MethodInfo &m : quarn::method_info()) {
        std::string &list = !m.base.empty() ? tabular : m.holds_floats ? floats : doubles;
        list += (list.empty() ? "\"" : " or \"") + m.name + "\"";
        if (m.uses_molecule)
            molecule += (molecule.empty() ? "" : " or ") + m.name;
    }
    const std::pair<const char *, std::string> keys[] = {
        {"{program}", "\"" + quarn::program_method() + "\""},
        {"{design}", "\"" + quarn::default_method() + "\""},
        {"{floats}", floats},
        {"{doubles}", doubles},
        {"{tabular}", tabular},
        {"{molecule}", molecule}};
    for (const auto &k : keys)
        for (size_t at; (at = text.find(k.first)) != std::string::npos;)
            text.replace(at, std::strlen(k.first), k.second);
    return text;
}

const char *const accuracy_doc =
    "The result is a dict: substance; T, the reference temperatures (K, or degF); line, the\n"
    "line of each point in the file; model, reference and deviation, each a dict of arrays\n"
    "keyed Psat, v_liquid, v_vapour, latent_heat, cp_liquid, mu_liquid, k_liquid (the\n"
    "saturated liquid's Cp, viscosity and conductivity), the deviation being\n"
    "100 (model - reference) / reference in per cent, NaN where the file gives no value;\n"
    "and mean (of the absolute deviations), largest (the deviation of largest magnitude,\n"
    "signed) and largest_T (where it is), each a dict of floats by the same keys.\n"
    "Values in units=\"SI\" (K, Pa, m3/kg, J/kg, J/(kg K), Pa s, W/(m K)) or \"english\"\n"
    "(degF, psia, ft3/lbm, Btu/lbm, Btu/(lbm F), lbm/(hr ft), Btu/(hr ft F)).\n\n"
    "reference is a CSV file (a str, bytes or os.PathLike path) in the form of the bundled\n"
    "QUARNREF.CSV (columns substance, T_K, psat_Pa, v_liq_m3_per_kg, v_vap_m3_per_kg,\n"
    "h_liq_J_per_kg, h_vap_J_per_kg, cp_liq_J_per_kgK, mu_liq_Pa_s, k_liq_W_per_mK; SI\n"
    "units); None takes the bundled file. A bad file raises FileError naming the file and\n"
    "line; a point outside the model's saturation range, RangeError.";

std::string state_doc()
{
    return std::string(
               "state(*, units=\"SI\", sound_speed=False, outputs=None, **pair)\n\n"
               "One state per point from one input pair given as two keywords: (T, P),\n"
               "(T, v), (T, x), (P, x), (P, h), (P, s), (h, s), (T, h), (T, s), (T, rho) or\n"
               "(P, rho), e.g. state(P=1e5, h=2.5e6) or state(T=300, rho=2.0).\n"
               "(T, x) and (P, x) are saturation temperature or pressure and quality; (h, s)\n"
               "is found on the isentrope between the lowest and highest pressure. Where h(T)\n"
               "at fixed pressure is not monotonic (hydrogen near its lowest temperature), a\n"
               "(P, h) or (h, s) state may be the other one of the same h.\n"
               "(T, rho) is (T, v) with v = 1/rho. (P, rho) finds T along the isobar. (T, h) and\n"
               "(T, s) search the isotherm from the lowest to the highest pressure, its dome by\n"
               "the lever rule. s falls as P rises, but h need not: a compressed liquid may\n"
               "have the h of a wet state of small quality at the same T, and above Tc a gas\n"
               "below its inversion pressure that of a denser state. Where two states share T\n"
               "and h, the call raises RangeError naming both pressures instead of returning\n"
               "either: give P then.\n"
               "Scalars give a dict of floats; array-likes of numbers are broadcast against\n"
               "each other and give a dict of arrays of the broadcast shape, computed in C++\n"
               "without the GIL (Ctrl-C stops a long call). A string or bool input is a\n"
               "TypeError.\n\n") +
           keys_doc + "\n" + units_doc + "\n" + named(precision_doc) +
           "\nA scalar input outside the model's range raises RangeError (a ValueError)\n"
           "naming the limit (or the two states of a (T, h)); in an array call such points\n"
           "are NaN and a RuntimeWarning names them.";
}

}   // namespace quarn_py
