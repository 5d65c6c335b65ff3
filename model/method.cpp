// The table of estimation methods: the one list of them. A method is registered by its
// line here and, for a new kind of data, its alternative of MethodData (model.h).
#include "model/prr_internal.h"
#include "model/quarn_internal.h"
#include "model/tab.h"
#include <cctype>
#include <iterator>

// The tabular methods over the two, in the menu's order after them.
static constexpr MethodOps QUARN_TABLES_METHOD =
    tab_record("QUARN+TABLES", "QUARN+TABLES (tables of QUARN: fast, within 1e-5 of it)",
               &QUARN_METHOD);
static constexpr MethodOps PRR_TABLES_METHOD = tab_record(
    "PR-RACKETT+TABLES", "PR-RACKETT+TABLES (tables of PR-RACKETT: fast, within 1e-5 of it)",
    &PRR_METHOD);

constexpr const MethodOps *const method_table[] = {
    &QUARN_METHOD,
    &PRR_METHOD,
    &QUARN_TABLES_METHOD,
    &PRR_TABLES_METHOD,
};

// Every entry's data is an alternative of MethodData, and every alternative some entry's.
// (That a tabular method's base is an entry is the conformance suite's to check: addresses
// of records are no constants a check here could compare in every build.)
static constexpr bool data_of_every_entry()
{
    for (const MethodOps *m : method_table)
        if (m->data >= std::variant_size_v<MethodData>)
            return false;
    for (unsigned long d = 0; d < std::variant_size_v<MethodData>; d++) {
        bool used = false;
        for (const MethodOps *m : method_table)
            used = used || m->data == d;
        if (!used)
            return false;
    }
    return true;
}
static_assert(data_of_every_entry(),
              "a method without its data alternative, or data without a method");

int method_count()
{
    return (int)std::size(method_table);
}

int method_find(const char *name)
{
    for (int m = 0; m < method_count(); m++) {
        const char *a = name, *b = method_table[m]->name;
        while (*a && *b && std::toupper((unsigned char)*a) == (unsigned char)*b)
            a++, b++;
        if (!*a && !*b)
            return m;
    }
    return -1;
}

int method_index(const MethodOps *ops)
{
    for (int m = 0; m < method_count(); m++)
        if (method_table[m] == ops)
            return m;
    return -1;
}

int method_reference()
{
    for (int m = 0; m < method_count(); m++)
        if (method_table[m]->is_reference)
            return m;
    return 0;
}

int method_design()
{
    for (int m = 0; m < method_count(); m++)
        if (method_table[m]->is_design)
            return m;
    return method_reference();
}
