#include "services/selection.h"
#include "database/database.h"
#include "model/tab.h"
#include <cstdio>

Substance selected;
ProgramModel model;
short model_ready;
int selected_method = method_reference();
static ModelHooks hooks;

void model_set_hooks(const ModelHooks &h)
{
    hooks = h;
}

const char *model_build(const Substance &s)
{
    model_ready = 0;
    // A method that uses it (an ideal-gas Cp of the molecule's shape) has the molecule
    // where the companion file gives its formula, as the library's load does.
    Molecule mol = {0, 0};
    if (method_table[selected_method]->uses_molecule)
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
    if (method_ops(model).is_reference)
        return "";
    snprintf(text, sizeof text, "   method: %s", method_ops(model).name);
    return text;
}
