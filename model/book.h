// The grid of a book of property tables: which temperatures and pressures its rows take and
// the values of each row, in the display units of the book. The printed book, its CSV files
// and the library's book arrays all walk this one grid, so they cannot drift apart.
#pragma once
#include "model/model.h"

// What a column holds; its unit follows from the book's unit system.
enum BookQuantity { BQ_T, BQ_P, BQ_V, BQ_H, BQ_S, BQ_D, BQ_K };
extern const char *const book_unit_names[2][7];   // [si][quantity]: "degF", ..., "W/m-C"

enum { BOOK_TABLES = 5, BOOK_MAX_COLUMNS = 9 };
enum BookTableId { BOOK_SAT_T_A, BOOK_SAT_T_B, BOOK_SAT_P_A, BOOK_SAT_P_B, BOOK_SINGLE_PHASE };

struct BookColumn {
    const char *name;
    BookQuantity quantity;
};
struct BookTableInfo {
    const char *title;
    const char *slug;      // short, for file names
    int columns;
    BookColumn column[BOOK_MAX_COLUMNS];
};
// In book order. The single-phase table leads with the pressure of its block, which the
// printed book gives in the block's heading instead of a column.
extern const BookTableInfo book_tables[BOOK_TABLES];

// value[] is what the model gives at the row's state, in display units: a grid column too,
// since the state is that of the grid value as the model holds it. Where a column is a grid
// value of the book (a temperature or pressure it steps through: bit i of grid_mask),
// grid[i] is that value as the book names it, -50 or 0.001 without the conversion's noise.
struct BookRow {
    int table;
    double value[BOOK_MAX_COLUMNS];   // in column order, display units
    unsigned grid_mask;
    double grid[BOOK_MAX_COLUMNS];
};

// The walk reports through these. poll is asked before every grid temperature and pattern
// pressure, the skipped ones included, and a true answer stops the walk at once. start opens
// a table or, in the single-phase table, a block of one pressure (p in display units, pr
// reduced; both 0 for the others); end closes what start opened. Null members are skipped.
struct BookVisitor {
    void *ctx;
    bool (*poll)(void *ctx);
    void (*start)(void *ctx, int table, double p, double pr);
    void (*row)(void *ctx, const BookRow &row);
    void (*end)(void *ctx, int table);
};

// Walks the book of length 1 (short), 2 (medium) or 3 (long) of the fitted model m in the
// units of f, a row of unit_factors. False when poll stopped it.
bool book_walk(const SubstanceModel &m, const float *f, int length, const BookVisitor &v);
