/*
 * Checks the 3-way junction and the mixer, which both combine streams typed as pressure, enthalpy
 * and flow. The junction takes two streams and works out the third that closes the balance, while
 * the mixer takes streams until a blank line and then prints the mixture. Expected enthalpies are
 * flow-weighted means worked out in the tests, and the printed rows are searched in lines, which
 * each run replaces. The last test reads the screen as well, to tell what is shown from what is
 * printed.
 */
#include "tests/equipment/equip_support.h"

// Holds only the column titles. The junction puts three spaces before it and the mixer the word
// "stream", to cover their row labels.
static const std::string HEADING =
    "     T         P         V         H         S       X        F";

// ---- 3-way junction ------------------------------------------------------------

struct JunctionCase {
    const char *stream2;
    // Flows entering are positive and flows leaving negative, so the three add up to zero: 100 +
    // 50 - 150, or 100 - 30 - 70.
    double f3;          // lbm/hr
    double p3;          // psia
    double h3;          // Btu/lbm
};

TEST_F(EquipTest, JunctionClosesTheMassAndEnergyBalance)
{
    // Stream 1 is 500 psia, 1300 Btu/lbm, 100 lbm/hr entering.
    const JunctionCase cases[] = {
        {"100 1200 50", -150, 100, (100 * 1300.0 + 50 * 1200.0) / 150},    // both entering
        {"100 1200 -30", -70, 100, (100 * 1300.0 - 30 * 1200.0) / 70},     // one leaving
        {"100 1200 -100", 0, 500, (1300.0 + 1200.0) / 2},                  // F3 = 0
    };
    // The expected enthalpies are 190000 / 150 = 1267 and 94000 / 70 = 1343. With no third flow
    // the balance would divide by zero, so the plain mean 1250 is expected, at stream 1's
    // pressure.
    for (const JunctionCase &c : cases) {
        SCOPED_TRACE(c.stream2);
        run_lines(solve_junction, {"500 1300 100", c.stream2, ""});
        Row r1 = row("1: "), r3 = row("3: ");
        // Typed values have few enough digits to print back exactly. The computed enthalpy is
        // rounded in print and gets same3().
        EXPECT_EQ(r1.p, 500);
        EXPECT_EQ(r1.h, 1300);
        EXPECT_EQ(r1.f, 100);
        EXPECT_EQ(r3.f, c.f3);
        EXPECT_EQ(r3.p, c.p3);
        EXPECT_TRUE(same3(r3.h, c.h3)) << r3.h << " vs " << c.h3;
        EXPECT_TRUE(std::isnan(r3.x));          // superheated: no quality
        EXPECT_GE(value("irreversibility="), 0);
    }
}

TEST_F(EquipTest, JunctionReportLayoutAndPendingResult)
{
    run_lines(solve_junction, {"500 1300 100", "100 1200 50", "500 1300 100", "100 1200 50", ""});
    // showhead, the title, then per pair: blank line (printer only), heading, three rows;
    // each result comes out at the start of the next pass.
    size_t at = 0;
    while (at < lines.size() && !starts_with(lines[at], "solving 3-way junction"))
        at++;
    // The checks below index up to at + 11, so a short printout has to stop the test here.
    ASSERT_LT(at + 12, lines.size());
    EXPECT_EQ(lines[at], "solving 3-way junction");
    EXPECT_EQ(lines[at + 1], "   " + HEADING);
    EXPECT_TRUE(starts_with(lines[at + 2], "1: "));
    EXPECT_TRUE(starts_with(lines[at + 3], "2: "));
    EXPECT_TRUE(starts_with(lines[at + 4], "3: "));
    EXPECT_TRUE(starts_with(lines[at + 5], "irreversibility="));
    EXPECT_EQ(lines[at + 6], "");
    EXPECT_EQ(lines[at + 7], "   " + HEADING);
    // Offset 4 from a heading is the irreversibility line, after the three stream rows.
    EXPECT_EQ(lines[at + 7 + 4], lines[at + 5]);       // the same pair, the same result
    EXPECT_EQ(lines.back(), "\f");
    EXPECT_EQ(count("solving"), 1);
    // A row is a three-character label and seven columns, which reach three characters past the F
    // of the heading.
    EXPECT_EQ(lines[at + 2].size(), 3 + HEADING.size() + 3);
}

TEST_F(EquipTest, JunctionNegativeIrreversibilityPrintsZero)
{
    // Splitting one stream into a hotter and a colder one at the same pressure would
    // destroy entropy.
    run_lines(solve_junction, {"100 1200 100", "100 1300 -50", ""});
    // 100 lbm/hr at 1200 less 50 at 1300 leaves 55000 Btu/hr for the other 50, so 1100 Btu/lbm.
    // The balance closes, but entropy would fall, and the result is held at zero.
    EXPECT_TRUE(same3(row("3: ").h, 1100));
    EXPECT_TRUE(has_line("irreversibility=0.00E+00"));
}

TEST_F(EquipTest, JunctionBlankSecondStreamEndsIt)
{
    run_lines(solve_junction, {"500 1300 100", "", "500 1300 100", "100 1200 50"});
    // The first stream is dropped without a row. Had the blank line only restarted the pair, the
    // two lines after it would have printed one.
    EXPECT_EQ(count("1: "), 0);
    EXPECT_GT(crt_queue_size(), 0);     // the lines after the blank one were not read
}

TEST_F(EquipTest, JunctionInSIUnits)
{
    use_units(true);
    // 500 psia, 1300 Btu/lbm, 100 lbm/hr and 100 psia, 1200 Btu/lbm, 50 lbm/hr in SI.
    std::string s1 = fmt("%.7g %.7g %.7g", 500 * 0.06894745, 1300 * 2.326, 100 * 0.00012597632);
    std::string s2 = fmt("%.7g %.7g %.7g", 100 * 0.06894745, 1200 * 2.326, 50 * 0.00012597632);
    run_lines(solve_junction, {s1, s2, ""});
    Row r3 = row("3: ");
    EXPECT_TRUE(same3(r3.f, -150 * 0.00012597632));
    EXPECT_TRUE(same3(r3.p, 100 * 0.06894745));
    EXPECT_TRUE(same3(r3.h, 2.326 * (100 * 1300.0 + 50 * 1200.0) / 150));
    // Saved now because the next run overwrites lines.
    double si_irr = value("irreversibility=");

    use_units(false);
    run_lines(solve_junction, {"500 1300 100", "100 1200 50", ""});
    EXPECT_TRUE(same3(si_irr, value("irreversibility=")));   // kilowatts in both
}

// ---- mixer ---------------------------------------------------------------------

static const char *const STREAM_A = "500 1300 100";
static const char *const STREAM_B = "100 1200 50";
// Its pressure lies between those of the other two, so the mixture's 100 psia comes from STREAM_B
// whatever the order.
static const char *const STREAM_C = "300 900 80";

TEST_F(EquipTest, MixerBlankLineAfterTwoStreamsPrintsTheMixture)
{
    // The first blank line closes the mix and prints it, the second leaves the mixer.
    run_lines(solve_mixer, {STREAM_A, STREAM_B, "", ""});
    size_t at = 0;
    while (at < lines.size() && lines[at] != "mixing streams")
        at++;
    ASSERT_LT(at + 5, lines.size());
    EXPECT_EQ(lines[at + 1], "stream" + HEADING);     // once per mix on the printer
    EXPECT_TRUE(starts_with(lines[at + 2], "   1: "));
    EXPECT_TRUE(starts_with(lines[at + 3], "   2: "));
    EXPECT_TRUE(starts_with(lines[at + 4], "mixed: "));
    EXPECT_TRUE(starts_with(lines[at + 5], "irreversibility="));
    EXPECT_EQ(lines.back(), "\f");

    Row m = row("mixed:");
    // The mixture carries the sum of the flows with a plus sign, unlike the junction's third
    // stream, which would show -150 here.
    EXPECT_EQ(m.f, 150);
    // The mixture takes the lowest pressure among its streams.
    EXPECT_EQ(m.p, 100);
    EXPECT_TRUE(same3(m.h, (100 * 1300.0 + 50 * 1200.0) / 150));
    EXPECT_GT(value("irreversibility="), 0);
}

TEST_F(EquipTest, MixerOrderDoesNotMatter)
{
    const std::vector<std::vector<std::string>> orders = {
        {STREAM_A, STREAM_B, STREAM_C}, {STREAM_C, STREAM_A, STREAM_B},
        {STREAM_B, STREAM_C, STREAM_A}, {STREAM_C, STREAM_B, STREAM_A}};
    std::string first_mix, first_irr;
    // Taken by value so that the two closing blank lines can be added to a copy.
    for (std::vector<std::string> typed : orders) {
        typed.push_back("");
        typed.push_back("");
        run_lines(solve_mixer, typed);
        EXPECT_EQ(count("   3: "), 1);
        std::string mix = row("mixed:").text;
        std::string irr;
        for (const std::string &l : lines)
            if (starts_with(l, "irreversibility="))
                irr = l;
        // The first order sets the reference and the later ones must print the same text, so even
        // a change in the last printed digit fails.
        if (first_mix.empty()) {
            first_mix = mix;
            first_irr = irr;
        }
        EXPECT_EQ(mix, first_mix);
        EXPECT_EQ(irr, first_irr);
    }
    Row m = row("mixed:");
    EXPECT_EQ(m.f, 230);
    EXPECT_EQ(m.p, 100);
    // 262000 / 230 is about 1139 Btu/lbm.
    EXPECT_TRUE(same3(m.h, (100 * 1300.0 + 50 * 1200.0 + 80 * 900.0) / 230));
}

TEST_F(EquipTest, MixerStartsAfreshAfterEachMixture)
{
    // Streams A and B form the first mix and C alone the second. If the totals were not cleared in
    // between, the second mixture would differ from C.
    run_lines(solve_mixer, {STREAM_A, STREAM_B, "", STREAM_C, "", ""});
    EXPECT_EQ(count("mixing streams"), 1);
    // The title is printed once per run, but the column heading once per mix.
    EXPECT_EQ(count("stream     T"), 2);
    // A mix of one stream is that stream, with nothing generated.
    EXPECT_EQ(row("mixed:", 1).text, row("   1: ", 1).text);
    EXPECT_TRUE(has_line("irreversibility=0.00E+00"));
}

TEST_F(EquipTest, MixerTakesNegativeFlowsAlgebraically)
{
    run_lines(solve_mixer, {STREAM_A, "100 1200 -30", "", ""});
    Row m = row("mixed:");
    EXPECT_EQ(m.f, 70);
    // A negative flow takes its energy out of the total: (130000 - 36000) / 70 is about 1343.
    EXPECT_TRUE(same3(m.h, (100 * 1300.0 - 30 * 1200.0) / 70));
}

TEST_F(EquipTest, MixerWithFlowsSummingToZeroSaysSo)
{
    // The first stream cancels only the flow and leaves energy over, while the second is STREAM_A
    // reversed and cancels both. Either way there is no flow to divide by.
    for (const char *second : {"100 1200 -100", "500 1300 -100"}) {
        SCOPED_TRACE(second);
        run_lines(solve_mixer, {STREAM_A, second, "", STREAM_A, "", ""});
        EXPECT_TRUE(has_line("flows sum to zero: no mixture to compute"));
        // Only the mix that has a mixture prints one, and the next mix works.
        EXPECT_EQ(count("mixed:"), 1);
        EXPECT_EQ(row("mixed:").f, 100);
    }
    // Flows that cancel only to float rounding count as cancelled too.
    run_lines(solve_mixer, {"500 1300 0.1", "100 1200 0.2", "300 900 -0.3", "", ""});
    // 0.1, 0.2 and 0.3 have no exact binary form, so their sum can miss zero by a tiny amount.
    // Dividing by that would print a meaningless enthalpy.
    EXPECT_EQ(count("mixed:"), 0);
    EXPECT_TRUE(has_line("flows sum to zero: no mixture to compute"));
}

TEST_F(EquipTest, MixerBlankFirstLineReturnsAtOnce)
{
    run_lines(solve_mixer, {"", STREAM_A});
    // Not even the column heading is printed when no stream was entered.
    EXPECT_EQ(count("stream"), 0);
    EXPECT_GT(crt_queue_size(), 0);
}

TEST_F(EquipTest, PromptsGoToTheScreenOnly)
{
    run_lines(solve_junction, {"500 1300 100", "100 1200 50", ""});
    std::string screen;
    for (int r = 0; r < CRT_ROWS; r++) {
        // Room for 80 columns and the terminating null.
        char text[81];
        crt_row_text(r, text);
        screen += text;
        screen += '\n';
    }
    EXPECT_NE(screen.find("P=pressure, H=enthalpy, F=flow (+F for entering -F for exiting)"),
              std::string::npos) << screen;
    EXPECT_NE(screen.find("enter P,H,F for stream 1 (or blank to quit)"), std::string::npos);
    // The leading newline ties the label to the start of a screen row, and the rest must match the
    // printed row.
    EXPECT_NE(screen.find("\n3:  " + row("3: ").text.substr(1)), std::string::npos);
    EXPECT_FALSE(contains("enter P,H,F"));
    EXPECT_FALSE(contains("P=pressure"));
    EXPECT_FALSE(contains("500 1300 100"));     // what is typed is not printed
}
