/*
 * Drives dbedit() from queued keys and checks what it leaves on the screen, in selected, in
 * QUARN.DAT and in the model. Tests that let the form finish use run(), which requires the form to
 * return with the queue empty; tests of a notice or question use EXPECT_FORM_SHOWS, where the keys
 * run out on purpose and the dumped screen is matched. The fixture starts each test with WATER
 * selected in English units. Key order matters throughout: field moves count Tabs from the name
 * field, and a notice takes one key before editing goes on.
 */
#include "tests/substance/form_support.h"
#include <cfloat>
#include <cmath>

namespace {

// The N answers the save question, so the record is accepted into selected while QUARN.DAT is not
// written.
const Seq ACCEPT_NO_SAVE = K(KEY_F10) + T("N");
const Seq CANCEL = K(KEY_ESC) + T("Y");

// Reading QUARN.DAT polls the keyboard once a line and throws away what it gets: keys
// typed ahead while it reads are lost, so the tests queue that many fillers.
Seq swallowed(int lines)
{
    // Spaces serve as fillers, to be placed just before the key that answers the first prompt
    // after the read.
    return K(' ', lines);
}
// The heading and the two substances of form_dat(). A test that adds a line to the file must add a
// filler too.
const int DAT_LINES = 3;

// ---- layout ------------------------------------------------------------------------

TEST_F(FormTest, LayoutInEnglishUnits)
{
    // The form's text is still on the screen after dbedit() returns, so the checks below can read
    // it even though the form was cancelled.
    run(CANCEL);
    EXPECT_NE(form_line("QUARN: add/modify substance"), "");
    EXPECT_EQ(form_line("name of"), "name of substance ............... WATER");
    // A label with its dots takes 33 characters and a space follows, so the value starts at offset
    // 34. It is 8 wide and right-aligned: three spaces, then 18.02.
    EXPECT_EQ(form_line("molecular"), "molecular weight ................    18.02");
    EXPECT_EQ(form_line("reference"), "reference temperature ...........       32 degrees F");
    EXPECT_EQ(form_line("boiling"), "boiling point at 1 atm ..........      212 degrees F");
    EXPECT_EQ(form_line("critical temp"), "critical temperature ............    705.4 degrees F");
    EXPECT_EQ(form_line("critical pres"), "critical pressure ...............     3206 psia");
    EXPECT_EQ(form_line("critical comp"), "critical compressibility ........     .229");
    EXPECT_EQ(form_line("zero"), "zero pressure specific heat .....     .445 Btu/lbm-F");
    EXPECT_EQ(form_line("critical dyn"), "critical dynamic viscosity ......       .1 lbm/hr-ft");
    EXPECT_EQ(form_line("critical ther"), "critical thermal conductivity ...       .2 Btu/hr-ft-F");
    EXPECT_NE(form_line("Esc to cancel, F10 to accept, or ? for help"), "");
}

TEST_F(FormTest, LayoutInSIUnits)
{
    // Setting the flag is not enough: unitset() has to follow before the form is opened.
    units.si = true;
    unitset();
    run(CANCEL);
    EXPECT_EQ(form_line("boiling"), "boiling point at 1 atm ..........      100 degrees C");
    EXPECT_EQ(form_line("reference"), "reference temperature ...........        0 degrees C");
    EXPECT_EQ(form_field("critical pres"), " 221.046");   // 3206 * 0.06894745
    // Offset 42 is 34 for the label plus 8 for the value, which leaves the space and the unit. On
    // a line shorter than that substr would throw, so a missing label also ends the test.
    EXPECT_EQ(form_line("critical pres").substr(42), " bars");
    EXPECT_EQ(form_line("zero").substr(42), " KJ/kg-C");
    EXPECT_EQ(form_line("critical dyn").substr(42), " poise");
    EXPECT_EQ(form_line("critical ther").substr(42), " W/m-C");
    EXPECT_EQ(form_line("molecular"), "molecular weight ................    18.02");
}

TEST_F(FormTest, NothingSelectedShowsZerosAndF10StopsAtTheName)
{
    memset(&selected, 0, sizeof selected);
    units.si = true;
    unitset();
    run(CANCEL);
    EXPECT_EQ(form_field("name of", 12), "            ");
    EXPECT_EQ(form_field("molecular"), "       0");
    // (0 - 32) / 1.8 is -17.7778, which fills the field to its last character.
    EXPECT_EQ(form_field("boiling"), "-17.7778");   // 0 F in degrees C
    // The death test runs in a child process, so the keys queued there and any change to selected
    // never reach this one. That is why a run() can follow such a check without a reset.
    EXPECT_FORM_SHOWS(K(KEY_F10), "blank substance name");
}

// ---- cancel ------------------------------------------------------------------------

TEST_F(FormTest, EscAndYLeavesEverythingAsItWas)
{
    Substance before = selected;
    model_ready = 50;
    model.tc_abs = 123.0f;
    std::string dat = read_file("QUARN.DAT");
    // edited, and a correction made, before the cancel
    run(to_field(2) + val("0.5") + K(KEY_TAB) + val("99") + K(KEY_F10) + T(" ") + CANCEL);
    expect_same(selected, before);
    EXPECT_EQ(model_ready, 50);
    EXPECT_EQ(model.tc_abs, 123.0f);
    EXPECT_EQ(read_file("QUARN.DAT"), dat);
}

TEST_F(FormTest, EscAndNGoesOnEditing)
{
    run(to_field(2) + val("20") + K(KEY_ESC) + T("N") + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Wm, 20.0f);
    // Esc answers no as well
    run(K(KEY_ESC) + K(KEY_ESC) + to_field(2) + val("21") + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Wm, 21.0f);
}

TEST_F(FormTest, CancelQuestionIsShown)
{
    EXPECT_FORM_SHOWS(K(KEY_ESC), "Are you sure you want to cancel this?(Y/N)");
}

// ---- names -------------------------------------------------------------------------

TEST_F(FormTest, NameIsTrimmedAndStoredUpperCase)
{
    // Spaces around the name are dropped before the character check, otherwise these two would be
    // refused like the one inside MY GAS below.
    run(name("  methane") + ACCEPT_NO_SAVE);
    EXPECT_STREQ(selected.name, "METHANE");
}

TEST_F(FormTest, NameWithRefusedCharacterIsRefused)
{
    // One name for each of the nine characters listed in the message.
    const char *names[] = {"MY GAS", "A.B", "A,B", "A=B", "A:B", "A;B", "A'B", "A`B", "A\"B"};
    for (const char *n : names) {
        EXPECT_FORM_SHOWS(name(n) + K(KEY_F10),
                          "illegal character [`'\" =:;.,] in substance name")
            << n;
        // after the notice the name field is current again
        run(name(n) + K(KEY_F10) + T(" ") + name("GOOD") + ACCEPT_NO_SAVE);
        EXPECT_STREQ(selected.name, "GOOD") << n;
        // The run above accepted GOOD into selected, so the record must be put back before the
        // next name.
        selected = water();
    }
}

TEST_F(FormTest, BlankNameIsRefusedOnEveryKeyButEscAndHelp)
{
    EXPECT_FORM_SHOWS(name("") + K(KEY_F10), "blank substance name");
    EXPECT_FORM_SHOWS(name("") + K(KEY_ENTER), "blank substance name");
    EXPECT_FORM_SHOWS(name("") + K(KEY_ALT_E), "blank substance name");
    // The space only dismisses the notice. The X then has to land in the name field for the F10
    // after it to pass.
    run(name("") + K(KEY_F10) + T(" ") + name("X") + ACCEPT_NO_SAVE);
    EXPECT_STREQ(selected.name, "X");
}

// ---- Alt+R -------------------------------------------------------------------------

TEST_F(FormTest, AltRRestoresTheFieldFromTheSelectedRecord)
{
    // Alt+R can bring back 18.02 because the typed 50 is still only in the form; selected changes
    // on acceptance, not during editing.
    run(to_field(2) + val("50") + K(KEY_ALT_R) + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Wm, 18.02f);
    run(name("OTHER") + K(KEY_ALT_R) + ACCEPT_NO_SAVE);
    EXPECT_STREQ(selected.name, "WATER");
}

TEST_F(FormTest, AltRRestoresInDisplayUnits)
{
    units.si = true;
    unitset();
    // selected holds 212 F, so the restored value has to be converted again: (212 - 32) / 1.8 =
    // 100.
    run(to_field(4) + val("50") + K(KEY_ALT_R) + CANCEL);
    EXPECT_EQ(form_field("boiling"), "     100");
}

TEST_F(FormTest, AltRTouchesOnlyTheCurrentField)
{
    run(to_field(2) + val("20") + K(KEY_TAB) + val("40") + K(KEY_ALT_R) + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Wm, 20.0f);
    EXPECT_FLOAT_EQ(selected.Tz, 32.0f);
}

// ---- Alt+E -------------------------------------------------------------------------

TEST_F(FormTest, AltEOnTcFromTb212)
{
    // Tb 212 F is 671.67 on the absolute scale used by the formula. The run is cancelled to look
    // at the shown digits, and the next one accepts the same estimate to look at the stored value.
    run(to_field(5) + K(KEY_ALT_E) + CANCEL);
    EXPECT_EQ(form_field("critical temp"), " 740.625");   // 1.47 * 671.67^1.03 - 459.67
    run(to_field(5) + K(KEY_ALT_E) + ACCEPT_NO_SAVE);
    EXPECT_NEAR(selected.Tc, 740.62, 0.01);
}

TEST_F(FormTest, AltEOnTcInSIUnits)
{
    units.si = true;
    unitset();
    run(to_field(5) + K(KEY_ALT_E) + CANCEL);
    EXPECT_NEAR(form_value("critical temp"), 393.68, 0.01);
    run(to_field(5) + K(KEY_ALT_E) + ACCEPT_NO_SAVE);
    // The stored value is in degrees F although C was shown. A hundredth of a degree C is 0.018 F,
    // so 0.02 here matches the 0.01 allowed above.
    EXPECT_NEAR(selected.Tc, 740.62, 0.02);
}

TEST_F(FormTest, AltEEstimatesFieldsSixToTen)
{
    // Expected values are for water. For Pc, (.371 - .229) / .0343 is 4.140 and Tc/Tb is 1165.07 /
    // 671.67 = 1.7346 in absolute degrees, so the exponent is 3.041 and the result 14.696 * 20.93
    // = 307.58. For Cp, 6.9552 / 18.02 = .385971.
    struct {
        int field;
        const char *label;
        double expected;
    } cases[] = {
        {6, "critical pres", 307.576},   // 14.696 exp(((.371 - Zc)/.0343)(Tc/Tb - 1))
        {7, "critical comp", 0.27},
        {8, "zero", 0.385971},           // 6.9552 / Wm
        {9, "critical dyn", 0.0951228},
        {10, "critical ther", 0.0494626},
    };
    for (const auto &c : cases) {
        run(to_field(c.field) + K(KEY_ALT_E) + CANCEL);
        // The tolerance is relative because the values run from about 0.05 to 308 and the screen
        // shows only some six digits of each.
        EXPECT_NEAR(form_value(c.label), c.expected, c.expected * 2e-5) << c.label;
        selected = water();
    }
    // and in SI units each is shown converted
    units.si = true;
    unitset();
    run(to_field(6) + K(KEY_ALT_E) + CANCEL);
    EXPECT_NEAR(form_value("critical pres"), 307.576 * 0.06894745, 1e-3);
    run(to_field(9) + K(KEY_ALT_E) + CANCEL);
    // The converted value is about .000393. Seven decimals fit in the field after the point, so
    // rounding on the screen can cost up to 5e-8.
    EXPECT_NEAR(form_value("critical dyn"), 0.0951228 * 0.004133769, 5e-8);
}

TEST_F(FormTest, AltEStaysOnTheField)
{
    // the estimate, then typing replaces it in the same field
    run(to_field(8) + K(KEY_ALT_E) + val("0.5") + ACCEPT_NO_SAVE);
    // Had Alt+E moved on to the next field, 0.5 would have gone into Dc and Cp would hold the
    // estimate.
    EXPECT_FLOAT_EQ(selected.Cp, 0.5f);
}

TEST_F(FormTest, AltEOnTheFirstFourFieldsCannotEstimate)
{
    // The fixture's help file is empty, so the topic has to be supplied for its text to appear. A
    // topic is its name, its text and a line with a dollar sign.
    write_file("QUARN.HLP", "CAN'T_ESTIMATE\n no estimate for this field\n$\n");
    for (int f = 1; f <= 4; f++) {
        EXPECT_FORM_SHOWS(to_field(f) + K(KEY_ALT_E), "no estimate for this field") << f;
        run(to_field(f) + K(KEY_ALT_E) + T(" ") + ACCEPT_NO_SAVE);
        // The nine constants are compared byte for byte, so accepting untouched fields must not
        // alter even the last bit of a value such as 705.4.
        expect_same(selected, water());
    }
}

TEST_F(FormTest, AltEWithMeaninglessConstantsCannotEstimate)
{
    write_file("QUARN.HLP", "CAN'T_ESTIMATE\n no estimate for this field\n$\n");
    // a negative pressure raised to a power
    EXPECT_FORM_SHOWS(to_field(6) + val("-5") + K(KEY_TAB, 3) + K(KEY_ALT_E),
                      "no estimate for this field");
    // Three Tabs lead from Pc to Dc. The -5 gets past the checks made before an estimate, so the
    // estimate itself has to notice that its result is no number and leave Dc at .1.
    run(to_field(6) + val("-5") + K(KEY_TAB, 3) + K(KEY_ALT_E) + T(" ") + CANCEL);
    EXPECT_EQ(form_field("critical dyn"), "      .1");
}

// ---- basic checks (Alt+E and F10) ---------------------------------------------------

struct Check {
    // Counted as in to_field(): the name is 1, so the constants are 2 to 10.
    int field;
    const char *label;
    const char *typed;       // in English units
    const char *message;
    double corrected;        // English units
};

// The corrected value lies inside the range and need not be the nearest number to the one typed:
// -460 becomes -452 and 10000 becomes 9998 for the boiling point.
const Check basic_checks[] = {
    {2, "molecular", "0.5", "molecular weight too small", 1},
    {2, "molecular", "10000", "molecular weight too large", 9999},
    {4, "boiling", "-460", "boiling point too low", -452},
    {4, "boiling", "10000", "boiling point too high", 9998},
};

TEST_F(FormTest, BasicChecksBeforeAnEstimateOrTheFullChecks)
{
    for (const Check &c : basic_checks) {
        for (int key : {(int)KEY_ALT_E, (int)KEY_F10}) {
            Seq edit = to_field(c.field) + val(c.typed) + K(key);
            EXPECT_FORM_SHOWS(edit, c.message) << c.message;
            run(edit + T(" ") + CANCEL);
            EXPECT_NEAR(form_value(c.label), c.corrected, 1e-3) << c.message;
            // the corrected field is current: typing goes into it
            run(edit + T(" ") + val("77") + CANCEL);
            EXPECT_EQ(form_field(c.label), "      77") << c.message;
            selected = water();
        }
    }
}

TEST_F(FormTest, BasicChecksComeBeforeTheEstimate)
{
    // Wm too small on Alt+E over the Cp field: corrected, and no estimate made
    run(to_field(2) + val("0.5") + K(KEY_TAB, 6) + K(KEY_ALT_E) + T(" ") + CANCEL);
    EXPECT_EQ(form_field("zero"), "    .445");
    EXPECT_EQ(form_field("molecular"), "       1");
}

// ---- the twelve F10 checks ----------------------------------------------------------

// Tz 300 F so that every correction passes a second F10.
Substance check_base()
{
    Substance s = water();
    // With water's own 32 F the case that lowers Tc to 1548.6 F would fail again: a third of that
    // Tc is 669.4 absolute, or 209.8 F, and Tz must not be below it. 300 F is above that and still
    // below the lowest corrected Tc, 436.3 F.
    s.Tz = 300;
    return s;
}

// Ratios are taken on absolute temperatures: with Tb at 671.67, Tc must reach 895.56, which is
// 435.89 F, so 400 fails and becomes 436.34. An atmosphere is 14.696 psia, so the pressure limits
// are 73.48 and 7348, and the corrections are 5.1 and 499 atmospheres. Cp goes to 2.6R or to 30R
// itself, where 30R is 59.616 / Wm. Dc and Kc get the values Alt+E would give.
const Check full_checks[] = {
    {5, "critical temp", "400", "critical temperature too low (3Tc<4Tb)", 436.33778},
    {5, "critical temp", "2000", "critical temperature too high (Tc>3Tb)", 1548.6233},
    {6, "critical pres", "73.4", "critical pressure too low (Pc<5atm)", 74.9496},
    {6, "critical pres", "7349", "critical pressure too high (Pc>500atm)", 7333.304},
    {3, "reference", "-100", "reference temperature too low (Tz<Tc/3)", -70.53662},
    {3, "reference", "800", "reference temperature too high (Tz>Tc)", 705.4},
    {7, "critical comp", "0.1", "critical compressibility too low (Zc<.2)", 0.2001},
    {7, "critical comp", "0.34", "critical compressibility too high (Zc>1/3)", 0.333},
    {8, "zero", "0.2", "specific heat too low (Cp<2.5R)", 0.28672142},
    {8, "zero", "4", "specific heat too high (Cp>30R)", 3.3083241},
    {9, "critical dyn", "0", "critical dynamic viscosity is zero (Dc=0)", 0.0951228},
    {10, "critical ther", "0", "critical thermal conductivity is zero (Kc=0)", 0.0494626},
};

float *field_of(Substance &s, int field)
{
    float *v[] = {&s.Wm, &s.Tz, &s.Tb, &s.Tc, &s.Pc, &s.Zc, &s.Cp, &s.Dc, &s.Kc};
    // The name has no float, so field must be 2 to 10. The pointer leads into s and is good only
    // as long as s is.
    return v[field - 2];
}

TEST_F(FormTest, FullChecksCorrectAndSendTheUserToTheField)
{
    for (const Check &c : full_checks) {
        selected = check_base();
        Seq edit = to_field(c.field) + val(c.typed) + K(KEY_F10);
        EXPECT_FORM_SHOWS(edit, c.message) << c.message;
        // corrected; a second F10 then passes
        run(edit + T(" ") + ACCEPT_NO_SAVE);
        EXPECT_NEAR(*field_of(selected, c.field), c.corrected, std::fabs(c.corrected) * 1e-5)
            << c.message;
        // the field is current: what is typed next goes into it
        Substance b = check_base();
        float base = *field_of(b, c.field);
        selected = check_base();
        char again[32];
        snprintf(again, sizeof again, "%g", base);
        // Retyping the good value proves where the cursor is: in any other field it would leave
        // the corrected value here, and the comparison below would fail.
        run(edit + T(" ") + val(again) + ACCEPT_NO_SAVE);
        EXPECT_FLOAT_EQ(*field_of(selected, c.field), base) << c.message;
    }
}

TEST_F(FormTest, FullChecksBoundsThemselvesPass)
{
    // The limits belong to the allowed range, so each of these must be stored as typed, with no
    // notice in between. For Dc and Kc only zero is refused.
    struct {
        int field;
        const char *typed;
        float stored;
    } cases[] = {
        {6, "73.48", 73.48f},   // 5 atmospheres exactly
        {6, "7348", 7348.0f},
        {7, "0.2", 0.2f},
        {9, "-0.05", -0.05f},   // a negative Dc or Kc is a value at 77 F
        {10, "-0.01", -0.01f},
    };
    for (const auto &c : cases) {
        selected = check_base();
        run(to_field(c.field) + val(c.typed) + ACCEPT_NO_SAVE);
        EXPECT_FLOAT_EQ(*field_of(selected, c.field), c.stored) << c.typed;
    }
}

TEST_F(FormTest, FirstFailingCheckWins)
{
    selected = check_base();
    // Pc and Zc both out of bounds: the pressure comes first
    Seq both = to_field(6) + val("10") + K(KEY_TAB) + val("0.1") + K(KEY_F10);
    EXPECT_FORM_SHOWS(both, "critical pressure too low (Pc<5atm)");
    EXPECT_FORM_SHOWS(both + T(" ") + K(KEY_F10), "critical compressibility too low (Zc<.2)");
    run(both + T(" ") + K(KEY_F10) + T(" ") + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Pc, 74.9496f);
    EXPECT_FLOAT_EQ(selected.Zc, 0.2001f);
}

TEST_F(FormTest, DcZeroIsEstimatedThenKcIsTested)
{
    selected = check_base();
    selected.Dc = 0;
    selected.Kc = 0;
    EXPECT_FORM_SHOWS(K(KEY_F10), "critical dynamic viscosity is zero (Dc=0)");
    EXPECT_FORM_SHOWS(K(KEY_F10) + T(" ") + K(KEY_F10),
                      "critical thermal conductivity is zero (Kc=0)");
    // Both estimates come out as in the table above, so the Dc just filled in does not disturb the
    // one for Kc.
    run(K(KEY_F10) + T(" ") + K(KEY_F10) + T(" ") + ACCEPT_NO_SAVE);
    EXPECT_NEAR(selected.Dc, 0.0951228, 1e-6);
    EXPECT_NEAR(selected.Kc, 0.0494626, 1e-6);
}

TEST_F(FormTest, ChecksWorkInEnglishUnitsWhileSIIsShown)
{
    units.si = true;
    unitset();
    selected = check_base();
    // 5 bars is below 5 atmospheres: raised to 74.9496 psia, shown in bars
    run(to_field(6) + val("5") + K(KEY_F10) + T(" ") + CANCEL);
    EXPECT_NEAR(form_value("critical pres"), 74.9496 * 0.06894745, 1e-4);
    selected = check_base();
    run(to_field(6) + val("5.1") + ACCEPT_NO_SAVE);   // 73.97 psia passes
    EXPECT_NEAR(selected.Pc, 5.1 / 0.06894745, 1e-3);
}

TEST_F(FormTest, HugeValueInSIUnitsStaysFinite)
{
    // The largest values in poise are beyond the float range in lbm/hr-ft.
    units.si = true;
    unitset();
    struct Case {
        const char *typed;
        // 1E38 / 0.004133769 is about 2.4E40, past the float limit of 3.4E38. The stored value
        // stops at the largest float of the same sign instead of becoming infinite.
        float stored;
    } cases[] = {{"1E38", FLT_MAX}, {"-1E38", -FLT_MAX}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        selected = water();
        run(to_field(9) + val(c.typed) + ACCEPT_NO_SAVE);
        EXPECT_EQ(selected.Dc, c.stored);
    }
}

TEST_F(FormTest, CorrectionOntoTheUpperBoundPassesTheNextCheck)
{
    // 59.616 / Wm rounds up to a float about every other time; the corrected value must
    // not fail the same check again.
    for (bool si : {false, true}) {
        units.si = si;
        unitset();
        for (float wm : {9999.0f, 18.02f, 44.1f, 3.7f, 120.9f, 7.3f}) {
            SCOPED_TRACE(std::string(si ? "SI, " : "English, ") + "Wm " + std::to_string(wm));
            selected = water();
            selected.Wm = wm;
            // Half as much again as the upper limit, so the first F10 corrects Cp to the limit. If
            // rounding left it above, the second F10 would show the notice again and the save
            // question would not appear.
            selected.Cp = 59.616f / wm * 1.5f;
            EXPECT_FORM_SHOWS(K(KEY_F10) + T(" ") + K(KEY_F10), "save WATER in database?(Y/N)");
        }
    }
    // Tz set to Tc, also where Tc has more digits than the field shows (705.433 > Tc)
    for (bool si : {false, true}) {
        units.si = si;
        unitset();
        // 705.43251 is shown as 705.433, so a Tz read back from the screen would exceed Tc and
        // fail again; 705.43249 rounds down instead. The last Tc needs a colder Tb, because with
        // 212 F it would be below the 435.89 F that Tc must reach.
        struct {
            float tc, tb;
        } cases[] = {{705.4f, 212}, {705.43251f, 212}, {705.43249f, 212}, {123.45678f, -100}};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(si ? "SI, " : "English, ") + "Tc " + std::to_string(c.tc));
            selected = water();
            selected.Tc = c.tc;
            selected.Tb = c.tb;
            selected.Tz = 800;
            EXPECT_FORM_SHOWS(K(KEY_F10) + T(" ") + K(KEY_F10), "save WATER in database?(Y/N)");
        }
    }
}

TEST_F(FormTest, ConstantsThatAreNotNumbersAreCorrected)
{
    // A record read from a hand-edited QUARN.DAT can hold nan or inf; the form shows stars
    // for it and F10 must not let it through.
    Seq keys;
    // One bad constant can take several corrections, each needing an F10 and a key for the notice.
    // Should six rounds not be enough, the closing N would go to the form and the keys would run
    // out.
    for (int i = 0; i < 6; i++)
        keys = keys + K(KEY_F10) + T(" ");   // once accepted, the save question ignores them
    for (int f = 0; f < 9; f++) {
        for (float bad : {NAN, INFINITY, -INFINITY}) {
            SCOPED_TRACE("field " + std::to_string(f + 2) + " holding " + std::to_string(bad));
            selected = water();
            (&selected.Wm)[f] = bad;
            run(keys + T("N"));
            // All nine are tested, not just the bad one, since corrections and estimates are
            // worked out from other constants and could spread it.
            for (int g = 0; g < 9; g++)
                EXPECT_TRUE(std::isfinite((&selected.Wm)[g])) << "field " << g + 2;
        }
    }
}

// ---- help --------------------------------------------------------------------------

TEST_F(FormTest, HelpTopicPerField)
{
    // In field order, each the label of the field in capitals with underscores for spaces. The
    // loops below rely on this order to pair topic, letter and field.
    const char *topics[] = {"NAME_OF_SUBSTANCE", "MOLECULAR_WEIGHT", "REFERENCE_TEMPERATURE",
                            "BOILING_POINT_AT_1_ATM", "CRITICAL_TEMPERATURE",
                            "CRITICAL_PRESSURE", "CRITICAL_COMPRESSIBILITY",
                            "ZERO_PRESSURE_SPECIFIC_HEAT", "CRITICAL_DYNAMIC_VISCOSITY",
                            "CRITICAL_THERMAL_CONDUCTIVITY"};
    std::string hlp;
    for (int i = 0; i < 10; i++)
        hlp += std::string(topics[i]) + "\n help text " + (char)('A' + i) + "\n$\n";
    write_file("QUARN.HLP", hlp);
    // Field 1 must show A and field 10 J, so a topic shifted by one field is caught. On the name
    // field this also shows that ? asks for help and is not typed.
    for (int f = 1; f <= 10; f++)
        EXPECT_FORM_SHOWS(to_field(f) + T("?"), std::string("help text ") + (char)('A' + f - 1))
            << topics[f - 1];
    // the help changes nothing and editing goes on
    run(to_field(9) + T("?") + T(" ") + ACCEPT_NO_SAVE);
    expect_same(selected, water());
}

// ---- saving ------------------------------------------------------------------------

std::vector<std::string> dat_lines()
{
    // Element 0 is the heading, so substances start at 1. Text after the last newline is not
    // returned.
    std::vector<std::string> lines;
    std::string s = read_file("QUARN.DAT"), line;
    for (char c : s) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

TEST_F(FormTest, SaveQuestionNamesTheSubstance)
{
    EXPECT_FORM_SHOWS(name("benzene") + K(KEY_F10), "save BENZENE in database?(Y/N)");
}

TEST_F(FormTest, NewNameIsSavedInItsSortedPlace)
{
    run(name("benzene") + to_field(2) + val("78.11") + K(KEY_F10) + T("Y"));
    std::vector<std::string> lines = dat_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 13), "AMMONIA      ");
    // The file keeps one decimal of Wm, so 78.11 is written as 78.1. The other constants are those
    // of water, which the form started from.
    EXPECT_EQ(lines[2], "BENZENE       78.1   32  212  705 3206 0.229 0.445  0.10000  0.20000");
    EXPECT_EQ(lines[3].substr(0, 13), "WATER        ");
    EXPECT_STREQ(selected.name, "BENZENE");
}

TEST_F(FormTest, OverwriteYesReplacesTheEntry)
{
    EXPECT_FORM_SHOWS(to_field(2) + val("20") + K(KEY_F10) + T("Y"),
                      "WATER already in database... overwrite?(Y/N)");
    // After the first Y the file is read to look for the name. Without the three fillers that read
    // would swallow the second Y and the overwrite question would wait for ever more keys.
    run(to_field(2) + val("20") + K(KEY_F10) + T("Y") + swallowed(DAT_LINES) + T("Y"));
    std::vector<std::string> lines = dat_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "WATER         20.0   32  212  705 3206 0.229 0.445  0.10000  0.20000");
}

TEST_F(FormTest, OverwriteNoReturnsToTheFormAndANewNameSavesUnderIt)
{
    std::string before = read_file("QUARN.DAT");
    // N: the form again, with the accepted values; the database is untouched so far
    run(to_field(2) + val("20") + K(KEY_F10) + T("Y") + swallowed(DAT_LINES) + T("N") + CANCEL);
    EXPECT_EQ(read_file("QUARN.DAT"), before);
    EXPECT_EQ(form_field("molecular"), "      20");
    EXPECT_FLOAT_EQ(selected.Wm, 20.0f);   // accepted into the selected record already
    selected = water();
    // The new name can be typed straight after the N because the form comes back with the name
    // field current. No fillers follow the last Y, as no further key is needed.
    run(to_field(2) + val("20") + K(KEY_F10) + T("Y") + swallowed(DAT_LINES) + T("N") +
        name("water2") + K(KEY_F10) + T("Y"));
    std::vector<std::string> lines = dat_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2], "WATER         18.0   32  212  705 3206 0.229 0.445  0.10000  0.20000");
    EXPECT_EQ(lines[3], "WATER2        20.0   32  212  705 3206 0.229 0.445  0.10000  0.20000");
    EXPECT_STREQ(selected.name, "WATER2");
}

TEST_F(FormTest, NoToSaveKeepsTheDatabase)
{
    std::string before = read_file("QUARN.DAT");
    run(to_field(2) + val("20") + K(KEY_F10) + K(KEY_ESC));   // Esc answers no
    EXPECT_EQ(read_file("QUARN.DAT"), before);
    EXPECT_FLOAT_EQ(selected.Wm, 20.0f);
}

TEST_F(FormTest, DuplicatesInTheFileAreNamedAndDropped)
{
    // The name differs only in case and still counts as a duplicate. The first entry is the one
    // kept, so Wm stays 18.0 and the 99.0 goes.
    write_file("QUARN.DAT", std::string(form_dat()) +
                                "water         99.0   32  212  705 3206 0.229 0.445  0.1 0.2\n");
    EXPECT_FORM_SHOWS(name("BENZENE") + K(KEY_F10) + T("Y"),
                      "duplicate WATER will be removed from database");
    run(name("BENZENE") + K(KEY_F10) + T("Y") + swallowed(DAT_LINES + 1) + T(" "));
    std::vector<std::string> lines = dat_lines();
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[3].substr(0, 18), "WATER         18.0");
}

// ---- the model follows the accepted record ----------------------------------------

TEST_F(FormTest, AcceptedRecordInitialisesTheModel)
{
    model_ready = 50;
    model.tc_abs = 1.0f;   // a model of some other substance
    run(to_field(5) + val("700") + ACCEPT_NO_SAVE);
    EXPECT_NE(model_ready, 0);
    // 1159.67. The N to saving makes no difference: the model follows the record that was
    // accepted, not the one in the file.
    EXPECT_FLOAT_EQ(model.tc_abs, 700.0f + 459.67f);
}

TEST_F(FormTest, AcceptedRecordTheModelRefusesLeavesNoModel)
{
    model_ready = 50;
    // Wm 5000 passes the form's checks (Cp set to fit) but not the model's validation
    run(to_field(2) + val("5000") + K(KEY_TAB, 6) + val("0.002") + ACCEPT_NO_SAVE);
    EXPECT_FLOAT_EQ(selected.Wm, 5000.0f);
    // Zero, not the earlier 50, or calculations could go on with the model of the previous
    // substance.
    EXPECT_EQ(model_ready, 0);
}

TEST_F(FormTest, AcceptedThenCancelledStillInitialisesTheModel)
{
    // accepted, N to overwrite, then cancelled: the selected record is the accepted one
    model_ready = 50;
    model.tc_abs = 1.0f;
    // The last way out here is a cancel, yet selected already holds Tc 700. Skipping the model on
    // every cancel would leave the two describing different substances.
    run(to_field(5) + val("700") + K(KEY_F10) + T("Y") + swallowed(DAT_LINES) + T("N") + CANCEL);
    EXPECT_FLOAT_EQ(selected.Tc, 700.0f);
    EXPECT_FLOAT_EQ(model.tc_abs, 700.0f + 459.67f);
}

} // namespace
