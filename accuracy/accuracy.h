// How far the model is from measured or reference saturation data: a reader of reference
// CSV files and the report of model against reference.
#pragma once
#include "api/quarn/quarn.h"
#include <string>
#include <vector>

// The properties compared, in report order. Latent heat is h_vap - h_liq of the file.
enum RefProperty {
    REF_PSAT, REF_VLIQ, REF_VVAP, REF_LATENT, REF_CPLIQ, REF_MULIQ, REF_KLIQ,
    REF_PROPERTIES
};

// One reference point, SI units (K, Pa, m3/kg, J/kg, J/(kg K), Pa s, W/(m K)).
// A property the file leaves empty is NaN: not measured, left out of the report.
struct RefPoint {
    std::string substance;     // upper case, as in QUARN.DAT
    int line;                  // line of the file, for messages
    double T;
    double value[REF_PROPERTIES];
};

struct RefData {
    std::string file;          // the name messages give
    std::vector<RefPoint> points;
};

// The bundled reference file, found as QUARN.DAT is.
extern const char *const REF_BUNDLED;

// Reads reference points from CSV text (or a file). On a bad file returns false with
// error set to "<file>, line <n>: <what>"; out is then left empty.
bool refdata_parse(const std::string &text, const std::string &file, RefData *out,
                   std::string *error);
bool refdata_read(const std::string &path, RefData *out, std::string *error);
// The same for the file at path, or with path empty for the bundled file, looked for as
// QUARN.DAT is: the current directory, along PATH, then the data directory.
bool refdata_load(const std::string &path, RefData *out, std::string *error);

// The distinct substances of the data, sorted by name.
std::vector<std::string> refdata_substances(const RefData &data);

// The report of one substance: per point the model and reference values (SI) and the
// deviation 100 (model - reference) / reference; NaN where the file gives no value.
struct AccuracyRow {
    int line;
    double T;
    double model[REF_PROPERTIES], ref[REF_PROPERTIES], dev[REF_PROPERTIES];
};
struct AccuracySummary {
    int count;                 // points with a reference value
    double mean;               // mean absolute deviation, per cent
    double largest;            // the deviation of largest magnitude, with its sign
    double largest_T;          // where it is, K
};
struct AccuracyReport {
    std::string substance;
    std::string method;        // the method's name, as quarn::methods() gives it
    std::vector<AccuracyRow> rows;
    AccuracySummary summary[REF_PROPERTIES];
};

// The report's label of each property.
extern const char *const ref_labels[REF_PROPERTIES];
extern const char *const ref_columns[REF_PROPERTIES];   // the CSV column names

// The report of the fluid against the points of data that name it. False with a message
// naming the line when a point is outside the model's range, or when there is none.
bool accuracy_compute(const quarn::Fluid &fluid, const RefData &data, AccuracyReport *out,
                      std::string *error);
// The reports of the named substances (every one of the data's when names is empty), each
// loaded from the QUARN.DAT at database (empty: found as the library finds it, or with
// along_path as the program finds it, the current directory and PATH first) and built by
// the method named (empty: the library's default, as quarn::load). All or nothing: the first failure gives its
// message and no reports.
// The QUARN.DAT the reports load from: database; with none named and along_path, the one
// the program finds (the current directory and PATH first); else "" (the library's own).
std::string accuracy_database(const std::string &database, bool along_path);
bool accuracy_reports(const RefData &data, const std::vector<std::string> &names,
                      const std::string &database, std::vector<AccuracyReport> *out,
                      std::string *error, const std::string &method = "",
                      bool along_path = false);

// The printed report of one substance, and the table of many (one row each). English
// units are those of QUARN.DAT; SI those of the reference files.
std::string accuracy_text(const AccuracyReport &r, quarn::Units units);
std::string accuracy_table(const std::vector<AccuracyReport> &reports);
// The table of one method's reports closed by a row of the means over its substances of
// each one's mean deviation, as quarn-accuracy --table prints it under the method's name.
std::string accuracy_method_table(const std::vector<AccuracyReport> &reports);
// The mean over the reports of each one's mean deviation of property p (NaN for none).
double accuracy_mean(const std::vector<AccuracyReport> &reports, int p);
// A value of the report in the units shown: property p from SI, a temperature from K.
double accuracy_show(double si, int p, quarn::Units units);
double accuracy_show_T(double kelvin, quarn::Units units);

// ---- single-phase states -------------------------------------------------------------

// The regions of a single-phase reference file, and its properties. An "ideal-gas" row
// gives the ideal-gas cp alone (in the cp column), at a temperature without a pressure.
enum SpRegion { SP_LIQUID, SP_VAPOUR, SP_SUPERCRITICAL, SP_IDEAL_GAS, SP_REGIONS };
enum SpProperty { SP_RHO, SP_CP, SP_W, SP_MU, SP_K, SP_PROPERTIES };
extern const char *const sp_region_names[SP_REGIONS];   // "liquid", ..., "ideal-gas"
extern const char *const sp_labels[SP_PROPERTIES];      // "density", "cp", ...
extern const char *const sp_columns[SP_PROPERTIES];     // the CSV column names

struct SpPoint {
    std::string substance;
    int line;
    int region;                  // an SpRegion
    double T, P;                 // K, Pa (NaN for an ideal-gas row)
    double value[SP_PROPERTIES]; // SI; NaN where not given
};
struct SpData {
    std::string file;
    std::vector<SpPoint> points;
};

// The bundled single-phase file, found as QUARN.DAT is.
extern const char *const SP_BUNDLED;
bool spdata_parse(const std::string &text, const std::string &file, SpData *out,
                  std::string *error);
// The file at path, or with path empty the bundled file.
bool spdata_load(const std::string &path, SpData *out, std::string *error);
// The substances the points name, sorted, each once.
std::vector<std::string> spdata_substances(const SpData &data);

// One fluid against the points that name it: for each region and property the mean
// |deviation|, per cent, over the points the model's range holds (NaN for none), and how
// many there were. The ideal-gas cp is the model's cp at a pressure low enough for the
// departure to vanish.
struct SpReport {
    std::string substance;
    double mean[SP_REGIONS][SP_PROPERTIES];
    int count[SP_REGIONS][SP_PROPERTIES];
};
SpReport sp_compute(const quarn::Fluid &fluid, const SpData &data);
// The reports of every substance of the data that the database holds, by the method named.
bool sp_reports(const SpData &data, const std::string &database, const std::string &method,
                std::vector<SpReport> *out, std::string *error, bool along_path = false);
// The table of the means over the substances of each one's mean deviation, a row for each
// region, as quarn-accuracy --table prints it under the method's name.
std::string sp_method_table(const std::vector<SpReport> &reports);
double sp_mean(const std::vector<SpReport> &reports, int region, int property);
