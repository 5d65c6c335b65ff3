// The book as CSV files (CSV=name with TABLE): read back against the printed QUARN.OUT.
// The command's errors are in batch_args_test.cpp with the other commands'.
#include "tests/support/scratch.h"
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split(const std::string &text, char sep)
{
    std::vector<std::string> out;
    std::string piece;
    std::istringstream in(text);
    while (std::getline(in, piece, sep))
        out.push_back(piece);
    return out;
}

// One table of the printed book: its heading kind and its rows as numbers (T first).
struct PrintedTable {
    char kind;
    std::vector<double> pressures;   // kind C: the block pressure of each row
    std::vector<std::vector<double>> rows;
};

// The printed tables in book order: a new table wherever the heading kind changes, and the
// single-phase blocks together as one table, as the CSV files hold them.
std::vector<PrintedTable> printed_tables(const std::string &book)
{
    const struct { const char *heading; char kind; } headings[] = {
        {"Tsat   Psat      Vf       Vg        Hf        Hg        Sf        Sg", 'A'},
        {"Tsat    Cf      Cpg      Cvg        Df        Dg       Kf        Kg", 'B'},
        {"  T     V         H         S       Cp        Cv       D        K", 'C'},
    };
    std::vector<PrintedTable> tables;
    std::vector<std::string> pages = split(book, '\f');
    for (size_t p = 1; p < pages.size(); p++) {
        std::vector<std::string> lines = split(pages[p], '\n');
        for (size_t i = 0; i < lines.size(); i++) {
            char kind = 0;
            for (const auto &h : headings)
                if (lines[i] == h.heading)
                    kind = h.kind;
            if (!kind)
                continue;
            if (tables.empty() || tables.back().kind != kind)
                tables.push_back(PrintedTable{kind, {}, {}});
            double block_p = 0;
            if (kind == 'C') {
                size_t at = pages[p].find(" P=");
                EXPECT_NE(at, std::string::npos);
                block_p = atof(pages[p].c_str() + at + 3);
            }
            for (size_t r = i + 2; r < lines.size() && !lines[r].empty(); r++) {
                std::vector<double> row;
                std::istringstream in(lines[r]);
                for (double v; in >> v;)
                    row.push_back(v);
                tables.back().rows.push_back(row);
                tables.back().pressures.push_back(block_p);
            }
            break;
        }
    }
    return tables;
}

// A CSV value against its printed text: T to the nearest degree, the rest to three digits.
void expect_printed_as(double csv, double printed, bool temperature, const std::string &where)
{
    if (temperature) {
        EXPECT_LE(std::fabs(csv - printed), 0.5 + 1e-6) << where;
        return;
    }
    double unit = printed == 0 ? 1e-99 : std::pow(10.0, std::floor(std::log10(std::fabs(printed))));
    EXPECT_LE(std::fabs(csv - printed), 0.00501 * unit) << where << ": " << csv << " vs " << printed;
}

TEST(BatchCsv, ShortBookReadsBackAsThePrintedTables)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "CSV=water"}, "QUARN=O");
    ASSERT_EQ(r.status, 0) << r.out;
    std::vector<PrintedTable> printed = printed_tables(read_file("QUARN.OUT"));
    ASSERT_EQ(printed.size(), 5u);

    const struct { const char *file, *header; } files[] = {
        {"water-1-sat-by-t.csv", "Tsat [degF],Psat [psia],Vf [ft3/lbm],Vg [ft3/lbm],"
                                 "Hf [Btu/lbm],Hg [Btu/lbm],Sf [Btu/lbm-F],Sg [Btu/lbm-F]"},
        {"water-2-sat-by-t-transport.csv",
         "Tsat [degF],Cf [Btu/lbm-F],Cpg [Btu/lbm-F],Cvg [Btu/lbm-F],Df [lbm/hr-ft],"
         "Dg [lbm/hr-ft],Kf [Btu/hr-ft-F],Kg [Btu/hr-ft-F]"},
        {"water-3-sat-by-p.csv", "Tsat [degF],Psat [psia],Vf [ft3/lbm],Vg [ft3/lbm],"
                                 "Hf [Btu/lbm],Hg [Btu/lbm],Sf [Btu/lbm-F],Sg [Btu/lbm-F]"},
        {"water-4-sat-by-p-transport.csv",
         "Tsat [degF],Cf [Btu/lbm-F],Cpg [Btu/lbm-F],Cvg [Btu/lbm-F],Df [lbm/hr-ft],"
         "Dg [lbm/hr-ft],Kf [Btu/hr-ft-F],Kg [Btu/hr-ft-F]"},
        {"water-5-single-phase.csv", "P [psia],T [degF],V [ft3/lbm],H [Btu/lbm],S [Btu/lbm-F],"
                                     "Cp [Btu/lbm-F],Cv [Btu/lbm-F],D [lbm/hr-ft],K [Btu/hr-ft-F]"},
    };
    for (int t = 0; t < 5; t++) {
        SCOPED_TRACE(files[t].file);
        ASSERT_TRUE(file_exists(files[t].file));
        std::vector<std::string> lines = split(read_file(files[t].file), '\n');
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], files[t].header);
        size_t columns = split(lines[0], ',').size();
        const PrintedTable &pt = printed[t];
        ASSERT_EQ(lines.size() - 1, pt.rows.size());
        bool single_phase = t == 4;
        for (size_t i = 0; i < pt.rows.size(); i++) {
            std::vector<std::string> cells = split(lines[i + 1], ',');
            ASSERT_EQ(cells.size(), columns) << lines[i + 1];
            ASSERT_EQ(pt.rows[i].size() + (single_phase ? 1 : 0), columns);
            std::string where = std::string(files[t].file) + " row " + std::to_string(i + 1);
            size_t first = 0;
            if (single_phase) {
                expect_printed_as(atof(cells[0].c_str()), pt.pressures[i], false, where);
                first = 1;
            }
            for (size_t c = first; c < columns; c++)
                expect_printed_as(atof(cells[c].c_str()), pt.rows[i][c - first], c == first,
                                  where + " column " + std::to_string(c + 1));
        }
    }
    // the short book's last saturation row is the critical point
    EXPECT_NEAR(printed[0].rows.back()[0], 705, 1);
}

TEST(BatchCsv, SIBookNamesTheSIUnits)
{
    Scratch s;
    copy_bundled_data();
    RunResult r = run_program("quarn", {"n=water", "t=s", "u=si", "c=w"});
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(split(read_file("w-1-sat-by-t.csv"), '\n')[0],
              "Tsat [degC],Psat [bar],Vf [m3/kg],Vg [m3/kg],Hf [kJ/kg],Hg [kJ/kg],"
              "Sf [kJ/kg-C],Sg [kJ/kg-C]");
    EXPECT_EQ(split(read_file("w-5-single-phase.csv"), '\n')[0],
              "P [bar],T [degC],V [m3/kg],H [kJ/kg],S [kJ/kg-C],Cp [kJ/kg-C],Cv [kJ/kg-C],"
              "D [poise],K [W/m-C]");
    // the CSV files are results, not temporary files: they stay after the job
    EXPECT_FALSE(file_exists("QUARN.OUT"));
}

// The shortest text of the 4-byte real that text reads back to.
std::string shortest_float(const std::string &text)
{
    char out[40];
    *std::to_chars(out, out + sizeof out, std::strtof(text.c_str(), nullptr)).ptr = 0;
    return out;
}

// The grid columns are the values the book steps through, as written in a table: whole
// degrees and one digit times a power of ten, in both unit systems; every other number is
// the shortest text of its 4-byte real.
TEST(BatchCsv, GridColumnsAreTheGridsValuesAndTheRestHaveTheirDigits)
{
    const std::regex whole("-?[0-9]+"), decade("[1-9](e-[0-9]+)?|0\\.0*[1-9]|[1-9]0*");
    for (const char *units : {"U=E", "U=SI"}) {
        Scratch s;
        copy_bundled_data();
        RunResult r = run_program("quarn", {"N=R134A", "T=M", units, "C=g"});
        ASSERT_EQ(r.status, 0) << r.out;
        // table: which columns step through the grid (the last row is the critical point)
        const struct { const char *file; int t_col, p_col; bool last_is_grid; } tables[] = {
            {"g-1-sat-by-t.csv", 0, -1, false},
            {"g-2-sat-by-t-transport.csv", 0, -1, false},
            {"g-3-sat-by-p.csv", -1, 1, false},
            {"g-4-sat-by-p-transport.csv", -1, -1, false},
            {"g-5-single-phase.csv", 1, 0, true},
        };
        size_t seen_grid = 0;
        for (const auto &t : tables) {
            std::vector<std::string> lines = split(read_file(t.file), '\n');
            ASSERT_GT(lines.size(), 3u) << t.file;
            for (size_t i = 1; i < lines.size(); i++) {
                bool grid_row = t.last_is_grid || i + 1 < lines.size();
                std::vector<std::string> cells = split(lines[i], ',');
                for (int c = 0; c < (int)cells.size(); c++) {
                    std::string where = std::string(t.file) + " " + units + " line " +
                                        std::to_string(i + 1) + ": " + cells[c];
                    if (grid_row && c == t.t_col) {
                        EXPECT_TRUE(std::regex_match(cells[c], whole)) << where;
                        seen_grid++;
                    } else if (grid_row && c == t.p_col) {
                        EXPECT_TRUE(std::regex_match(cells[c], decade)) << where;
                        seen_grid++;
                    } else {
                        EXPECT_EQ(cells[c], shortest_float(cells[c])) << where;
                    }
                }
            }
        }
        EXPECT_GT(seen_grid, 500u);
    }
}

}  // namespace
