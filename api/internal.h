// What the library's source files share and the public header does not show.
#pragma once
#include "api/quarn/quarn.h"
#include "database/database.h"
#include <string>

namespace quarn {

// The method of that name ("" for the library's default), or Error naming the methods.
int method_of(const std::string &name);
// A fluid fitted from a QUARN.DAT record with that method and what the database knows of
// its molecule (none: unknown); ValidationError when it fails.
Fluid build(const Substance &s, const std::string &method, const std::string &formula = "");
// The molecule a fluid was built with.
Molecule molecule_of(const Fluid &f);

// The database file load() reads for that path ("" searches), or FileError.
std::string database_file(const std::string &path);
// The whole of a small text file, or FileError naming it.
std::string slurp(const std::string &file);
// A companion file of the database (QUARNSRC.CSV, QUARNALS.CSV): beside it, else bundled;
// "" when there is none.
std::string companion_path(const std::string &database, const char *name);
// The record an alias of QUARNALS.CSV names (case ignored), "" when none does; and a
// record's aliases with their source keys.
std::string alias_record(const std::string &database, const std::string &alias);
std::vector<std::pair<std::string, std::string>> aliases_of(const std::string &database,
                                                            const std::string &record);

}   // namespace quarn
