// The substance record, QUARN.DAT, and the batch search.
#pragma once

struct Substance {
    char name[13];
    float Wm, Tz, Tb, Tc, Pc, Zc, Cp, Dc, Kc;
};
extern Substance selected;              // the substance in use; name "" = none

// The program's one model, of the selected substance, and what it reports through.
struct SubstanceModel;
struct ModelHooks;
extern SubstanceModel model;
extern short model_ready;               // 0 until initialisation succeeds, then 50
void model_set_hooks(const ModelHooks &h);
// Builds the model of the selected substance. Clears the screen first when interactive;
// a failure goes to the fail hook and leaves model_ready at 0.
void initialize_properties();
// The same work for any record into the program's model (no screen clear, no fail hook);
// null on success, else the failure message.
const char *model_build(const Substance &s);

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
void dbload(SubstanceTable *t, int capacity, const char *dup_text);
void dbsave(SubstanceTable *t, const Substance &edited, bool replaced);
void dbfree(SubstanceTable *t);
void dbfind();
void dbaccess(int mode);                // 0 list, 1 select
void dbedit();

// The steps of dbload, for callers that show notices between them.
#include <cstdio>
void db_table_init(SubstanceTable *t);
FILE *db_open();                                  // terminates when it cannot
void db_read(SubstanceTable *t, FILE *f, const char *dup_text);   // reads and closes
