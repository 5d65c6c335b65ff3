// quarn-accuracy: the model's saturation properties beside reference data.
#include "accuracy/accuracy.h"
#include "platform/platform.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

static const char PROG[] = "quarn-accuracy";

static const char USAGE_HEAD[] =
    "Usage: quarn-accuracy [OPTION]... [NAME]...\n"
    "Compare the model's saturation properties with reference data: at each reference\n"
    "temperature Psat, the saturated liquid and vapour volumes, the latent heat, and the\n"
    "liquid's Cp, viscosity and conductivity, model beside reference with the deviation\n"
    "in per cent; then the mean and largest deviation of each property.\n"
    "\n"
    "With NAMEs, reports those substances of QUARN.DAT; without, every substance that has\n"
    "points in the reference file, followed by a table with one row for each.\n"
    "\n"
    "  -r, --reference=FILE  reference points, CSV (default QUARNREF.CSV, looked for in\n"
    "                        the current directory, along PATH, in your own data\n"
    "                        directory, then in the bundled one)\n"
    "  -d, --database=FILE   the substances' constants (default QUARN.DAT, looked for the\n"
    "                        same way)\n"
    "  -u, --units=SYSTEM    English (the default) or SI\n";

static const char USAGE_TAIL[] =
    "  -t, --table           print only the tables (mean / largest deviation in per\n"
    "                        cent, and the means over the substances): one for each\n"
    "                        method, or for the method given, each followed by the\n"
    "                        single-phase table\n"
    "  -s, --single-phase=FILE  single-phase reference states for the tables, CSV\n"
    "                        (default QUARNSP.CSV, looked for as QUARNREF.CSV; without\n"
    "                        it, and with --reference given, no single-phase table)\n"
    "  -h, --help            print this help and exit\n"
    "\n"
    "A reference file has a header row naming at least the columns substance, T_K,\n"
    "psat_Pa, v_liq_m3_per_kg, v_vap_m3_per_kg, h_liq_J_per_kg, h_vap_J_per_kg,\n"
    "cp_liq_J_per_kgK, mu_liq_Pa_s and k_liq_W_per_mK (SI units; other columns are\n"
    "ignored), then one saturation point a row. An empty field is a value not measured.\n"
    "A single-phase file names the columns substance, region (liquid, vapour,\n"
    "supercritical or ideal-gas), T_K, P_Pa, rho_kg_m3, cp_J_per_kgK, w_m_s, mu_Pa_s\n"
    "and k_W_per_mK; an ideal-gas row gives cp alone and no pressure. Its table gives,\n"
    "for each region and property, the mean over the substances of each one's mean\n"
    "deviation, over the states within the model's range.\n"
    "\n"
    "Exit status: 0 when the report is written, 1 when a file or a substance is bad (the\n"
    "message names the file and line), 2 when the command line is wrong.\n";

// The -m line names the methods of the table, the program's own marked, wrapped to the
// help's 80 columns.
static std::string usage()
{
    std::string line = "  -m, --method=NAME     the estimation method:", text;
    std::vector<std::string> methods = quarn::methods();
    std::vector<std::string> words;
    for (size_t i = 0; i < methods.size(); i++) {
        if (i > 0)
            words.push_back(i + 1 < methods.size() ? "," : "or");
        words.push_back(methods[i]);
        if (methods[i] == quarn::program_method())
            for (const char *w : {"(the", "program's", "own,", "the", "default)"})
                words.push_back(w);
    }
    words.back() += ";";
    for (const char *w : {"case", "is", "ignored"})
        words.push_back(w);
    for (const std::string &w : words) {
        if (w == ",") {
            line += ",";
            continue;
        }
        if (line.size() + 1 + w.size() > 80) {
            text += line + "\n";
            line = std::string(23, ' ');
        }
        line += " " + w;
    }
    return USAGE_HEAD + text + line + "\n" + USAGE_TAIL;
}

static int usage_error(const std::string &message)
{
    fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", PROG, message.c_str(),
            PROG);
    return 2;
}

static int failure(const std::string &message)
{
    fprintf(stderr, "%s: %s\n", PROG, message.c_str());
    return 1;
}

// The report is the program's whole product: text that could not be written (a full disk)
// fails the run; a reader that stopped early (a closed pipe) does not.
static int write_error;   // errno of the first failed write to standard output

static void out(const std::string &text)
{
    if (fwrite(text.data(), 1, text.size(), stdout) != text.size() && !write_error)
        write_error = errno ? errno : EIO;
}

static int written(int status)
{
    if (fflush(stdout) != 0 && !write_error)
        write_error = errno ? errno : EIO;
    if (!write_error || write_error == EPIPE)
        return status;
    return failure(std::string("can't write the report: ") + strerror(write_error));
}

static bool same_nocase(const std::string &a, const char *b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// "--long=value", "--long value", "-x value" or "-xvalue"; true when arg is this option.
static bool option_value(const std::vector<std::string> &args, size_t *i, char brief,
                         const char *name, std::string *value, std::string *error)
{
    const std::string &a = args[*i];
    std::string full = std::string("--") + name;
    if (a.compare(0, full.size() + 1, full + "=") == 0) {
        *value = a.substr(full.size() + 1);
    } else if (a == full || a == std::string("-") + brief) {
        if (*i + 1 >= args.size()) {
            *error = "option '" + a + "' needs a value";
            return true;
        }
        *value = args[++*i];
    } else if (a.size() > 2 && a[0] == '-' && a[1] == brief) {
        *value = a.substr(2);
    } else {
        return false;
    }
    if (value->empty() && error->empty())
        *error = "option '" + a + "' needs a value";
    return true;
}

int main(int argc, char **argv)
{
    plat_guard_std_streams();   // a closed pipe is an error return, not SIGPIPE
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string reference, database, units = "English", method, error, single;
    bool table_only = false, names_done = false;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        if (names_done || a.empty() || a[0] != '-' || a == "-") {
            names.push_back(a);
        } else if (a == "--") {
            names_done = true;
        } else if (a == "-h" || a == "--help") {
            out(usage());
            return written(0);
        } else if (a == "-t" || a == "--table") {
            table_only = true;
        } else if (option_value(args, &i, 'r', "reference", &reference, &error) ||
                   option_value(args, &i, 'd', "database", &database, &error) ||
                   option_value(args, &i, 'u', "units", &units, &error) ||
                   option_value(args, &i, 'm', "method", &method, &error) ||
                   option_value(args, &i, 's', "single-phase", &single, &error)) {
            if (!error.empty())
                return usage_error(error);
        } else {
            return usage_error("unknown option '" + a + "'");
        }
    }
    quarn::Units system;
    if (same_nocase(units, "english") || same_nocase(units, "e"))
        system = quarn::Units::english;
    else if (same_nocase(units, "si") || same_nocase(units, "s"))
        system = quarn::Units::si;
    else
        return usage_error("units are English or SI, not '" + units + "'");
    // No method named: the tables compare every estimation method, a report is of the
    // program's own. A tabular method repeats its base to within 1e-5 and is compared
    // only when named.
    std::vector<std::string> methods;
    for (const std::string &m : quarn::methods())
        if (method.empty() ? (table_only && !quarn::method_is_tabular(m)) ||
                                 m == quarn::program_method()
                           : same_nocase(method, m.c_str()))
            methods.push_back(m);
    if (methods.empty()) {
        std::string known;
        for (const std::string &m : quarn::methods())
            known += (known.empty() ? "" : ", ") + m;
        return usage_error("no method named \"" + method + "\" (the methods are " + known + ")");
    }

    // Every report is made before any is printed: a bad point stops the run with its
    // message alone, not halfway through a table.
    RefData data;
    if (!refdata_load(reference, &data, &error))
        return failure(error);
    std::vector<std::vector<AccuracyReport>> reports(methods.size());
    for (size_t m = 0; m < methods.size(); m++)
        if (!accuracy_reports(data, names, database, &reports[m], &error, methods[m], true))
            return failure(error);
    // The single-phase table comes with the tables: from the file given, else from the
    // bundled one when the saturation points are the bundled ones too.
    SpData sp;
    std::vector<std::vector<SpReport>> sp_by_method(methods.size());
    bool with_sp = table_only && (!single.empty() || reference.empty());
    if (with_sp) {
        if (!spdata_load(single, &sp, &error))
            return failure(error);
        if (!names.empty()) {
            std::vector<SpPoint> kept;
            for (const SpPoint &p : sp.points)
                for (const std::string &n : names)
                    if (strcasecmp(n.c_str(), p.substance.c_str()) == 0)
                        kept.push_back(p);
            sp.points = kept;
        }
        for (size_t m = 0; m < methods.size(); m++)
            if (!sp_reports(sp, database, methods[m], &sp_by_method[m], &error, true))
                return failure(error);
    }
    for (size_t m = 0; m < methods.size(); m++) {
        if (!table_only)
            for (const AccuracyReport &r : reports[m])
                out(accuracy_text(r, system) + "\n");
        if (table_only || reports[m].size() > 1)
            out(std::string(m ? "\n" : "") + "Method: " + methods[m] + "\n" +
                accuracy_method_table(reports[m]));
        if (with_sp && !sp_by_method[m].empty())
            out("\n" + sp_method_table(sp_by_method[m]));
    }
    return written(0);
}
