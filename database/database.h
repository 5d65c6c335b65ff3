// QUARN.DAT: the substance records on file, their field labels, load and save.
#pragma once
#include "model/substance.h"
#include <cstdio>

// Field labels and unit texts in field order Wm..Kc (nine entries).
extern const char *const substance_labels[9];
extern const char *const substance_units_english[9];
extern const char *const substance_units_si[9];

struct SubstanceTable {
    Substance *rec;
    int count;
    int capacity;
};

enum { DB_CAPACITY = 1310 };
bool substance_parse(const char *line, Substance *out);
// The atoms of a molecular formula written as element symbols with counts ("C2H6O",
// "CCl2F2"; groups in parentheses are multiplied out); false, with out set to unknown,
// for any other text. Deuterium and tritium count as hydrogen.
bool molecule_from_formula(const char *formula, Molecule *out);
// The molecule of the record of that name (case ignored) as the companion file QUARNSRC.CSV
// beside the QUARN.DAT the program reads gives its formula; unknown (atoms 0) without one.
Molecule db_molecule(const char *name);
void dbload(SubstanceTable *t, int capacity, const char *dup_text);
void dbsave(SubstanceTable *t, const Substance &edited, bool replaced);
void dbfree(SubstanceTable *t);

// The steps of dbload, for callers that show notices between them.
void db_table_init(SubstanceTable *t);
FILE *db_open();                                  // terminates when it cannot
void db_read(SubstanceTable *t, FILE *f, const char *dup_text);   // reads and closes

// What the file code needs from the program: the way out (it must not return; without
// it the process aborts) and a notice the user acknowledges (none without it).
struct DatabaseHooks {
    void (*fatal)(const char *message);
    void (*notice)(const char *message);
};
void db_set_hooks(const DatabaseHooks &h);
