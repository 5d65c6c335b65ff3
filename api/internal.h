// What the library's source files share and the public header does not show.
#pragma once
#include "api/quarn/quarn.h"
#include "database/database.h"
#include <string>

namespace quarn {

// The method of that name ("" for the library's default), or Error naming the methods.
int method_of(const std::string &name);
// A fluid fitted from a QUARN.DAT record with that method; ValidationError when it fails.
Fluid build(const Substance &s, const std::string &method);

}   // namespace quarn
