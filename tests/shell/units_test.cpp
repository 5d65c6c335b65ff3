/*
 * Checks the table of conversion factors and the text that names the units on screen and in
 * reports. units is a global: report_units and units_switch set its flag and factors together, and
 * units_item, unitshow and showhead choose their wording from it. The fixture returns to English
 * units before and after a test. unitshow waits for a key, also when units_switch calls it, so a
 * test queues one blank for each time the screen appears.
 */
#include "tests/reports/report_support.h"
#include <string>

namespace {

class Units : public ::testing::Test {
protected:
    Substance saved_sel;
    bool saved_batch;
    void SetUp() override
    {
        crt_headless();
        saved_sel = selected;
        saved_batch = batch_mode;
        report_units(false);
    }
    void TearDown() override
    {
        selected = saved_sel;
        batch_mode = saved_batch;
        report_units(false);
    }
};

// Compares exactly, since a factor rounded differently would change printed digits; the two
// EXPECT_NE lines rule out the shorter values 0.3048 and 0.000126. The temperature offset is added
// before scaling: (212 - 32) * 0.5555556 gives 100.
TEST_F(Units, FactorsAreTheGivenFourByteReals)
{
    report_units(true);
    EXPECT_EQ(units.t_offset, -32.0f);
    EXPECT_EQ(units.t_scale, 0.5555556f);
    EXPECT_EQ(units.p_factor, 0.06894745f);
    EXPECT_EQ(units.v_factor, 0.062428f);
    EXPECT_EQ(units.h_factor, 2.326f);
    EXPECT_EQ(units.cp_factor, 4.1868f);
    EXPECT_EQ(units.k_factor, 1.7307326f);
    EXPECT_EQ(units.d_factor, 0.004133769f);
    EXPECT_EQ(units.u_factor, 0.30478513f);
    EXPECT_NE(units.u_factor, 0.3048f);
    EXPECT_EQ(units.f_factor, 0.00012597632f);
    EXPECT_NE(units.f_factor, 0.000126f);
    EXPECT_EQ(units.power_factor, 0.0002930712f);
}

TEST_F(Units, SwitchingTwiceRestoresEnglish)
{
    crt_queue_keys("  ");   // each switch shows the units screen and waits
    units_switch();
    EXPECT_TRUE(units.si);
    EXPECT_EQ(units.power_factor, 0.0002930712f);
    units_switch();
    EXPECT_FALSE(units.si);
    const float english[] = {units.t_scale,   units.p_factor, units.v_factor, units.h_factor,
                             units.cp_factor, units.k_factor, units.d_factor, units.u_factor,
                             units.f_factor};
    for (float f : english)
        EXPECT_EQ(f, 1.0f);
    EXPECT_EQ(units.t_offset, 0.0f);
    // Power is shown in kilowatts in both systems, so this factor stays the same and is left out
    // of the list of ones above.
    EXPECT_EQ(units.power_factor, 0.0002930712f);
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Units, MenuItemNamesTheOtherSystem)
{
    EXPECT_STREQ(units_item(), "Units->SI (to select SI)");
    report_units(true);
    EXPECT_STREQ(units_item(), "Units->English (to select English)");
}

std::string row(int r)
{
    // 80 cells and the terminating null.
    char t[81];
    crt_row_text(r, t);
    return std::string(t, 80);
}

// Builds one 80-column row, the left text padded to 42 and the right to 38. The texts must fit
// those widths, because the subtraction is unsigned and would wrap to a huge count.
std::string two(const char *left, const char *right)
{
    std::string l(left), rt(right);
    return l + std::string(42 - l.size(), ' ') + rt + std::string(38 - rt.size(), ' ');
}

TEST_F(Units, UnitsScreenInTwoColumns)
{
    report_units(true);
    crt_queue_keys(" ");
    unitshow();
    EXPECT_EQ(crt_queue_size(), 0);
    // The 100 comes from the units: a poise is 0.1 Pa s and a KJ is 1000 J, so D*Cp/K has to be
    // multiplied by 0.1 * 1000.
    EXPECT_EQ(row(7), two("SI units selected", "Prandtl Number = 100 D*Cp/K"));
    EXPECT_EQ(row(8), std::string(80, ' '));
    EXPECT_EQ(row(9), two("temperature is in degrees C", "pressure is in bars"));
    EXPECT_EQ(row(10), two("specific volume is in m3/kg", "specific energy is in KJ/kg"));
    EXPECT_EQ(row(11), two("specific heat is in KJ/kg-C", "thermal conductivity is in W/m-C"));
    EXPECT_EQ(row(12), two("dynamic viscosity is in poise", "velocity is in m/sec"));
    EXPECT_EQ(row(13), two("mass flow rate is in kg/sec", "power is in Kilowatts"));

    report_units(false);
    // Needs a fresh key, as the first call used up the one queued above.
    crt_queue_keys(" ");
    unitshow();
    EXPECT_EQ(row(7), two("English units selected", "Prandtl Number = D*Cp/K"));
    EXPECT_EQ(row(9), two("temperature is in degrees F", "pressure is in psia"));
    EXPECT_EQ(row(10), two("specific volume is in ft3/lbm", "specific energy is in Btu/lbm"));
    EXPECT_EQ(row(11),
              two("specific heat is in Btu/lbm-F", "thermal conductivity is in Btu/hr-ft-F"));
    EXPECT_EQ(row(12), two("dynamic viscosity is in lbm/hr-ft", "velocity is in ft/sec"));
    EXPECT_EQ(row(13), two("mass flow rate is in lb/hr", "power is in Kilowatts"));
}

TEST_F(Units, ReportHeaderIsEchoed)
{
    strcpy(selected.name, "WATER");
    // In batch mode showhead leaves the screen as it is and the header is echoed to the spool,
    // where the capture reads it.
    batch_mode = true;
    SpoolCapture cap;
    showhead();
    // The first units row ends right after its text, while the rows built by two keep their blanks
    // up to column 80.
    std::string expect = std::string(BANNER1) + "\n" + BANNER2 +
                         "\n\nEnglish units                             Prandtl Number = D*Cp/K\n" +
                         two("temperature is in degrees F", "pressure is in psia") + "\n" +
                         two("specific volume is in ft3/lbm", "specific energy is in Btu/lbm") +
                         "\n" +
                         two("specific heat is in Btu/lbm-F",
                             "thermal conductivity is in Btu/hr-ft-F") +
                         "\n" + two("dynamic viscosity is in lbm/hr-ft", "velocity is in ft/sec") +
                         "\n" + two("mass flow rate is in lb/hr", "power is in Kilowatts") +
                         "\n\nsubstance: WATER\n";
    EXPECT_EQ(cap.text(), expect);
    EXPECT_TRUE(crt_cursor_visible());

    cap.clear();
    report_units(true);
    showhead();
    std::vector<std::string> lines = report_lines(cap.text());
    // Two banners, a blank, the title row, five unit rows, a blank and the substance make 11, so
    // index 3 is the title and index 4 the temperature row.
    ASSERT_EQ(lines.size(), 11u);
    EXPECT_EQ(lines[3], "SI units                                  Prandtl Number = 100 D*Cp/K");
    EXPECT_EQ(lines[4], two("temperature is in degrees C", "pressure is in bars"));
}

TEST_F(Units, ReportHeaderClearsTheScreenOnlyWhenSomeoneIsThere)
{
    strcpy(selected.name, "WATER");
    crtputs("old text\n");
    batch_mode = true;
    showhead();
    // Row 0 still holds the old text, so the header was written below it; with batch mode off the
    // banner takes that row.
    EXPECT_EQ(row(0).substr(0, 8), "old text");
    batch_mode = false;
    showhead();
    EXPECT_EQ(row(0).substr(0, strlen(BANNER1)), std::string(BANNER1));
}

} // namespace
