// The table of estimation methods: the one list of them. A method is registered by its
// line here and its alternative of MethodData (model.h), in the same order.
#include "model/prr_internal.h"
#include "model/quarn_internal.h"
#include <cctype>
#include <iterator>

constexpr const MethodOps *const method_table[] = {
    &QUARN_METHOD,
    &PRR_METHOD,
};

// Each entry at the position of its data among MethodData's alternatives.
static constexpr bool in_data_order()
{
    for (std::size_t i = 0; i < std::size(method_table); i++)
        if (method_table[i]->data != i)
            return false;
    return true;
}
static_assert(std::size(method_table) == std::variant_size_v<MethodData>,
              "a method without its data alternative, or data without a method");
static_assert(in_data_order(), "the table's order is not that of MethodData");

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
