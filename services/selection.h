// The substance in use and the program's one model of it, the record the screens, tables,
// equipment and plots compute from.
#pragma once
#include "model/model.h"

extern Substance selected;              // name "" = none
extern SubstanceModel model;
extern short model_ready;               // 0 until initialisation succeeds, then 50

// What the program's model reports through: progress, BREAK polling, failures.
void model_set_hooks(const ModelHooks &h);

// Builds the model of the selected substance. Clears the screen first when interactive;
// a failure goes to the fail hook and leaves model_ready at 0.
void initialize_properties();
// The same work for any record into the program's model (no screen clear, no fail hook);
// null on success, else the failure message.
const char *model_build(const Substance &s);
