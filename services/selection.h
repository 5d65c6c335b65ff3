// The substance in use, the one record the program's model is built from.
#pragma once
#include "model/substance.h"

extern Substance selected;              // name "" = none

// Builds the model of the selected substance, reporting through the model's hooks.
void initialize_properties();
