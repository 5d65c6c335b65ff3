// What the library's tests share.
#pragma once
#include "api/quarn/quarn.h"
#include <string>

// A RangeError's message, or "" when the call succeeds.
template <class Call> std::string range_error(Call call)
{
    try {
        call();
    } catch (const quarn::RangeError &e) {
        return e.what();
    }
    return "";
}
