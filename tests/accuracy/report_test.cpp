// The report of one substance against values worked out here from the model's routines.
#include "support.h"
#include "tests/model/substances.h"
#include <cmath>
#include <cstdio>

// Exact unit definitions, so that the report's conversions are checked, not copied. The
// library converts with the program's own SI factors, which are good to 5e-6, and scans a
// temperature as the screens scan a typed one: hence the tolerances below.
static const double LBM = 0.45359237, FT = 0.3048, BTU = 1055.05585262, HOUR = 3600;
// Pound-force per square inch in pascals, about 6894.757: the pound's weight under standard
// gravity over a square inch in square metres.
static const double PSI = LBM * 9.80665 / (0.0254 * 0.0254);

// Two rows of the bundled file: water at T/Tc = 0.7 and 0.9 of its reference equation.
static const char TWO_POINTS[] =
    "WATER,452.9672,998601.38608,0.00112714894885,0.194621613516,762246.545127,"
    "2777055.53803,4404.24317827,0.000150543100724,0.671362045958\n"
    "WATER,582.3864,9762664.59686,0.00144429611404,0.0185711289377,1397758.42446,"
    "2729786.77796,6055.74588343,8.23807686465e-05,0.538163613945\n";

// The values are indexed by the REF_ constants, as the report's rows are, so one loop can compare
// the two.
struct ByHand {
    double T, value[REF_PROPERTIES];
};

// The saturated liquid and vapour at T as the Tsat screen finds them, in SI units.
static ByHand by_hand(const SubstanceModel &model, double T)
{
    ByHand b;
    b.T = T;
    // The model's critical temperature is in degrees Rankine, hence the 1.8. With water's 647.039
    // K, 452.9672 K gives 815.341 / 1164.67, about 0.7001.
    float tr = (float)(T * 1.8 / model.tc_abs);
    // At saturation both phases have the same temperature and pressure, so this one pr serves the
    // liquid and the vapour below.
    float pr = (float)sat_pressure(model, tr);
    double vl = sat_liquid_volume(model, tr), vv = sat_vapour_volume(model, tr);
    // One ft3/lbm is about 0.062428 m3/kg, and one Btu/lbm is 2326 J/kg.
    double R = model.gas_const, v_si = FT * FT * FT / LBM, h_si = BTU / LBM;
    b.value[REF_PSAT] = pr * model.Pc * PSI;
    b.value[REF_VLIQ] = vl * model.vc * v_si;
    b.value[REF_VVAP] = vv * model.vc * v_si;
    // Vapour less liquid gives a positive latent heat, and a constant added to both enthalpies
    // would cancel.
    b.value[REF_LATENT] =
        (enthalpy_tvp(model, tr, vv, pr) - enthalpy_tvp(model, tr, vl, pr)) * R * model.tc_abs * h_si;
    // A kelvin is 1.8 Fahrenheit degrees, so the heat needed per kelvin is 1.8 times larger: 1
    // Btu/lbm-F is 4186.8 J/kg-K.
    b.value[REF_CPLIQ] = cp_tvp(model, tr, vl, pr) * R * h_si * 1.8;
    b.value[REF_MULIQ] = viscosity_ratio(model, tr, vl, pr) * model.visc_scale * LBM / (FT * HOUR);
    // Here the 1.8 divides the divisor, for the same reason: 1 Btu/h-ft-F comes to about 1.7307
    // W/m-K.
    b.value[REF_KLIQ] =
        conductivity_ratio(model, tr, vl, pr) * model.cond_scale * BTU / (HOUR * FT / 1.8);
    return b;
}

TEST(Report, WaterAtTwoTemperaturesAsWorkedOutByHand)
{
    quarn::Fluid water = bundled_fluid("WATER");
    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_parse(std::string(REF_HEADER) + TWO_POINTS, "TWO.CSV", &data, &error))
        << error;
    AccuracyReport r;
    ASSERT_TRUE(accuracy_compute(water, data, &r, &error)) << error;
    ASSERT_EQ(r.rows.size(), 2u);
    EXPECT_EQ(r.substance, "WATER");

    SubstanceModel model;
    // The leading colons are needed because the local variable water hides the function. This
    // model is built from the test's own constants, which must agree with the bundled record for
    // the comparison to hold.
    ASSERT_EQ(model_build(model, ::water()), nullptr);
    // These temperatures must stay the same as the T_K fields of TWO_POINTS, in the same order.
    ByHand hand[2] = {by_hand(model, 452.9672), by_hand(model, 582.3864)};
    double dev[2][REF_PROPERTIES];
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(r.rows[i].T, hand[i].T);
        EXPECT_EQ(r.rows[i].line, i + 2);
        for (int p = 0; p < REF_PROPERTIES; p++) {
            double ref = data.points[i].value[p];
            // A percentage of the reference value, positive when the model is high: a model value
            // of 0.5 against a reference of 1 gives -50.
            dev[i][p] = 100 * (hand[i].value[p] - ref) / ref;
            EXPECT_NEAR(r.rows[i].model[p], hand[i].value[p], 1e-5 * fabs(hand[i].value[p]))
                << ref_labels[p] << " at " << hand[i].T;
            EXPECT_EQ(r.rows[i].ref[p], ref);
            // In percentage points. A relative error of 1e-5 in the model's value moves the
            // deviation by about 1e-3 when model and reference are close.
            EXPECT_NEAR(r.rows[i].dev[p], dev[i][p], 2e-3) << ref_labels[p];
        }
    }
    for (int p = 0; p < REF_PROPERTIES; p++) {
        const AccuracySummary &s = r.summary[p];
        // The larger deviation is picked by size without its sign. On a tie the first point stays.
        int big = fabs(dev[1][p]) > fabs(dev[0][p]) ? 1 : 0;
        EXPECT_EQ(s.count, 2);
        // The mean is of absolute values, so deviations of +3 and -5 give 4 and don't cancel to
        // -1. The largest keeps its sign.
        EXPECT_NEAR(s.mean, (fabs(dev[0][p]) + fabs(dev[1][p])) / 2, 2e-3) << ref_labels[p];
        EXPECT_NEAR(s.largest, dev[big][p], 2e-3) << ref_labels[p];
        EXPECT_EQ(s.largest_T, hand[big].T) << ref_labels[p];
    }
    // This method's liquid is far too dense, and the report says so in its sign.
    EXPECT_LT(r.rows[0].dev[REF_VLIQ], -30);
    EXPECT_LT(r.summary[REF_VLIQ].largest, -30);

    // The printed lines: the first point's Psat and liquid volume, in both unit systems.
    const AccuracyRow &row = r.rows[0];
    char si[2][128], english[2][128];
    // Built from the report's own numbers, which were checked above, so this tests layout and
    // units. Only a point's first line shows the temperature.
    snprintf(si[0], sizeof si[0], "    452.97  Psat         Pa           %12.4E %12.4E %9.2f\n",
             row.model[REF_PSAT], row.ref[REF_PSAT], row.dev[REF_PSAT]);
    snprintf(si[1], sizeof si[1], "            v liquid     m3/kg        %12.4E %12.4E %9.2f\n",
             row.model[REF_VLIQ], row.ref[REF_VLIQ], row.dev[REF_VLIQ]);
    double v_ft3 = FT * FT * FT / LBM;
    // 452.9672 K is 815.341 - 459.67 = 355.67 F. The deviation is a ratio, so it is the same in
    // both unit systems.
    snprintf(english[0], sizeof english[0],
             "    355.67  Psat         psia         %12.4E %12.4E %9.2f\n",
             row.model[REF_PSAT] / PSI, row.ref[REF_PSAT] / PSI, row.dev[REF_PSAT]);
    snprintf(english[1], sizeof english[1],
             "            v liquid     ft3/lbm      %12.4E %12.4E %9.2f\n",
             row.model[REF_VLIQ] / v_ft3, row.ref[REF_VLIQ] / v_ft3, row.dev[REF_VLIQ]);
    std::string text_si = accuracy_text(r, quarn::Units::si), text_en = accuracy_text(r, quarn::Units::english);
    // Searching for the two lines joined together also checks that they follow each other
    // directly.
    EXPECT_NE(text_si.find(std::string(si[0]) + si[1]), std::string::npos) << text_si;
    EXPECT_NE(text_en.find(std::string(english[0]) + english[1]), std::string::npos)
        << text_en;
    // rfind from position 0 can match only at the start of the text.
    EXPECT_EQ(text_si.rfind("WATER: the model against reference data, SI units\n", 0), 0u);
    EXPECT_EQ(text_en.rfind("WATER: the model against reference data, English units\n", 0),
              0u);
    // The summary gives the temperature of the largest deviation in the units shown.
    char summary[128];
    snprintf(summary, sizeof summary, "v liquid           2 %14.2f %16.2f %8.2f\n",
             r.summary[REF_VLIQ].mean, r.summary[REF_VLIQ].largest,
             r.summary[REF_VLIQ].largest_T * 1.8 - 459.67);
    EXPECT_NE(text_en.find(summary), std::string::npos) << text_en;
}

TEST(Report, AValueNotMeasuredIsShownAsADashAndLeftOutOfTheMeans)
{
    quarn::Fluid water = bundled_fluid("WATER");
    std::string csv = std::string(REF_HEADER) + TWO_POINTS;
    size_t mu = csv.find(",0.000150543100724");
    // The erase starts after the comma, so both separators stay and the row still has ten fields,
    // one of them empty.
    csv.erase(mu + 1, strlen("0.000150543100724"));
    RefData data;
    std::string error;
    ASSERT_TRUE(refdata_parse(csv, "TWO.CSV", &data, &error)) << error;
    AccuracyReport r;
    ASSERT_TRUE(accuracy_compute(water, data, &r, &error)) << error;
    EXPECT_TRUE(std::isnan(r.rows[0].dev[REF_MULIQ]));
    EXPECT_EQ(r.summary[REF_MULIQ].count, 1);
    // With one value left, the mean is that value's size. A NaN taken into the sum would have made
    // the mean NaN.
    EXPECT_NEAR(r.summary[REF_MULIQ].mean, fabs(r.rows[1].dev[REF_MULIQ]), 1e-12);
    EXPECT_EQ(r.summary[REF_PSAT].count, 2);
    std::string text = accuracy_text(r, quarn::Units::si);
    EXPECT_NE(text.find("            mu liquid    Pa-s         "), std::string::npos);
    size_t line = text.find("            mu liquid");
    std::string row = text.substr(line, text.find('\n', line) - line);
    // A dash takes the last place of each column: 12 characters for the reference, a space, then 9
    // for the deviation.
    std::string dashes = std::string(11, ' ') + "- " + std::string(8, ' ') + "-";
    EXPECT_EQ(row.substr(row.size() - dashes.size()), dashes) << row;
}

TEST(Report, TheTableHasOneRowPerSubstanceWithMeanAndLargest)
{
    AccuracyReport a, b;
    a.substance = "AAA";
    b.substance = "BBB";
    // The points column comes from the number of rows, so their contents can stay at the defaults.
    a.rows.resize(3);
    b.rows.resize(1);
    for (int p = 0; p < REF_PROPERTIES; p++) {
        // Halves such as 1.25 are exact in binary, and printf rounds these ties to the even digit:
        // 1.25 prints as 1.2 and -2.25 as -2.2.
        a.summary[p] = {3, 1.25 + p, -(2.25 + p), 300};
        b.summary[p] = {p == REF_MULIQ ? 0 : 1, 0.04, 0.04, 300};
    }
    // A property without any measured value has a count of zero and prints as a single dash.
    b.summary[REF_MULIQ] = {0, NAN, NAN, NAN};
    EXPECT_EQ(accuracy_table({a, b}),
              "| substance | points | Psat | v liquid | v vapour | latent heat | Cp liquid | "
              "mu liquid | k liquid |\n"
              "|---|--:|--:|--:|--:|--:|--:|--:|--:|\n"
              "| AAA | 3 | 1.2 / -2.2 | 2.2 / -3.2 | 3.2 / -4.2 | 4.2 / -5.2 | 5.2 / -6.2 | "
              "6.2 / -7.2 | 7.2 / -8.2 |\n"
              "| BBB | 1 | 0.0 / +0.0 | 0.0 / +0.0 | 0.0 / +0.0 | 0.0 / +0.0 | 0.0 / +0.0 | - | "
              "0.0 / +0.0 |\n");
}
