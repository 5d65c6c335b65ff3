// The book of tables as arrays: the grid walk the printed book and its CSV files take,
// collected into one table record per table.
#include "api/quarn/quarn.h"
#include "api/internal.h"
#include "model/book.h"
#include "model/model.h"
#include "model/unit_factors.h"
#include "model/substance.h"
#include <cstring>

namespace quarn {

namespace {

struct Collect {
    std::vector<BookTable> *tables;
};

void collect_row(void *ctx, const BookRow &r)
{
    BookTable &t = (*static_cast<Collect *>(ctx)->tables)[r.table];
    t.values.insert(t.values.end(), r.value, r.value + book_tables[r.table].columns);
    t.rows++;
}

}   // namespace

std::vector<BookTable> book(const Fluid &f, BookLength length, Units units)
{
    int n = (int)length;
    if (n < 1 || n > 3)
        throw Error("book length must be short, medium or long");
    // The fluid's own record is fitted again from its stored constants: the same floats
    // give the same model, and a book costs far more than the fit.
    Constants c = constants(f, Units::english);
    Substance s = {};
    std::string nm = name(f);
    strncpy(s.name, nm.c_str(), sizeof s.name - 1);
    s.Wm = (float)c.Wm, s.Tz = (float)c.Tz, s.Tb = (float)c.Tb, s.Tc = (float)c.Tc;
    s.Pc = (float)c.Pc, s.Zc = (float)c.Zc, s.Cp = (float)c.Cp, s.Dc = (float)c.Dc;
    s.Kc = (float)c.Kc;
    SubstanceModel m;
    if (const char *failed = model_build(m, s, ModelHooks{}, method_find(method(f).c_str()),
                                         molecule_of(f)))
        throw ValidationError(failed);

    bool si = units == Units::si;
    std::vector<BookTable> tables(BOOK_TABLES);
    for (int t = 0; t < BOOK_TABLES; t++) {
        const BookTableInfo &info = book_tables[t];
        tables[t].title = info.title;
        tables[t].slug = info.slug;
        for (int i = 0; i < info.columns; i++) {
            tables[t].columns.push_back(info.column[i].name);
            tables[t].units.push_back(book_unit_names[si][info.column[i].quantity]);
        }
    }
    Collect ctx = {&tables};
    BookVisitor v = {&ctx, nullptr, nullptr, collect_row, nullptr};
    book_walk(m, unit_factors[si], n, v);
    return tables;
}

}   // namespace quarn
