// The substance in use and the program's one model of it, the record the screens, tables,
// equipment and plots compute from.
#pragma once
#include "model/model.h"

// The program's model hands its routines one view for the whole run, so the equation-of-
// state terms of a temperature carry over from call to call: the screens, tables and charts
// ask about one temperature many times in a row. Only the program's one thread uses it; a
// library fluid gets a fresh view per call instead.
struct ProgramModel : SubstanceModel {
    ProgramModel() = default;
    ProgramModel(const ProgramModel &) = delete;
    ProgramModel &operator=(const SubstanceModel &m)
    {
        SubstanceModel::operator=(m);
        return *this;
    }
    operator const ModelEval &() const { return view; }
    ModelEval view{*this};
};

extern Substance selected;              // name "" = none
extern ProgramModel model;
extern short model_ready;               // 0 until initialisation succeeds, then 50
// The estimation method the program's model is built with, an entry of method_table: the
// program's own (method_reference) unless a METHOD command or the main menu chose another.
extern int selected_method;

// What the program's model reports through: progress, BREAK polling, failures.
void model_set_hooks(const ModelHooks &h);

// The text the report headings add after the banner to name a method other than the
// program's own ("" for the reference method, so its pages stay as they always were).
const char *method_heading();

// Builds the model of the selected substance. Clears the screen first when interactive;
// a failure goes to the fail hook and leaves model_ready at 0.
void initialize_properties();
// The same work for any record into the program's model (no screen clear, no fail hook);
// null on success, else the failure message.
const char *model_build(const Substance &s);
