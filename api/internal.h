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

}   // namespace quarn
