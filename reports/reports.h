// Property screens, the critical-properties page and the books of tables.
#pragma once
#include <string>

void properties_menu();
void props_from_sat(bool from_temperature);
void props_from_tp();
void props_from_tv();
void props_from_sat_x(bool from_temperature);
void props_from_ph_ps(bool from_enthalpy);
void list_critical_properties();
void table_of_properties();

// The book as CSV files "<name>-<n>-<slug>.csv" in the current directory, n from 1 in book
// order. csv_begin names the book that the next table_of_properties also writes as CSV.
struct BookRow;
std::string csv_file_name(const char *name, int table);   // table 0..BOOK_TABLES-1
std::string csv_taken(const char *name);   // the first of the book's files that exists, or ""
void csv_begin(const char *name, bool si);
void csv_start(int table);
void csv_row(const BookRow &r);
void csv_finish();
