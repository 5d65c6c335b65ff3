#include "services/selection.h"
#include "database/database.h"
#include "model/tab.h"
#include <cstdio>

Substance selected;
ProgramModel model;
short model_ready;
int selected_method = METHOD_QUARN;
static ModelHooks hooks;

void model_set_hooks(const ModelHooks &h)
{
    hooks = h;
}

const char *model_build(const Substance &s)
{
    model_ready = 0;
    // PR-RACKETT's ideal-gas Cp takes the molecule's shape where the companion file gives
    // its formula, as the library's load does.
    Molecule mol = {0, 0};
    int base = tab_method(selected_method) ? tab_base_method(selected_method) : selected_method;
    if (base == METHOD_PR_RACKETT)
        mol = db_molecule(s.name);
    const char *msg = model_build(model, s, hooks, selected_method, mol);
    if (!msg)
        model_ready = 50;
    return msg;
}

void initialize_properties()
{
    if (hooks.interactive && hooks.interactive() && hooks.clear_screen)
        hooks.clear_screen();
    const char *msg = model_build(selected);
    if (msg && hooks.fail)
        hooks.fail(msg);
}

const char *method_heading()
{
    static char text[40];
    if (model.method == METHOD_QUARN)
        return "";
    snprintf(text, sizeof text, "   method: %s", method_names[model.method]);
    return text;
}
