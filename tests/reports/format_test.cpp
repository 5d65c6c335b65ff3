/*
 * Checks the exact text of the number formatters, then of the report lines built from them, and
 * last the unit conversions and clamp. The line tests install a small model by hand, so a reduced
 * value of 1 prints as the model's own critical constant. Printed text is read back through
 * SpoolCapture. Model and units are global, so the fixture restores the model and returns to
 * English units after each test.
 */
#include "services/format.h"
#include "tests/reports/report_support.h"
#include <cmath>

namespace {

std::string sci10(double v)
{
    // The buffer must start as an empty string, because the append functions write after what is
    // already there.
    char t[32] = "";
    append_sci10(v, t);
    return t;
}

TEST(Formatters, FixedWidthScientificNotation)
{
    struct Case {
        double v;
        const char *nine, *trimmed;
    } cases[] = {
        {0.0, " 0.00E+00", "0.00E+00"},
        {123.456, " 1.23E+02", "1.23E+02"},
        {-0.00456, "-4.56E-03", "-4.56E-03"},
        {1.0, " 1.00E+00", "1.00E+00"},
        {-1.0, "-1.00E+00", "-1.00E+00"},
        {9.996, " 1.00E+01", "1.00E+01"},       // rounding carries into the exponent
        {0.0123456, " 1.23E-02", "1.23E-02"},
        {3.2e38, " 3.20E+38", "3.20E+38"},
        {-1.5e-38, "-1.50E-38", "-1.50E-38"},
        {705.47, " 7.05E+02", "7.05E+02"},
    };
    // One expected text serves all three: trim drops the leading blank of the nine-character form,
    // and sci10 puts one more blank in front. Negative numbers have no blank to drop, so trim
    // leaves them as they are.
    for (const Case &c : cases) {
        EXPECT_EQ(sci9(c.v), c.nine) << c.v;
        EXPECT_EQ(trim(c.v), c.trimmed) << c.v;
        EXPECT_EQ(sci10(c.v), std::string(" ") + c.nine) << c.v;
    }
}

TEST(Formatters, AppendAfterWhatIsThere)
{
    char t[64] = "P=";
    // The trimmed number follows P= without a gap, -2 fills the sign place with its minus, and the
    // ten-character zero brings two blanks.
    append_sci_trim(14.696, t);
    append_sci9(-2, t);
    append_sci10(0, t);
    EXPECT_STREQ(t, "P=1.47E+01-2.00E+00  0.00E+00");
}

TEST(Formatters, BeyondFourByteRealsKeepsTheWidth)
{
    EXPECT_EQ(sci9(1.5e200), " 1.50E+00");   // three-digit exponent loses its first digit
    // For NaN and infinity only the width is checked, which is what keeps later columns in place.
    EXPECT_EQ(sci9(NAN).size(), 9u);
    EXPECT_EQ(sci9(-INFINITY).size(), 9u);
}

// A hand-made model: the conversions need only its scales.
class Lines : public ::testing::Test {
protected:
    SubstanceModel saved_model;
    void SetUp() override
    {
        crt_headless();
        saved_model = model;
        model = SubstanceModel{};
        // Absolute degrees: 1165.14 - 459.67 = 705.47 F, the temperature printed for a reduced
        // value of 1.
        model.tc_abs = 1165.14f;
        model.Pc = 3208.2f;
        model.Zc = 0.229f;
        model.vc = 0.0497f;
        model.gas_const = (float)(1.9872 / 18.016);
        model.visc_scale = 0.0945f;
        model.cond_scale = 0.27f;
        report_units(false);
    }
    void TearDown() override
    {
        model = saved_model;
        report_units(false);
    }
    // Turns degrees F into the reduced temperature the print functions take; 705.47 F gives 1.
    double tr_of_f(double f) { return (f + 459.67) / model.tc_abs; }
};

TEST_F(Lines, StateLineShowsQualityOnlyInsideTheDome)
{
    // Quality is shown from 0 to 1 with both ends included. Values barely outside, such as
    // 1.0000001, drop the field just as 1e9 does.
    struct Case {
        double x;
        const char *tail;
    } cases[] = {
        {0.0, ", X=0.00E+00\n"}, {1.0, ", X=1.00E+00\n"}, {0.5, ", X=5.00E-01\n"},
        {1e9, "\n"},            {-1e9, "\n"},            {1.0000001, "\n"},
        {-1e-12, "\n"},
    };
    for (const Case &c : cases) {
        SpoolCapture cap;
        print_state_line(1, 1, 1, c.x);
        std::string expect = "\nT= 7.05E+02, P=3.21E+03, V=4.97E-02, Z=2.29E-01";
        EXPECT_EQ(cap.text(), expect + c.tail) << c.x;
    }
}

TEST_F(Lines, StateLineInSIUnitsAndNegativeTemperatures)
{
    report_units(true);
    SpoolCapture cap;
    // Volume comes before pressure in the arguments: 2 * 0.0497 * 0.062428 gives V=6.21E-03, and
    // 0.5 * 3208.2 psia gives 111 bars.
    print_state_line(tr_of_f(-40), 2, 0.5, 1e9);
    // -40 F is -40 C; the trimmed fields never begin with a blank
    double z = 0.229 * 0.5 * 2 / tr_of_f(-40);
    char zt[16] = "";
    append_sci_trim(z, zt);
    EXPECT_EQ(cap.text(), std::string("\nT=-4.00E+01, P=1.11E+02, V=6.21E-03, Z=") + zt + "\n");
}

TEST_F(Lines, PropertyLine)
{
    SpoolCapture cap;
    double rt = model.gas_const * model.tc_abs;
    // Enthalpy is passed divided by gas_const * tc_abs, and entropy and the specific heats divided
    // by gas_const, so round numbers come out. The last two arguments multiply the model's scales:
    // 2 * 0.0945 prints as D=1.89E-01.
    print_property_line(-100 / rt, 0.5 / model.gas_const, 1 / model.gas_const,
                        0.75 / model.gas_const, 2, 1);
    EXPECT_EQ(cap.text(),
              "H=-1.00E+02, S= 5.00E-01, Cp=1.00E+00, Cv=7.50E-01, D=1.89E-01, K=2.70E-01\n");
}

TEST_F(Lines, StreamLineColumns)
{
    double rt = model.gas_const * model.tc_abs;
    struct Case {
        double h, x;
        const char *quality;
    } cases[] = {
        {1000, 1e9, " ****** "}, {-1000, -1e9, " ****** "}, {500, 0.0, " 0.0000 "},
        {-5, 1.0, " 1.0000 "},   {20, 0.25, " 0.2500 "},
    };
    for (const Case &c : cases) {
        SpoolCapture cap;
        print_stream_line(1, 1, 1, c.h / rt, 0, c.x, 1000);
        std::string line = cap.text();
        // The columns add up to 30 + 1 + 8 + 10 + 8 + 9 characters and a newline. The substr
        // checks below rely on this, so a changed width moves all later offsets.
        ASSERT_EQ(line.size(), 67u) << line;
        EXPECT_EQ(line.back(), '\n');
        EXPECT_EQ(line.substr(0, 30), " 7.05E+02  3.21E+03  4.97E-02 ");
        // the sign of H sits where a positive value has its blank
        EXPECT_EQ(line[30], c.h < 0 ? '-' : ' ');
        EXPECT_EQ(line.substr(31, 8), trim(std::fabs(c.h)));
        EXPECT_EQ(line.substr(39, 10), "  0.00E+00");
        EXPECT_EQ(line.substr(49, 8), c.quality);
        EXPECT_EQ(line.substr(57, 9), " 1.00E+03");
    }
}

TEST_F(Lines, StreamFlowIsShownInTheUnitsInForce)
{
    report_units(true);
    SpoolCapture cap;
    print_stream_line(1, 1, 1, 0, 0, 1e9, 1e6);
    EXPECT_EQ(cap.text().substr(57), " 1.26E+02\n");
}

TEST_F(Lines, NozzleLineMarksAChoke)
{
    SpoolCapture cap;
    // The final argument is the choke mark: 0 prints nothing, while 3 below adds an exclamation
    // mark before the newline and leaves the rest unchanged.
    print_nozzle_line(1, 1, 1, 0, 0, 0.5, 1500, 0);
    std::string plain = cap.text();
    ASSERT_EQ(plain.size(), 67u);
    EXPECT_EQ(plain.substr(49), " 0.5000  1.50E+03\n");
    // Emptied so that the next comparison sees one line only.
    cap.clear();
    print_nozzle_line(1, 1, 1, 0, 0, 0.5, 1500, 3);
    EXPECT_EQ(cap.text(), plain.substr(0, 66) + "!\n");
    cap.clear();
    report_units(true);
    print_nozzle_line(1, 1, 1, 0, 0, 0.5, 1000, 0);
    EXPECT_EQ(cap.text().substr(57), " 3.05E+02\n");
}

TEST_F(Lines, LinesReachTheScreenWithPrintingOff)
{
    // With printing off the capture stays empty, yet the line must still appear on the screen.
    SpoolCapture cap(false);
    print_state_line(1, 1, 1, 1e9);
    EXPECT_EQ(cap.text(), "");
    EXPECT_NE(report_screen().find("T= 7.05E+02, P=3.21E+03"), std::string::npos);
}

TEST_F(Lines, UnitConversions)
{
    report_units(true);
    // The tolerance leaves room for tc_abs being a four-byte real.
    EXPECT_NEAR(show_t(tr_of_f(100)), 37.77778, 2e-5);
    EXPECT_NEAR(show_p(14.696 / model.Pc), 1.0133, 1e-4);
    EXPECT_NEAR(enter_t(100) * model.tc_abs - 459.67, 212.0, 1e-4);
    // From here to enter_s, each enter function must undo its show function, so a value typed in
    // SI units comes back unchanged.
    EXPECT_NEAR(show_t(enter_t(-17.5)), -17.5, 1e-9);
    EXPECT_NEAR(show_p(enter_p(7.5)), 7.5, 1e-12);
    EXPECT_NEAR(show_v(enter_v(0.3)), 0.3, 1e-12);
    EXPECT_NEAR(show_h(enter_h(-250)), -250, 1e-9);
    EXPECT_NEAR(show_s(enter_s(1.25)), 1.25, 1e-12);
    // A reduced value of 1 shows the critical constant times the SI factor, which checks the
    // factor itself; a round trip would not notice a wrong one.
    EXPECT_NEAR(show_v(1), 0.0497 * 0.062428, 1e-9);
    EXPECT_NEAR(show_d(1), 0.0945 * 0.004133769, 1e-9);
    EXPECT_NEAR(show_k(1), 0.27 * 1.7307326, 1e-7);

    report_units(false);
    EXPECT_NEAR(show_t(1), 705.47, 1e-4);
    EXPECT_NEAR(show_p(1), 3208.2, 1e-3);
    EXPECT_NEAR(enter_t(100), (100 + 459.67) / 1165.14, 1e-7);
}

TEST(Clamp, MinimumFirstSoTheLowLimitWins)
{
    EXPECT_EQ(clamp(5, 1, 10), 5);
    EXPECT_EQ(clamp(-5, 1, 10), 1);
    EXPECT_EQ(clamp(50, 1, 10), 10);
    // The upper limit is applied first, 5 to 1, and then the lower one raises 1 to 10.
    EXPECT_EQ(clamp(5, 10, 1), 10);   // crossed limits
    // NaN ends at the low limit and does not pass through.
    EXPECT_EQ(clamp(NAN, 1, 10), 1);
    EXPECT_EQ(clamp(INFINITY, 1, 10), 10);
    EXPECT_EQ(clamp(-INFINITY, 1, 10), 1);
}

} // namespace
