// The library's database files: where it looks when no path is given (and where it does
// not), files that hold nothing or cannot be read, and finding a substance by its CAS
// number or common name with the companion file beside the database.
#include "api/quarn/quarn.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace {

using quarn::Units;

// One record of that name: water's constants, so that every one of them builds.
std::string record(const std::string &name)
{
    std::string padded = name + std::string(name.size() < 14 ? 14 - name.size() : 1, ' ');
    return padded + "18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01069\n";
}

const char HEADING[] = "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n";

std::string first_or_error(const std::string &path = "")
{
    try {
        std::vector<std::string> names = quarn::substances(path);
        return names.empty() ? "(none)" : names[0];
    } catch (const quarn::FileError &e) {
        return std::string("error: ") + e.what();
    }
}

std::string load_error(const std::string &name, const std::string &path = "")
{
    try {
        quarn::load(name, path);
    } catch (const quarn::FileError &e) {
        return e.what();
    }
    return "(loaded)";
}

TEST(ApiFiles, TheSearchWithoutAPathNeverReadsTheCurrentDirectoryOrPath)
{
    struct Case {
        const char *what;
        const char *quarn_data;   // relative to the scratch directory; null: unset
        bool user_copy;           // QUARN.DAT in the user's data directory
        const char *given;        // the path argument
        std::string expected;     // the first name read, or "error: " and the message
    };
    Scratch scratch;
    const std::string d = scratch.dir;
    const Case cases[] = {
        {"the bundled file", nullptr, false, "", "1-BRPROPANE"},
        {"the user's copy before the bundled file", nullptr, true, "", "USER"},
        {"QUARN_DATA naming a file", "mine.txt", true, "", "ENVFILE"},
        {"QUARN_DATA naming a directory (case ignored)", "envdir", true, "", "ENVDIR"},
        {"QUARN_DATA naming a directory without one", "emptydir", true, "",
         "error: can't find datafile QUARN.DAT in " + d + "/emptydir (named by QUARN_DATA)"},
        {"QUARN_DATA naming nothing", "nothing.dat", true, "",
         "error: can't find datafile " + d + "/nothing.dat (named by QUARN_DATA)"},
        {"a path given before all of them", "mine.txt", true, "given.dat", "GIVEN"},
        {"a path given that is not there", nullptr, false, "none.dat",
         "error: can't find datafile none.dat"},
    };
    // Strays where the program would look: the current directory and PATH.
    write_file("QUARN.DAT", HEADING + record("STRAY"));
    mkdir("bin", 0700);
    write_file("bin/QUARN.DAT", HEADING + record("ONPATH"));
    PathGuard path(path_with(d + "/bin"));
    write_file("mine.txt", record("ENVFILE"));
    mkdir("envdir", 0700);
    write_file("envdir/Quarn.Dat", record("ENVDIR"));
    mkdir("emptydir", 0700);
    write_file("given.dat", record("GIVEN"));
    const std::string user = d + "/.xdg-data/quarn";
    for (const Case &c : cases) {
        std::string env = c.quarn_data ? d + "/" + c.quarn_data : "";
        EnvGuard data("QUARN_DATA", c.quarn_data ? env.c_str() : nullptr);
        if (c.user_copy) {
            mkdir((d + "/.xdg-data").c_str(), 0700);
            mkdir(user.c_str(), 0700);
            write_file(user + "/QUARN.DAT", record("USER"));
        } else {
            std::remove((user + "/QUARN.DAT").c_str());
        }
        EXPECT_EQ(first_or_error(c.given), c.expected) << c.what;
    }
}

TEST(ApiFiles, TheUsersDataDirectoryIsTheOneTheProgramSavesInto)
{
    // Without XDG_DATA_HOME: ~/.local/share/quarn, file name case ignored.
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr), xdg("XDG_DATA_HOME", nullptr);
    EnvGuard home("HOME", scratch.dir.c_str());
    ASSERT_EQ(system("mkdir -p .local/share/quarn"), 0);
    write_file(".local/share/quarn/quarn.dat", record("HOMECOPY"));
    EXPECT_EQ(first_or_error(), "HOMECOPY");
    EXPECT_EQ(quarn::name(quarn::load("homecopy")), "HOMECOPY");
}

TEST(ApiFiles, AFileWithoutARecordIsAnErrorNotAnEmptyDatabase)
{
    Scratch scratch;
    const std::pair<const char *, std::string> files[] = {
        {"empty.dat", ""},
        {"heading.dat", HEADING},
        {"prose.dat", "these are not\nrecords at all\n\n"},
        {"stopped.dat", std::string("\x1A") + record("AFTEREOF")},   // nothing before the end mark
    };
    for (const auto &[name, text] : files) {
        write_file(name, text);
        std::string expected = std::string("datafile ") + name + " holds no substance record";
        EXPECT_EQ(first_or_error(name), "error: " + expected) << name;
        EXPECT_EQ(load_error("WATER", name), expected) << name;
        EXPECT_THROW(quarn::info("WATER", name), quarn::FileError) << name;
    }
}

TEST(ApiFiles, AReadErrorIsReportedNotTakenForTheEndOfTheFile)
{
    // /proc/self/mem is a regular file whose first page cannot be read: EIO, as a failing
    // disk gives half way through a file.
    const std::string expected = "can't read /proc/self/mem: Input/output error";
    EXPECT_EQ(first_or_error("/proc/self/mem"), "error: " + expected);
    EXPECT_EQ(load_error("WATER", "/proc/self/mem"), expected);
}

// ---- CAS numbers, common names, information -----------------------------------------------

TEST(ApiFiles, TheBundledSubstancesAreFoundByNameCasNumberOrCommonName)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    const std::pair<const char *, const char *> cases[] = {
        {"7732-18-5", "WATER"},
        {"carbon dioxide", "CO2"},
        {"Carbon Dioxide", "CO2"},
        {" water ", "WATER"},
        {"1,1,2-trichlorotrifluoroethane", "R113"},   // a quoted field with commas
        {"124-38-9", "CO2"},
        {"r134a", "R134A"},
    };
    for (const auto &[given, name] : cases)
        EXPECT_EQ(quarn::name(quarn::load(given)), name) << given;
    EXPECT_EQ(quarn::constants(quarn::load("7732-18-5")).Tc,
              quarn::constants(quarn::load("WATER")).Tc);
    // with a reference state as well
    quarn::Fluid iir = quarn::load("124-38-9", "", "", "IIR");
    EXPECT_EQ(quarn::name(iir), "CO2");
    EXPECT_NEAR(quarn::saturation_t(iir, 273.15).liquid.h, 200e3, 1);
    // substances() lists the records' names, nothing of the companion
    EXPECT_EQ(quarn::substances().size(), 455u);
}

TEST(ApiFiles, InfoGivesTheCompanionsEntryOfTheRecordFound)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    for (const char *given : {"WATER", "7732-18-5", "Water"}) {
        quarn::Info w = quarn::info(given);
        EXPECT_EQ(w.name, "WATER") << given;
        EXPECT_EQ(w.cas, "7732-18-5");
        EXPECT_EQ(w.common_name, "water");
        EXPECT_EQ(w.formula, "H2O");
        ASSERT_EQ(w.sources.size(), 9u);
        EXPECT_EQ(w.sources[0], std::make_pair(std::string("Wm"), std::string("HANDBOOK")));
        EXPECT_EQ(w.sources[8].first, "Kc");
    }
    EXPECT_EQ(quarn::info("R113").common_name, "1,1,2-trichlorotrifluoroethane");
}

// A database of one's own with a companion beside it: quoted fields, doubled quotes, CR LF,
// a line break inside quotes, columns in another order, a record the companion lacks.
TEST(ApiFiles, ACompanionBesideTheDatabaseIsReadBeforeTheBundledOne)
{
    Scratch scratch;
    mkdir("db", 0700);
    write_file("db/mine.dat", HEADING + record("MYFLUID") + record("PLAIN") + record("WATER"));
    write_file("db/quarnsrc.csv",
               "\xEF\xBB\xBFname,formula,cas,common_name,src_Wm,src_Tb,src_Tc,src_Pc,src_Zc,"
               "src_Cp,src_Tz,src_Dc,src_Kc,licence\r\n"
               "MYFLUID,H2O,1-23-4,\"my \"\"own\"\", fluid\",LAB,,LAB,LAB,LAB,LAB,32F,EST,EST,"
               "\"MIT;\nsee notes\"\r\n"
               "\r\n"
               "GHOST,X,9-99-9,ghost,,,,,,,,,,\r\n");
    const std::string db = "db/mine.dat";
    quarn::Info i = quarn::info("my \"own\", FLUID", db);
    EXPECT_EQ(i.name, "MYFLUID");
    EXPECT_EQ(i.cas, "1-23-4");
    EXPECT_EQ(i.formula, "H2O");
    EXPECT_EQ(i.licence, "MIT;\nsee notes");
    const std::vector<std::pair<std::string, std::string>> sources = {
        {"Wm", "LAB"}, {"Tz", "32F"}, {"Tc", "LAB"}, {"Pc", "LAB"},
        {"Zc", "LAB"}, {"Cp", "LAB"}, {"Dc", "EST"}, {"Kc", "EST"}};
    EXPECT_EQ(i.sources, sources);   // Tb has no source given
    EXPECT_EQ(quarn::name(quarn::load("1-23-4", db)), "MYFLUID");
    // a record the companion does not list: its name and nothing else
    quarn::Info plain = quarn::info("plain", db);
    EXPECT_EQ(plain.name, "PLAIN");
    EXPECT_TRUE(plain.cas.empty() && plain.common_name.empty() && plain.sources.empty());
    // the companion here replaces the bundled one: water's CAS number is not in it
    EXPECT_EQ(load_error("7732-18-5", db), "can't find substance in database: 7732-18-5");
    // a row of the companion without a record is no substance
    EXPECT_EQ(load_error("ghost", db), "can't find substance in database: ghost");

    // Without a companion beside it, the bundled one names the bundled substances.
    write_file("other.dat", record("WATER"));
    EXPECT_EQ(quarn::name(quarn::load("7732-18-5", "other.dat")), "WATER");
    EXPECT_EQ(quarn::info("water", "other.dat").formula, "H2O");

    // A companion that is not one says so when it is needed, and only then.
    write_file("db/QUARNSRC.CSV", "what,ever\n1,2\n");
    std::remove("db/quarnsrc.csv");
    EXPECT_EQ(quarn::name(quarn::load("myfluid", db)), "MYFLUID");
    EXPECT_EQ(load_error("1-23-4", db), scratch.dir + "/db/QUARNSRC.CSV: the first line "
                                                      "names no column \"name\"");
}

// The names users type: refrigerant designations and synonyms of QUARNALS.CSV.
TEST(ApiFiles, AnAliasLoadsItsRecordAndInfoListsThem)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    const std::pair<const char *, const char *> cases[] = {
        {"R-134a", "R134A"},        {"HFC-134a", "R134A"},
        {"hfc134a", "R134A"},       {"R-22", "R22"},
        {"methylene chloride", "DICLMETHANE"}, {"Methyl Ethyl Ketone", "2-BUTANONE"},
        {"MEK", "2-BUTANONE"},      {"tetrachloromethane", "CCL4"},
        {"R-717", "AMMONIA"},       {"ethyl pentanoate", "ETPENTANOATE"},   // a plain space
    };
    for (const auto &[given, name] : cases)
        EXPECT_EQ(quarn::name(quarn::load(given, "", "PR-RACKETT")), name) << given;
    quarn::Info a = quarn::info("R-717");
    EXPECT_EQ(a.name, "AMMONIA");
    const std::vector<std::pair<std::string, std::string>> aliases = {
        {"NH3", "USAGE"}, {"R-717", "ASHRAE34"}, {"R717", "ASHRAE34"}};
    EXPECT_EQ(a.aliases, aliases);

    // A database of one's own with its own aliases: those, not the bundled ones.
    write_file("mine.dat", HEADING + record("MYFLUID") + record("R134A"));
    write_file("QUARNALS.CSV", "name,alias,kind,source\nMYFLUID,my fluid,synonym,LAB\n");
    EXPECT_EQ(quarn::name(quarn::load("MY FLUID", "mine.dat", "PR-RACKETT")), "MYFLUID");
    EXPECT_EQ(load_error("R-134a", "mine.dat"),
              "can't find substance in database: R-134a (nearest: R134A)");
}

TEST(ApiSearch, MatchesEveryNameARecordGoesByBestFirst)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    struct Case {
        const char *text, *first, *field, *key;
    } cases[] = {
        {"water", "WATER", "name", "WATER"},
        {"WATER", "WATER", "name", "WATER"},
        {"7732-18-5", "WATER", "CAS", "7732-18-5"},
        {"r-134a", "R134A", "alias", "R-134a"},
        {"R 134a", "R134A", "name", "R134A"},          // but for its separators
        {"methylene chloride", "DICLMETHANE", "alias", "methylene chloride"},
        {"carbon tetrachloride", "CCL4", "common name", "carbon tetrachloride"},
        {"CCl4", "CCL4", "name", "CCL4"},
        {"f6s", "SF6", "formula", "F6S"},
        {"benz", "BENZENE", "name", "BENZENE"},        // a beginning, the shortest first
    };
    for (const Case &c : cases) {
        std::vector<quarn::Match> m = quarn::search(c.text);
        ASSERT_FALSE(m.empty()) << c.text;
        EXPECT_EQ(m[0].name, c.first) << c.text;
        EXPECT_EQ(m[0].field, c.field) << c.text;
        EXPECT_EQ(m[0].text, c.key) << c.text;
    }
    // every match holds the text in one of its keys, and each record comes once
    std::vector<quarn::Match> all = quarn::search("chloro", "", 0);
    EXPECT_GT(all.size(), 10u);
    std::set<std::string> seen;
    for (const quarn::Match &m : all) {
        EXPECT_TRUE(seen.insert(m.name).second) << m.name;
        std::string key = m.text;
        for (char &ch : key)
            ch = (char)std::tolower((unsigned char)ch);
        EXPECT_NE(key.find("chloro"), std::string::npos) << m.name << " " << m.text;
    }
    EXPECT_EQ(quarn::search("chloro", "", 3).size(), 3u);
    EXPECT_TRUE(quarn::search("  ").empty());
    EXPECT_TRUE(quarn::search("no such thing at all").empty());
    // the name found loads
    EXPECT_EQ(quarn::name(quarn::load(quarn::search("HFC-134a")[0].name, "", "QUARN")),
              "R134A");
    EXPECT_THROW(quarn::search("water", "none.dat"), quarn::FileError);
}

TEST(ApiFiles, AnUnknownNameSuggestsTheNearestNames)
{
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    const std::pair<const char *, const char *> cases[] = {
        {"WATR", "can't find substance in database: WATR (nearest: WATER)"},
        {"nitrogin", "can't find substance in database: nitrogin (nearest: NITROGEN)"},
        {"carbon dioxid",
         "can't find substance in database: carbon dioxid (nearest: CO2 (carbon dioxide), CO "
         "(carbon monoxide))"},
        {"R12A", "can't find substance in database: R12A (nearest: R12, R123, R123A)"},
        {"QQQQQQQQQQQQ", "can't find substance in database: QQQQQQQQQQQQ"},
        {"", "can't find substance in database: "},
    };
    for (const auto &[given, message] : cases) {
        EXPECT_EQ(load_error(given), message) << given;
        try {
            quarn::info(given);
            ADD_FAILURE() << given;
        } catch (const quarn::FileError &e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

// ---- the database parsed once per process -------------------------------------------------

// A database's name for a load: its only record's (the rest of every record is water's).
std::string loaded(const std::string &name, const std::string &db)
{
    try {
        return quarn::name(quarn::load(name, db, "QUARN"));
    } catch (const quarn::FileError &e) {
        return std::string("error: ") + e.what();
    }
}

TEST(ApiFiles, ASavedChangeIsSeenAtOnce)
{
    Scratch scratch;
    write_file("mine.dat", record("ALPHA"));
    // Old enough that its version is kept: what follows must be told from it by its stamp.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    ASSERT_EQ(loaded("alpha", "mine.dat"), "ALPHA");
    EXPECT_EQ(quarn::substances("mine.dat"), std::vector<std::string>{"ALPHA"});
    // written over in place, the same size, at once
    write_file("mine.dat", record("BRAVO"));
    EXPECT_EQ(loaded("bravo", "mine.dat"), "BRAVO");
    EXPECT_EQ(loaded("alpha", "mine.dat"), "error: can't find substance in database: alpha");
    // and with its modification time put back as it was
    struct stat before;
    ASSERT_EQ(stat("mine.dat", &before), 0);
    write_file("mine.dat", record("CHARL"));
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, "mine.dat", times, 0), 0);
    EXPECT_EQ(loaded("charl", "mine.dat"), "CHARL");
    // a new file renamed over it, as the program saves
    write_file("new.dat", record("DELTA") + record("ECHO"));
    ASSERT_EQ(std::rename("new.dat", "mine.dat"), 0);
    EXPECT_EQ(loaded("echo", "mine.dat"), "ECHO");
    EXPECT_EQ(quarn::substances("mine.dat"), (std::vector<std::string>{"DELTA", "ECHO"}));
    // a record added to the companion beside it
    write_file("quarnsrc.csv", "name,cas,common_name\nECHO,1-11-1,echo fluid\n");
    EXPECT_EQ(loaded("1-11-1", "mine.dat"), "ECHO");
    write_file("quarnsrc.csv", "name,cas,common_name\nDELTA,1-11-1,echo fluid\n");
    EXPECT_EQ(loaded("echo fluid", "mine.dat"), "DELTA");
    // and a database that is gone is an error, not the version last read
    std::remove("mine.dat");
    EXPECT_EQ(loaded("echo", "mine.dat"), "error: can't find datafile mine.dat");
}

TEST(ApiFiles, ManyThreadsSearchAndLookUpAtOnce)
{
    // The search reads the environment and fills path buffers: nothing of it is shared.
    Scratch scratch;
    EnvGuard data("QUARN_DATA", nullptr);
    std::vector<std::thread> threads;
    std::vector<int> good(8, 0);
    for (int t = 0; t < 8; t++)
        threads.emplace_back([&good, t] {
            for (int i = 0; i < 5; i++)
                good[t] += quarn::name(quarn::load(t % 2 ? "7732-18-5" : "water")) == "WATER" &&
                           quarn::info("carbon dioxide").cas == "124-38-9";
        });
    for (std::thread &th : threads)
        th.join();
    EXPECT_EQ(good, std::vector<int>(8, 5));
}

}   // namespace
