/*
 * Runs list_critical_properties on water and compares the QUARN.OUT it writes with the exact page
 * expected, in English and in SI units. The fixture puts a known substance into the global
 * selection, builds the model from it and restores the globals afterwards, so the tests do not
 * affect one another. Further tests cover which existing file is rewritten, what happens without a
 * model, and the exit when the file cannot be created.
 */
#include "reports/reports.h"
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include <cstdlib>

namespace {

class Critical : public ::testing::Test {
protected:
    Scratch scratch;
    Substance saved_sel;
    SubstanceModel saved_model;
    short saved_ready;
    void SetUp() override
    {
        crt_headless();
        saved_sel = selected;
        saved_model = model;
        saved_ready = model_ready;
        selected = report_water();
        // given at 77 F and zero pressure: printed with their signs
        selected.Dc = -0.5f;
        selected.Kc = -0.25f;
        // Built after the two values are changed, so model and selection agree. A null result
        // means success.
        ASSERT_EQ(model_build(selected), nullptr);
        report_units(false);
    }
    void TearDown() override
    {
        selected = saved_sel;
        model = saved_model;
        model_ready = saved_ready;
        // SIPage leaves the units in SI, so they are set back to English here.
        report_units(false);
    }
    std::string head()
    {
        return std::string(BANNER1) + "\n" + BANNER2 + "\n\nsubstance: WATER       \n\n";
    }
};

TEST_F(Critical, EnglishPage)
{
    write_file("QUARN.OUT", "an earlier report that must go\n");
    list_critical_properties();
    // The whole file is compared, so a leftover of the earlier report would fail the test. A minus
    // sign takes the place where positive values have a blank.
    EXPECT_EQ(read_file("QUARN.OUT"),
              head() +
                  "molecular weight ................  1.80E+01 \n"
                  "reference temperature ...........  3.20E+01 degrees F\n"
                  "boiling point at 1 atm ..........  2.12E+02 degrees F\n"
                  "critical temperature ............  7.05E+02 degrees F\n"
                  "critical pressure ...............  3.21E+03 psia\n"
                  "critical compressibility ........  2.29E-01 \n"
                  "zero pressure specific heat .....  4.44E-01 Btu/lbm-F\n"
                  "critical dynamic viscosity ...... -5.00E-01 lbm/hr-ft\n"
                  "critical thermal conductivity ... -2.50E-01 Btu/hr-ft-F\n"
                  "NOTE: if Dc,Kc <0 indicates @P=0,T=77F\n\f");
}

TEST_F(Critical, SIPage)
{
    // The reference temperature of 32 F becomes 0 C, and the 77 F of the note becomes 25 C.
    // Negative values keep their sign through conversion: -0.25 * 1.7307 gives -4.33E-01.
    report_units(true);
    list_critical_properties();
    EXPECT_EQ(read_file("QUARN.OUT"),
              head() +
                  "molecular weight ................  1.80E+01 \n"
                  "reference temperature ...........  0.00E+00 degrees C\n"
                  "boiling point at 1 atm ..........  1.00E+02 degrees C\n"
                  "critical temperature ............  3.74E+02 degrees C\n"
                  "critical pressure ...............  2.21E+02 bars\n"
                  "critical compressibility ........  2.29E-01 \n"
                  "zero pressure specific heat .....  1.86E+00 KJ/kg-C\n"
                  "critical dynamic viscosity ...... -2.07E-03 poise\n"
                  "critical thermal conductivity ... -4.33E-01 W/m-C\n"
                  "NOTE: if Dc,Kc <0 indicates @P=0,T=25C\n\f");
}

TEST_F(Critical, AnExistingFileOfAnyCaseIsTheOneRewritten)
{
    write_file("quarn.out", "old\n");
    list_critical_properties();
    EXPECT_FALSE(file_exists("QUARN.OUT"));
    // Finding the banner at position 0 shows that the old text was replaced and not appended to.
    EXPECT_EQ(read_file("quarn.out").rfind(BANNER1, 0), 0u);
}

TEST_F(Critical, NoModelNoFile)
{
    write_file("QUARN.OUT", "kept\n");
    // Clearing the flag alone must stop the report before it touches the file; TearDown puts the
    // flag back.
    model_ready = 0;
    list_critical_properties();
    EXPECT_EQ(read_file("QUARN.OUT"), "kept\n");
}

TEST_F(Critical, FatalWhenTheFileCannotBeCreated)
{
    // The statement runs in a child process, so the exit does not end the test program. A
    // directory of the same name makes creating the file fail. If mkdir itself fails, abort ends
    // the child by a signal, which cannot be mistaken for exit code 1.
    EXPECT_EXIT(
        {
            report_death_output();
            if (system("mkdir QUARN.OUT") != 0)
                abort();
            list_critical_properties();
        },
        ::testing::ExitedWithCode(1), "can't create output file QUARN.OUT");
}

} // namespace
