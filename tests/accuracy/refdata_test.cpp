// Reading reference files: the good forms, and every bad one stopped with its line.
#include "support.h"
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

static const char GOOD_ROW[] =
    "WATER,323.548,12597.97,0.00101233,11.806,211006.25,2591991.99,4181.66,0.000542867,0.64102";

// The good row with field col replaced by value.
static std::string row_with(int col, const std::string &value)
{
    std::string row = GOOD_ROW, out;
    int c = 0;
    size_t start = 0;
    for (size_t i = 0; i <= row.size(); i++)
        if (i == row.size() || row[i] == ',') {
            out += c == col ? value : row.substr(start, i - start);
            if (i < row.size())
                out += ',';
            start = i + 1;
            c++;
        }
    return out + "\n";
}

// The whole path a file takes: read, then compared with water's model.
static std::string check(const std::string &text)
{
    RefData data;
    std::string error;
    if (!refdata_parse(text, "REF.CSV", &data, &error)) {
        EXPECT_TRUE(data.points.empty());
        return error;
    }
    static quarn::Fluid water = bundled_fluid("WATER");
    AccuracyReport r;
    if (!accuracy_compute(water, data, &r, &error)) {
        EXPECT_TRUE(r.rows.empty());
        return error;
    }
    return "";
}

TEST(RefData, BadFilesAreRefusedNamingTheLine)
{
    std::string h = REF_HEADER, good = std::string(GOOD_ROW) + "\n";
    struct Case {
        const char *what;
        std::string text, message;
    } cases[] = {
        {"empty", "", "REF.CSV: no header line (the file is empty)"},
        {"only blank lines", "\n  \n\r\n", "REF.CSV: no header line (the file is empty)"},
        {"header only", h, "REF.CSV: no reference points after the header"},
        {"a column missing", "# made by hand\nsubstance,T_K,psat_Pa\n" + good,
         "REF.CSV, line 2: missing column v_liq_m3_per_kg"},
        {"misspelt column",
         "substance,T,psat_Pa,v_liq_m3_per_kg,v_vap_m3_per_kg,h_liq_J_per_kg,h_vap_J_per_kg,"
         "cp_liq_J_per_kgK,mu_liq_Pa_s,k_liq_W_per_mK\n" + good,
         "REF.CSV, line 1: missing column T_K"},
        {"a column twice", "T_K," + h + "1," + good, "REF.CSV, line 1: column T_K appears twice"},
        {"a row short of fields", h + good + "WATER,400,1,2\n",
         "REF.CSV, line 3: 4 fields where the header has 10"},
        {"a row with a field too many", h + good + good.substr(0, good.size() - 1) + ",7\n",
         "REF.CSV, line 3: 11 fields where the header has 10"},
        {"text in a number", h + row_with(2, "abc"),
         "REF.CSV, line 2: psat_Pa is not a number: \"abc\""},
        {"a number with a unit", h + "\n" + row_with(8, "0.5 mPa s"),
         "REF.CSV, line 3: mu_liq_Pa_s is not a number: \"0.5 mPa s\""},
        {"a decimal comma", h + row_with(1, "\"323,5\""),
         "REF.CSV, line 2: T_K is not a number: \"323,5\""},
        {"nan", h + row_with(3, "nan"),
         "REF.CSV, line 2: v_liq_m3_per_kg is not a finite number: \"nan\""},
        {"inf", h + row_with(9, "-Infinity"),
         "REF.CSV, line 2: k_liq_W_per_mK is not a finite number: \"-Infinity\""},
        {"overflow", h + row_with(6, "1e999"),
         "REF.CSV, line 2: h_vap_J_per_kg is not a finite number: \"1e999\""},
        // Too small for a double: its deviation would be infinite.
        {"underflow", h + row_with(2, "1e-320"),
         "REF.CSV, line 2: psat_Pa is out of range: \"1e-320\""},
        // Finite, but a deviation against it, or its value in English units, would not be.
        {"near the largest double", h + row_with(3, "1.7e308"),
         "REF.CSV, line 2: v_liq_m3_per_kg is out of range: \"1.7e308\""},
        {"above 1e100", h + row_with(8, "2e100"),
         "REF.CSV, line 2: mu_liq_Pa_s is out of range: \"2e100\""},
        {"below 1e-100", h + row_with(2, "1e-150"),
         "REF.CSV, line 2: psat_Pa is out of range: \"1e-150\""},
        {"a huge negative enthalpy", h + row_with(5, "-1.7e308"),
         "REF.CSV, line 2: h_liq_J_per_kg is out of range: \"-1.7e308\""},
        {"a hexadecimal number", h + row_with(2, "0x3135"),
         "REF.CSV, line 2: psat_Pa is not a number: \"0x3135\""},
        {"a negative pressure", h + row_with(2, "-12597"),
         "REF.CSV, line 2: psat_Pa must be positive: -12597"},
        {"a zero viscosity", h + row_with(8, "0"),
         "REF.CSV, line 2: mu_liq_Pa_s must be positive: 0"},
        {"vapour enthalpy below the liquid's", h + row_with(6, "100"),
         "REF.CSV, line 2: h_vap_J_per_kg must be above h_liq_J_per_kg"},
        {"one enthalpy of two", h + row_with(5, ""),
         "REF.CSV, line 2: h_liq_J_per_kg and h_vap_J_per_kg must be given together"},
        {"no temperature", h + row_with(1, ""), "REF.CSV, line 2: no temperature (T_K is empty)"},
        {"a temperature below 0 K", h + row_with(1, "-5"),
         "REF.CSV, line 2: T_K must be above 0 K: -5"},
        {"no name", h + row_with(0, " "), "REF.CSV, line 2: no substance name"},
        {"a name too long", h + row_with(0, "WATERWATERWAT"),
         "REF.CSV, line 2: substance name longer than 12 characters: \"WATERWATERWAT\""},
        {"an open quote", h + row_with(0, "\"WATER"), "REF.CSV, line 2: unterminated quote"},
        // The model's saturation curve of water runs from Tc/3 up to Tc (647.039 K).
        {"above the critical point", h + good + row_with(1, "700"),
         "REF.CSV, line 3: T_K = 700 is outside the saturation range of WATER in the model, "
         "215.68 to 647.039 K"},
        {"just above the critical point", h + row_with(1, "647.04"),
         "REF.CSV, line 2: T_K = 647.04 is outside the saturation range of WATER in the "
         "model, 215.68 to 647.039 K"},
        {"just below the critical point", h + row_with(1, "647.03"), ""},
        {"below the lowest temperature", h + row_with(1, "200"),
         "REF.CSV, line 2: T_K = 200 is outside the saturation range of WATER in the model, "
         "215.68 to 647.039 K"},
        {"no point of the substance", h + row_with(0, "AMMONIA"),
         "REF.CSV: no reference points for WATER"},
        {"good", h + good, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(check(c.text), c.message) << c.what;
}

TEST(RefData, TheBundledFileReadsWhole)
{
    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_read(bundled(REF_BUNDLED), &data, &error)) << error;
    EXPECT_EQ(data.points.size(), 142u);
    EXPECT_EQ(refdata_substances(data).size(), 21u);
    const RefPoint &w = data.points[0];
    EXPECT_EQ(w.substance, "WATER");
    EXPECT_EQ(w.line, 2);
    EXPECT_DOUBLE_EQ(w.T, 323.548);
    EXPECT_DOUBLE_EQ(w.value[REF_PSAT], 12597.966741);
    EXPECT_DOUBLE_EQ(w.value[REF_LATENT], 2591991.98708 - 211006.251772);
    EXPECT_DOUBLE_EQ(w.value[REF_KLIQ], 0.641020274199);
}

TEST(RefData, AcceptsTheFormsASpreadsheetWrites)
{
    // Columns in any order with others between them, a byte-order mark, CR LF, quoted
    // fields, lower-case names, comments, and an empty field for a value not measured.
    std::string text =
        "\xEF\xBB\xBF"
        "k_liq_W_per_mK,mu_liq_Pa_s,cp_liq_J_per_kgK,h_vap_J_per_kg,h_liq_J_per_kg,note,"
        "v_vap_m3_per_kg,v_liq_m3_per_kg,psat_Pa,T_K,substance\r\n"
        "# my own measurements\r\n"
        "0.64,,4181,2592000,211000,\"bench 2, cell \"\"A\"\"\",11.8,0.00101,12600,323.5,water\r\n"
        "\r\n"
        "0.68,0.00024,4236,2698700,483000,,1.03,0.00106,169800,388.3,\"Water\"\r\n"
        "\x1A garbage after the end of file";
    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_parse(text, "MINE.CSV", &data, &error)) << error;
    ASSERT_EQ(data.points.size(), 2u);
    const RefPoint &a = data.points[0], &b = data.points[1];
    EXPECT_EQ(a.substance, "WATER");
    EXPECT_EQ(b.substance, "WATER");
    EXPECT_EQ(a.line, 3);
    EXPECT_EQ(b.line, 5);
    EXPECT_DOUBLE_EQ(a.T, 323.5);
    EXPECT_DOUBLE_EQ(a.value[REF_PSAT], 12600);
    EXPECT_DOUBLE_EQ(a.value[REF_LATENT], 2592000 - 211000);
    EXPECT_TRUE(std::isnan(a.value[REF_MULIQ]));
    EXPECT_DOUBLE_EQ(b.value[REF_MULIQ], 0.00024);
}

TEST(RefData, FilesThatCannotBeReadSaySo)
{
    RefData data;
    std::string error;
    EXPECT_FALSE(refdata_read("/nonexistent/REF.CSV", &data, &error));
    EXPECT_EQ(error, "can't open /nonexistent/REF.CSV: No such file or directory");
    EXPECT_FALSE(refdata_read(QUARN_SOURCE_DIR, &data, &error));
    EXPECT_EQ(error, std::string("can't read ") + QUARN_SOURCE_DIR + ": it is a directory");
    EXPECT_FALSE(refdata_read("/dev/zero", &data, &error));
    EXPECT_EQ(error, "can't read /dev/zero: not a regular file");
}

TEST(RefData, AFifoIsRefusedWithoutWaitingForAWriter)
{
    char dir[] = "/tmp/quarn-refdata-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string fifo = std::string(dir) + "/REF.CSV";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RefData data;
    std::string error;
    EXPECT_FALSE(refdata_read(fifo, &data, &error));
    EXPECT_EQ(error, "can't read " + fifo + ": not a regular file");
    unlink(fifo.c_str());
    rmdir(dir);
}

// ---- single-phase files ---------------------------------------------------------------

static const char SP_HEAD[] =
    "substance,region,T_K,P_Pa,rho_kg_m3,cp_J_per_kgK,w_m_s,mu_Pa_s,k_W_per_mK\n";

TEST(SpData, ReadsEachRegionAndRefusesBadRowsNamingTheLine)
{
    SpData d;
    std::string error;
    ASSERT_TRUE(spdata_parse(std::string(SP_HEAD) +
                                 "water,liquid,300,1e5,996.5,4180,1501,8.5e-4,0.61\n"
                                 "WATER,ideal-gas,400,,,1901,,,\n",
                             "sp.csv", &d, &error))
        << error;
    ASSERT_EQ(d.points.size(), 2u);
    EXPECT_EQ(d.points[0].substance, "WATER");
    EXPECT_EQ(d.points[0].region, SP_LIQUID);
    EXPECT_EQ(d.points[1].region, SP_IDEAL_GAS);
    EXPECT_TRUE(std::isnan(d.points[1].P));
    EXPECT_TRUE(std::isnan(d.points[1].value[SP_RHO]));
    EXPECT_DOUBLE_EQ(d.points[1].value[SP_CP], 1901);
    const struct { std::string text, message; } bad[] = {
        {"", "sp.csv: no header line (the file is empty)"},
        {"substance,region,T_K,P_Pa,rho_kg_m3,cp_J_per_kgK,w_m_s,mu_Pa_s\n",
         "sp.csv, line 1: missing column k_W_per_mK"},
        {std::string(SP_HEAD) + "WATER,steam,300,1e5,1,1,1,1,1\n",
         "sp.csv, line 2: region is liquid, vapour, supercritical or ideal-gas, not \"steam\""},
        {std::string(SP_HEAD) + "WATER,liquid,300,,1,1,1,1,1\n",
         "sp.csv, line 2: P_Pa must be given and positive"},
        {std::string(SP_HEAD) + "WATER,ideal-gas,300,1e5,,1,,,\n",
         "sp.csv, line 2: an ideal-gas row has no pressure"},
        {std::string(SP_HEAD) + "WATER,vapour,300,1e3,0,1,1,1,1\n",
         "sp.csv, line 2: rho_kg_m3 must be positive"},
        {std::string(SP_HEAD) + "WATER,vapour,300,1e3,1,1,1,1\n",
         "sp.csv, line 2: 8 fields where the header has 9"},
        {std::string(SP_HEAD), "sp.csv: no reference points after the header"},
    };
    for (const auto &b : bad) {
        EXPECT_FALSE(spdata_parse(b.text, "sp.csv", &d, &error)) << b.text;
        EXPECT_EQ(error, b.message);
        EXPECT_TRUE(d.points.empty());
    }
}

// States outside the model's range are left out, not compared with a state at a limit.
TEST(SpData, StatesOutsideTheRangeAreLeftOut)
{
    SpData d;
    std::string error;
    ASSERT_TRUE(spdata_parse(std::string(SP_HEAD) +
                                 "WATER,vapour,500,1e5,0.44,2000,540,1.7e-5,0.034\n"
                                 "WATER,vapour,9000,1e5,0.44,2000,540,1.7e-5,0.034\n",
                             "sp.csv", &d, &error))
        << error;
    SpReport r = sp_compute(bundled_fluid("WATER"), d);
    EXPECT_EQ(r.count[SP_VAPOUR][SP_RHO], 1);
    EXPECT_EQ(r.count[SP_LIQUID][SP_RHO], 0);
    EXPECT_TRUE(std::isnan(r.mean[SP_LIQUID][SP_RHO]));
}
