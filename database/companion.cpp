// Reading the companion files' text: CSV records, their columns, the aliases.
#include "database/companion.h"
#include <cctype>
#include <cstring>

const char COMPANION_FILE[] = "QUARNSRC.CSV";
const char ALIASES_FILE[] = "QUARNALS.CSV";

std::string trimmed(const std::string &s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace((unsigned char)s[a]))
        a++;
    while (b > a && std::isspace((unsigned char)s[b - 1]))
        b--;
    return s.substr(a, b - a);
}

bool csv_record(const std::string &text, size_t *at, std::vector<std::string> *fields)
{
    fields->clear();
    size_t i = *at, n = text.size();
    if (i >= n)
        return false;
    std::string field;
    bool quoted = false, was_quoted = false;
    for (; i < n; i++) {
        char c = text[i];
        if (quoted) {
            if (c != '"')
                field += c;
            else if (i + 1 < n && text[i + 1] == '"')
                field += text[++i];
            else
                quoted = false;
        } else if (c == '"' && field.empty() && !was_quoted) {
            quoted = was_quoted = true;
        } else if (c == ',') {
            fields->push_back(field);
            field.clear();
            was_quoted = false;
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && text[i + 1] == '\n')
                i++;
            i++;
            break;
        } else {
            field += c;
        }
    }
    fields->push_back(field);
    *at = i;
    return true;
}

int CsvTable::column(const char *name) const
{
    for (size_t i = 0; i < head.size(); i++)
        if (trimmed(head[i]) == name)
            return (int)i;
    return -1;
}

std::string CsvTable::field(size_t row, int c) const
{
    const std::vector<std::string> &r = rows[row];
    return c >= 0 && c < (int)r.size() ? trimmed(r[c]) : "";
}

CsvTable csv_table(const std::string &text)
{
    CsvTable t;
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    if (!csv_record(text, &at, &t.head))
        return t;
    std::vector<std::string> f;
    while (csv_record(text, &at, &f))
        if (!(f.size() == 1 && trimmed(f[0]).empty()))
            t.rows.push_back(f);
    return t;
}

std::vector<Alias> aliases_in(const std::string &text)
{
    CsvTable t = csv_table(text);
    int c_name = t.column("name"), c_alias = t.column("alias"), c_kind = t.column("kind"),
        c_source = t.column("source");
    std::vector<Alias> out;
    for (size_t i = 0; i < t.rows.size(); i++) {
        Alias a = {t.field(i, c_name), t.field(i, c_alias), t.field(i, c_kind),
                   t.field(i, c_source)};
        if (!a.name.empty() && !a.alias.empty())
            out.push_back(a);
    }
    return out;
}

std::string record_of_cas(const std::string &text, const char *cas)
{
    CsvTable t = csv_table(text);
    int c_name = t.column("name"), c_cas = t.column("cas");
    if (c_name < 0 || c_cas < 0 || !*cas)
        return "";
    for (size_t i = 0; i < t.rows.size(); i++)
        if (t.field(i, c_cas) == cas)
            return t.field(i, c_name);
    return "";
}
