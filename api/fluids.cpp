// The library's fluids: the methods, and a fluid built from its constants.
#include "api/internal.h"
#include "api/quarn/quarn.h"
#include "database/database.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace quarn {

// A fluid built without a method named gets the design method (method_design). The
// program keeps its own as its default, whose figures reproduce to the digit, but whose
// liquids are up to twice too dense for sizing anything; a library caller who does not
// choose gets numbers fit to design with.

// The method of that name ("" for the library's default), or ValidationError naming the
// methods: a bad argument, which Python callers catch as ValueError.
int method_of(const std::string &name)
{
    if (name.empty())
        return method_design();
    int m = method_find(name.c_str());
    if (m < 0) {
        std::string known;
        for (int i = 0; i < method_count(); i++)
            known += std::string(i ? ", " : "") + method_table[i]->name;
        throw ValidationError("no method named \"" + name + "\" (the methods are " + known +
                              ")");
    }
    return m;
}

Fluid build(const Substance &s, const std::string &method, const std::string &formula)
{
    int id = method_of(method);
    auto fm = std::make_shared<FluidModel>();
    fm->s = s;
    fm->formula = formula;
    if (!formula.empty() && !molecule_from_formula(formula.c_str(), &fm->molecule))
        throw ValidationError("no molecule in the formula \"" + formula + "\"");
    if (const char *msg = model_build(fm->m, fm->s, ModelHooks{}, id, fm->molecule))
        throw ValidationError(msg);
    return Fluid{fm};
}

Molecule molecule_of(const Fluid &f)
{
    return f.model ? f.model->molecule : Molecule{0, 0};
}

std::vector<std::string> methods()
{
    std::vector<std::string> out;
    for (int i = 0; i < method_count(); i++)
        out.push_back(method_table[i]->name);
    return out;
}

std::string default_method()
{
    return method_table[method_design()]->name;
}

std::string program_method()
{
    return method_table[method_reference()]->name;
}

std::vector<MethodInfo> method_info()
{
    std::vector<MethodInfo> out;
    for (int i = 0; i < method_count(); i++) {
        const MethodOps &m = *method_table[i];
        out.push_back({m.name, m.menu_text, m.holds_floats, m.is_reference, m.is_design,
                       m.uses_molecule, m.base ? m.base->name : ""});
    }
    return out;
}

bool method_is_tabular(const std::string &name)
{
    int m = method_find(name.c_str());
    return m >= 0 && method_table[m]->base != nullptr;
}

std::string method(const Fluid &f)
{
    return method_ops(model_of(f).m).name;
}

static void set_name(Substance *s, const std::string &name)
{
    bool blank = false;
    for (char c : name)
        blank = blank || std::isspace((unsigned char)c) || std::iscntrl((unsigned char)c);
    if (name.empty() || name.size() > 12 || blank)
        throw ValidationError("a substance name is 1 to 12 characters without blanks: \"" +
                              name + "\"");
    std::memset(s->name, 0, sizeof s->name);
    for (size_t i = 0; i < name.size(); i++)
        s->name[i] = (char)std::toupper((unsigned char)name[i]);
}

Fluid make_fluid(const std::string &name, const Constants &c, Units units,
                 const std::string &method, const std::string &reference,
                 const std::string &formula)
{
    Substance s;
    set_name(&s, name);
    const float *f = factors(units);
    // QUARN.DAT's units from the caller's, through the program's entry conversions.
    auto temp = [&](double t) {
        return units == Units::si ? (t - KELVIN) / f[UF_T_SCALE] - f[UF_T_OFFSET] : t;
    };
    auto plain = [&](double v, Quantity q, int factor) {
        return units == Units::si ? display_from_si(q, v) / f[factor] : v;
    };
    s.Wm = (float)c.Wm;
    s.Tz = (float)temp(c.Tz);
    s.Tb = (float)temp(c.Tb);
    s.Tc = (float)temp(c.Tc);
    s.Pc = (float)plain(c.Pc, Q_P, UF_P);
    s.Zc = (float)c.Zc;
    s.Cp = (float)plain(c.Cp, Q_S, UF_CP);
    s.Dc = (float)plain(c.Dc, Q_D, UF_D);
    s.Kc = (float)plain(c.Kc, Q_K, UF_K);
    reference_of(reference);   // a bad name fails before the fit
    return with_reference(build(s, method, formula), reference);
}

}   // namespace quarn
