// The companion files beside a QUARN.DAT: QUARNSRC.CSV (each record's CAS number, common
// name, formula and the sources of its constants) and QUARNALS.CSV (the other names users
// know records by, with their source). Text in, fields out: finding and reading the files
// is the caller's.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

extern const char COMPANION_FILE[];   // "QUARNSRC.CSV"
extern const char ALIASES_FILE[];     // "QUARNALS.CSV"

// A field as the files mean it: without the white space around it.
std::string trimmed(const std::string &s);

// One RFC 4180 record from the text at *at: quoted fields may hold commas, doubled quotes
// and line breaks. False at the end of the text.
bool csv_record(const std::string &text, size_t *at, std::vector<std::string> *fields);

// A CSV text as its heading and rows (a byte-order mark skipped, blank lines dropped);
// field(row, "name") is that column of the row, trimmed, "" where there is none.
struct CsvTable {
    std::vector<std::string> head;
    std::vector<std::vector<std::string>> rows;
    int column(const char *name) const;   // -1 when the heading lacks it
    std::string field(size_t row, int column) const;
};
CsvTable csv_table(const std::string &text);

// The rows of QUARNALS.CSV: the record's name, the alias, its kind and source key.
struct Alias {
    std::string name, alias, kind, source;
};
std::vector<Alias> aliases_in(const std::string &text);

// The record name QUARNSRC.CSV's text gives that CAS number, "" when none does.
std::string record_of_cas(const std::string &text, const char *cas);
