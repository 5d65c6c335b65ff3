// Reference CSV files: a header row naming the columns, then one saturation point a row.
// Columns are found by name, so their order is free and extra columns are ignored.
#include "accuracy/accuracy.h"
#include "platform/platform.h"
#include "ui/file.h"
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

const char *const REF_BUNDLED = "QUARNREF.CSV";

const char *const ref_columns[REF_PROPERTIES] = {
    "psat_Pa", "v_liq_m3_per_kg", "v_vap_m3_per_kg", "h_liq_J_per_kg",
    "cp_liq_J_per_kgK", "mu_liq_Pa_s", "k_liq_W_per_mK"};

// The latent heat comes from two enthalpy columns; the first is h_liq above.
static const char *const H_VAP_COLUMN = "h_vap_J_per_kg";
static const char *const NAME_COLUMN = "substance";
static const char *const T_COLUMN = "T_K";

// A file larger than this is not a reference table.
enum { REF_MAX_BYTES = 16 << 20, NAME_MAX_CHARS = 12 };

static std::string trim(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && isspace((unsigned char)s[a]))
        a++;
    while (b > a && isspace((unsigned char)s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

// Splits one CSV line; a field may be quoted, with "" for a quote inside it.
static bool split_csv(const std::string &line, std::vector<std::string> *fields)
{
    fields->clear();
    std::string f;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); i++) {
        char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                f += line[++i];
            else if (c == '"')
                quoted = false;
            else
                f += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields->push_back(trim(f));
            f.clear();
        } else {
            f += c;
        }
    }
    fields->push_back(trim(f));
    return !quoted;
}

static std::string where(const std::string &file, int line)
{
    return file + ", line " + std::to_string(line) + ": ";
}

// A number field: empty is "not given" (NaN); anything else must be one finite number.
static bool parse_number(const std::string &field, const char *column, double *out,
                         std::string *what)
{
    if (field.empty()) {
        *out = NAN;
        return true;
    }
    errno = 0;
    char *end = nullptr;
    double v = strtod(field.c_str(), &end);
    // strtod also reads C's hexadecimal form, which no spreadsheet writes.
    if (end == field.c_str() || *end || field.find_first_of("xX") != std::string::npos) {
        *what = std::string(column) + " is not a number: \"" + field + "\"";
        return false;
    }
    if (!std::isfinite(v)) {
        *what = std::string(column) + " is not a finite number: \"" + field + "\"";
        return false;
    }
    // Below the smallest normal double, or beyond 1e100 either way, which no property of a
    // fluid comes near in SI units: the deviation 100 (model - ref) / ref, or the value
    // shown in English units, would overflow to an infinity.
    double mag = std::fabs(v);
    if (errno == ERANGE || mag > 1e100 || (mag > 0 && mag < 1e-100)) {
        *what = std::string(column) + " is out of range: \"" + field + "\"";
        return false;
    }
    *out = v;
    return true;
}

static int find_column(const std::vector<std::string> &header, const char *name)
{
    for (size_t i = 0; i < header.size(); i++)
        if (header[i] == name)
            return (int)i;
    return -1;
}

// The text as lines: CR LF accepted, a 1Ah byte ends the file as in every reader here.
static std::vector<std::string> text_lines(const std::string &text)
{
    std::vector<std::string> lines;
    std::string cur;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;   // a UTF-8 BOM
    for (size_t i = start; i < text.size() && text[i] != '\x1A'; i++) {
        if (text[i] == '\n') {
            if (!cur.empty() && cur.back() == '\r')
                cur.pop_back();
            lines.push_back(cur);
            cur.clear();
        } else {
            cur += text[i];
        }
    }
    if (!cur.empty() && cur.back() == '\r')
        cur.pop_back();
    if (!cur.empty())
        lines.push_back(cur);
    return lines;
}

static bool blank_or_comment(const std::string &line)
{
    std::string t = trim(line);
    return t.empty() || t[0] == '#';
}

// A failed read: no points, and the message.
template <class Data> static bool fail(Data *out, std::string *error, const std::string &message)
{
    out->points.clear();
    *error = message;
    return false;
}

// The header: the first line neither blank nor a comment, at lines[*n], split into its
// names; false with the message when there is none or it does not split.
static bool header_of(const std::vector<std::string> &lines, const std::string &file,
                      size_t *n, std::vector<std::string> *header, std::string *message)
{
    size_t i = 0;
    while (i < lines.size() && blank_or_comment(lines[i]))
        i++;
    *n = i;
    if (i == lines.size()) {
        *message = file + ": no header line (the file is empty)";
        return false;
    }
    if (!split_csv(lines[i], header)) {
        *message = where(file, (int)i + 1) + "unterminated quote";
        return false;
    }
    return true;
}

// The column of that name in the header, at where it is; false with the message when it
// is missing or there twice.
static bool column_of(const std::vector<std::string> &header, const char *name,
                      const std::string &at, int *col, std::string *message)
{
    *col = find_column(header, name);
    if (*col < 0) {
        *message = at + "missing column " + name;
        return false;
    }
    if (std::count(header.begin(), header.end(), name) > 1) {
        *message = at + "column " + name + " appears twice";
        return false;
    }
    return true;
}

// A row's fields, as many as the header's; false with the message, at where it is.
static bool row_of(const std::string &line, size_t columns, const std::string &at,
                   std::vector<std::string> *f, std::string *message)
{
    if (!split_csv(line, f)) {
        *message = at + "unterminated quote";
        return false;
    }
    if (f->size() != columns) {
        *message = at + std::to_string(f->size()) + " fields where the header has " +
                   std::to_string(columns);
        return false;
    }
    return true;
}

bool refdata_parse(const std::string &text, const std::string &file, RefData *out,
                   std::string *error)
{
    out->file = file;
    out->points.clear();
    std::vector<std::string> lines = text_lines(text);
    size_t n;
    std::vector<std::string> header;
    std::string message;
    if (!header_of(lines, file, &n, &header, &message))
        return fail(out, error, message);
    int header_line = (int)n + 1;

    // Every column must be there even if some rows leave it empty: a misspelt name must
    // not quietly drop a property from the report. Looked for in the file's own order.
    const char *needed[] = {NAME_COLUMN,      T_COLUMN,      ref_columns[REF_PSAT],
                            ref_columns[REF_VLIQ], ref_columns[REF_VVAP],
                            ref_columns[REF_LATENT], H_VAP_COLUMN, ref_columns[REF_CPLIQ],
                            ref_columns[REF_MULIQ], ref_columns[REF_KLIQ]};
    enum { C_NAME, C_T, C_PSAT, C_VLIQ, C_VVAP, C_HLIQ, C_HVAP, C_CP, C_MU, C_K, C_COUNT };
    static_assert(sizeof needed / sizeof needed[0] == C_COUNT);
    // The column of each property, in report order (the latent heat from h_liq).
    static const int property_col[REF_PROPERTIES] = {C_PSAT, C_VLIQ, C_VVAP, C_HLIQ,
                                                     C_CP,   C_MU,   C_K};
    int col[C_COUNT];
    for (int c = 0; c < C_COUNT; c++)
        if (!column_of(header, needed[c], where(file, header_line), &col[c], &message))
            return fail(out, error, message);

    std::vector<std::string> f;
    for (size_t i = n + 1; i < lines.size(); i++) {
        int ln = (int)i + 1;
        if (blank_or_comment(lines[i]))
            continue;
        if (!row_of(lines[i], header.size(), where(file, ln), &f, &message))
            return fail(out, error, message);
        RefPoint pt;
        pt.line = ln;
        pt.substance = f[col[C_NAME]];
        if (pt.substance.empty())
            return fail(out, error, where(file, ln) + "no substance name");
        if (pt.substance.size() > NAME_MAX_CHARS)
            return fail(out, error, where(file, ln) + "substance name longer than 12 characters: \"" +
                                        pt.substance + "\"");
        for (char &c : pt.substance)
            c = (char)toupper((unsigned char)c);

        std::string what;
        double h_vap = NAN;
        if (!parse_number(f[col[C_T]], T_COLUMN, &pt.T, &what) ||
            !parse_number(f[col[C_HVAP]], H_VAP_COLUMN, &h_vap, &what))
            return fail(out, error, where(file, ln) + what);
        if (std::isnan(pt.T))
            return fail(out, error, where(file, ln) + "no temperature (T_K is empty)");
        if (pt.T <= 0)
            return fail(out, error, where(file, ln) + "T_K must be above 0 K: " + f[col[C_T]]);
        for (int p = 0; p < REF_PROPERTIES; p++) {
            const std::string &field = f[col[property_col[p]]];
            if (!parse_number(field, ref_columns[p], &pt.value[p], &what))
                return fail(out, error, where(file, ln) + what);
            // Enthalpies have an arbitrary zero; every other property is a positive
            // magnitude, and a zero would make its deviation infinite.
            if (p != REF_LATENT && pt.value[p] <= 0)
                return fail(out, error, where(file, ln) + ref_columns[p] +
                                            " must be positive: " + field);
        }
        double &latent = pt.value[REF_LATENT];
        if (std::isnan(latent) != std::isnan(h_vap))
            return fail(out, error, where(file, ln) +
                                        "h_liq_J_per_kg and h_vap_J_per_kg must be given together");
        latent = h_vap - latent;
        if (latent <= 0)
            return fail(out, error, where(file, ln) +
                                        "h_vap_J_per_kg must be above h_liq_J_per_kg");
        out->points.push_back(pt);
    }
    if (out->points.empty())
        return fail(out, error, file + ": no reference points after the header");
    return true;
}

bool refdata_read(const std::string &path, RefData *out, std::string *error)
{
    out->file = path;
    out->points.clear();
    if (plat_is_dir(path.c_str()))
        return fail(out, error, "can't read " + path + ": it is a directory");
    // Opening a FIFO waits for a writer, and a device need never end.
    if (plat_exists(path.c_str()) && !plat_is_regular(path.c_str()))
        return fail(out, error, "can't read " + path + ": not a regular file");
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return fail(out, error, "can't open " + path + ": " + strerror(errno));
    std::string text;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, got);
        if (text.size() > REF_MAX_BYTES) {
            fclose(f);
            return fail(out, error, "can't read " + path + ": larger than 16 MB");
        }
    }
    bool bad = ferror(f);
    fclose(f);
    if (bad)
        return fail(out, error, "can't read " + path);
    return refdata_parse(text, path, out, error);
}

bool refdata_load(const std::string &path, RefData *out, std::string *error)
{
    if (!path.empty())
        return refdata_read(path, out, error);
    const char *found = findfile(REF_BUNDLED);
    if (!found)
        return fail(out, error, std::string("can't find ") + REF_BUNDLED);
    return refdata_read(found, out, error);
}

template <class Point> static std::vector<std::string> substances(const std::vector<Point> &points)
{
    std::vector<std::string> names;
    for (const Point &p : points)
        names.push_back(p.substance);
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

std::vector<std::string> refdata_substances(const RefData &data)
{
    return substances(data.points);
}

// ---- single-phase reference files ----------------------------------------------------

const char *const SP_BUNDLED = "QUARNSP.CSV";
const char *const sp_region_names[SP_REGIONS] = {"liquid", "vapour", "supercritical",
                                                 "ideal-gas"};
const char *const sp_labels[SP_PROPERTIES] = {"density", "cp", "sound speed", "viscosity",
                                              "conductivity"};
const char *const sp_columns[SP_PROPERTIES] = {"rho_kg_m3", "cp_J_per_kgK", "w_m_s",
                                               "mu_Pa_s", "k_W_per_mK"};

bool spdata_parse(const std::string &text, const std::string &file, SpData *out,
                  std::string *error)
{
    out->file = file;
    out->points.clear();
    std::vector<std::string> lines = text_lines(text);
    size_t n;
    std::vector<std::string> header;
    std::string message;
    if (!header_of(lines, file, &n, &header, &message))
        return fail(out, error, message);
    int header_line = (int)n + 1;
    const char *fixed[4] = {NAME_COLUMN, "region", T_COLUMN, "P_Pa"};
    int col[4], pcol[SP_PROPERTIES];
    for (int c = 0; c < 4 + SP_PROPERTIES; c++) {
        const char *name = c < 4 ? fixed[c] : sp_columns[c - 4];
        int at;
        if (!column_of(header, name, where(file, header_line), &at, &message))
            return fail(out, error, message);
        (c < 4 ? col[c] : pcol[c - 4]) = at;
    }
    std::vector<std::string> f;
    for (size_t i = n + 1; i < lines.size(); i++) {
        int ln = (int)i + 1;
        if (blank_or_comment(lines[i]))
            continue;
        if (!row_of(lines[i], header.size(), where(file, ln), &f, &message))
            return fail(out, error, message);
        SpPoint pt;
        pt.line = ln;
        pt.substance = f[col[0]];
        if (pt.substance.empty() || pt.substance.size() > NAME_MAX_CHARS)
            return fail(out, error, where(file, ln) + "no substance name of 1 to 12 characters");
        for (char &c : pt.substance)
            c = (char)toupper((unsigned char)c);
        pt.region = -1;
        for (int r = 0; r < SP_REGIONS; r++)
            if (f[col[1]] == sp_region_names[r])
                pt.region = r;
        if (pt.region < 0)
            return fail(out, error, where(file, ln) + "region is liquid, vapour, "
                                        "supercritical or ideal-gas, not \"" + f[col[1]] + "\"");
        std::string what;
        if (!parse_number(f[col[2]], T_COLUMN, &pt.T, &what) ||
            !parse_number(f[col[3]], "P_Pa", &pt.P, &what))
            return fail(out, error, where(file, ln) + what);
        if (!(pt.T > 0))
            return fail(out, error, where(file, ln) + "T_K must be given and above 0 K");
        if (pt.region == SP_IDEAL_GAS ? !std::isnan(pt.P) : !(pt.P > 0))
            return fail(out, error, where(file, ln) +
                                        (pt.region == SP_IDEAL_GAS
                                             ? "an ideal-gas row has no pressure"
                                             : "P_Pa must be given and positive"));
        for (int p = 0; p < SP_PROPERTIES; p++) {
            if (!parse_number(f[pcol[p]], sp_columns[p], &pt.value[p], &what))
                return fail(out, error, where(file, ln) + what);
            if (pt.value[p] <= 0)
                return fail(out, error, where(file, ln) + sp_columns[p] + " must be positive");
        }
        out->points.push_back(pt);
    }
    if (out->points.empty())
        return fail(out, error, file + ": no reference points after the header");
    return true;
}

bool spdata_load(const std::string &path, SpData *out, std::string *error)
{
    std::string file = path;
    if (file.empty()) {
        const char *found = findfile(SP_BUNDLED);
        if (!found)
            return fail(out, error, std::string("can't find ") + SP_BUNDLED);
        file = found;
    }
    if (plat_is_dir(file.c_str()) ||
        (plat_exists(file.c_str()) && !plat_is_regular(file.c_str())))
        return fail(out, error, "can't read " + file + ": not a regular file");
    FILE *f = fopen(file.c_str(), "rb");
    if (!f)
        return fail(out, error, "can't open " + file + ": " + strerror(errno));
    std::string text;
    char buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0 && text.size() <= REF_MAX_BYTES)
        text.append(buf, got);
    bool bad = ferror(f) || text.size() > REF_MAX_BYTES;
    fclose(f);
    if (bad)
        return fail(out, error, "can't read " + file);
    return spdata_parse(text, file, out, error);
}

std::vector<std::string> spdata_substances(const SpData &data)
{
    return substances(data.points);
}
