// The book as CSV files beside QUARN.OUT, one a table, for spreadsheets and scripts: a header
// of column names with their units in brackets, then the book's rows: the grid values as the
// book names them, every computed value with the digits its method holds and no more.
#include "reports/reports.h"
#include "model/book.h"
#include "platform/platform.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// The book being written: its name and unit system, the file of the table it is in, and the
// files made so far, which stand as written only when the whole book is.
static struct {
    std::string name;
    bool si;
    int table;      // -1 before the first table
    std::string file;
    FILE *f;
    std::vector<std::string> made;
} csv = {"", false, -1, "", nullptr, {}};

std::string csv_file_name(const char *name, int table)
{
    return std::string(name) + "-" + std::to_string(table + 1) + "-" + book_tables[table].slug +
           ".csv";
}

std::string csv_taken(const char *name)
{
    char path[4096];
    for (int t = 0; t < BOOK_TABLES; t++) {
        std::string file = csv_file_name(name, t);
        if (plat_find_nocase(nullptr, file.c_str(), path, sizeof path))
            return file;
    }
    return "";
}

void csv_begin(const char *name, bool si)
{
    csv_finish();
    csv.name = name;
    csv.si = si;
    csv.table = -1;
}

// A short file (a full disk) stops the job, as for QUARN.OUT. The way out removes every file of
// the book, the tables before it too: half a book that looks whole to a script, and that the
// name check would refuse to replace on the rerun, helps nobody.
static void csv_close()
{
    if (!csv.f)
        return;
    FILE *f = csv.f;
    csv.f = nullptr;
    int e = ferror(f) ? (errno ? errno : EIO) : 0;
    if (fclose(f) != 0 && !e)
        e = errno ? errno : EIO;
    if (e)
        terminate((std::string("can't write ") + csv.file + ": " + strerror(e)).c_str());
}

// The single-phase table is one file for all its blocks, so only a new table opens a file.
void csv_start(int table)
{
    if (csv.name.empty() || table == csv.table)
        return;
    csv_close();
    csv.table = table;
    csv.file = csv_file_name(csv.name.c_str(), table);
    // Made new: a file that appeared since the command was checked is not overwritten.
    csv.f = job_create(csv.file.c_str(), false);
    if (!csv.f)
        terminate(job_create_failure("can't create csv file ", csv.file.c_str()).c_str());
    csv.made.push_back(csv.file);
    const BookTableInfo &info = book_tables[table];
    for (int i = 0; i < info.columns; i++)
        fprintf(csv.f, "%s%s [%s]", i ? "," : "", info.column[i].name,
                book_unit_names[csv.si ? 1 : 0][info.column[i].quantity]);
    fputc('\n', csv.f);
}

// The shortest text that reads back to the same number: of the 4-byte real for a method
// that stores 4-byte reals, of the double for one that computes in double.
static void csv_number(char *text, size_t size, double v, bool single)
{
    char *end = single ? std::to_chars(text, text + size - 1, (float)v).ptr
                       : std::to_chars(text, text + size - 1, v).ptr;
    *end = 0;
}

void csv_row(const BookRow &r)
{
    if (!csv.f)
        return;
    bool single = method_ops(model).holds_floats;
    for (int i = 0; i < book_tables[r.table].columns; i++) {
        char text[40];
        if (r.grid_mask >> i & 1)
            csv_number(text, sizeof text, r.grid[i], false);
        else
            csv_number(text, sizeof text, r.value[i], single);
        fprintf(csv.f, "%s%s", i ? "," : "", text);
    }
    fputc('\n', csv.f);
    if (ferror(csv.f))
        csv_close();
}

void csv_finish()
{
    csv_close();
    for (const std::string &f : csv.made)
        job_written(f.c_str());
    csv.made.clear();
    csv.name.clear();
    csv.table = -1;
}
