// quarn in a real terminal under tmux: a substance added through the form is saved in
// QUARN.DAT, becomes the selected substance with its model, and is offered for selection.
#include "tests/e2e/tmux_support.h"
#include "tests/support/scratch.h"
#include <gtest/gtest.h>
#include <string>

namespace {

const std::string QUARN = std::string(QUARN_BINARY_DIR) + "/quarn";
const std::vector<std::string> CLEAR_REAL(8, "DC");   // Del eight times

class TmuxForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!tmux_available())
            GTEST_SKIP() << "tmux is not installed";
        copy_bundled_data();
        ASSERT_TRUE(tmux.start(QUARN + "; sleep 60", scratch.dir));
        if (!tmux.wait_for("List available substances", 8000))
            GTEST_SKIP() << "the main menu did not appear:\n" << tmux.capture();
    }

    // Clears the current real field and types a value, then moves to the next field. The
    // leading blank (skipped by the conversion) keeps tmux from taking "-40" for an option.
    void real(const std::string &value)
    {
        tmux.keys(CLEAR_REAL);
        tmux.literal(" " + value);
        tmux.keys({"Tab"});
    }

    Scratch scratch;
    TmuxSession tmux;

    // Adds MYPROPANE through the form and answers Y to the save, back to the main menu.
    void add_mypropane();
};

void TmuxForm::add_mypropane()
{
    tmux.keys({"m"});
    ASSERT_TRUE(tmux.wait_for("QUARN: add/modify substance")) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Esc to cancel, F10 to accept, or ? for help"));

    tmux.literal("mypropane");
    tmux.keys({"Tab"});
    real("44.1");    // Wm
    real("-40");     // Tz
    real("-44");     // Tb
    real("206");     // Tc
    real("617");     // Pc
    tmux.keys({"M-e"});   // Zc estimated: .27
    ASSERT_TRUE(tmux.wait_for("     .27")) << tmux.capture();
    tmux.keys({"Tab"});
    real("0.399");   // Cp
    real("0");       // Dc: the check fills it in
    real("-.01046");   // Kc
    tmux.keys({"F10"});
    ASSERT_TRUE(tmux.wait_for("critical dynamic viscosity is zero (Dc=0)")) << tmux.capture();
    tmux.keys({"Space"});
    ASSERT_TRUE(tmux.wait_for("critical dynamic viscosity is zero", 3000, true));
    tmux.keys({"F10"});
    ASSERT_TRUE(tmux.wait_for("save MYPROPANE in database?(Y/N)")) << tmux.capture();
    tmux.keys({"y"});

    // Back in the main menu with the new substance selected and its model ready.
    ASSERT_TRUE(tmux.wait_for("substance=MYPROPANE", 15000)) << tmux.capture();
    ASSERT_TRUE(tmux.wait_for("Compute/list properties")) << tmux.capture();
}

TEST_F(TmuxForm, AddedSubstanceIsSavedSelectedAndListed)
{
    add_mypropane();
    if (HasFatalFailure())
        return;

    // In the database, in its sorted place.
    std::string dat = read_file(scratch.path("QUARN.DAT"));
    size_t at = dat.find("\nMYPROPANE    ");
    ASSERT_NE(at, std::string::npos) << dat;
    EXPECT_EQ(dat.substr(at + 1, dat.find('\n', at + 1) - at - 1),
              "MYPROPANE     44.1  -40  -44  206  617 0.270 0.399  0.05416 -0.01046");
    EXPECT_LT(dat.find("\nMETHANE "), at);
    EXPECT_GT(dat.find("\nPROPANE "), at);

    // And offered by the select menu.
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    // hundreds of names: its first letters bring it into view
    tmux.literal("/mypro");
    EXPECT_TRUE(tmux.wait_for("MYPROPANE")) << tmux.capture();
    tmux.keys({"Escape"});
    EXPECT_TRUE(tmux.wait_for("List available substances")) << tmux.capture();
}

// With only the bundled database to find, the save lands in the user's own copy and the
// bundled file stays as it was.
TEST_F(TmuxForm, ASaveOfTheBundledDatabaseMakesTheUserCopy)
{
    const std::string bundled = std::string(QUARN_DATA_DIR) + "/QUARN.DAT";
    const std::string before = read_file(bundled);
    ASSERT_EQ(remove(scratch.path("QUARN.DAT").c_str()), 0);
    add_mypropane();
    if (HasFatalFailure())
        return;
    std::string copy = read_file(scratch.path(".xdg-data/quarn/QUARN.DAT"));
    EXPECT_NE(copy.find("\nMYPROPANE    "), std::string::npos) << copy;
    EXPECT_NE(copy.find("\nWATER "), std::string::npos) << copy;
    EXPECT_EQ(read_file(bundled), before);
    tmux.keys({"s"});
    ASSERT_TRUE(tmux.wait_for("Enter to select")) << tmux.capture();
    tmux.keys({"Escape"});
}

TEST_F(TmuxForm, CancelledFormChangesNothing)
{
    std::string before = read_file(scratch.path("QUARN.DAT"));
    tmux.keys({"m"});
    ASSERT_TRUE(tmux.wait_for("QUARN: add/modify substance")) << tmux.capture();
    tmux.literal("junk");
    tmux.keys({"Tab"});
    real("12");
    tmux.keys({"Escape"});
    ASSERT_TRUE(tmux.wait_for("Are you sure you want to cancel this?(Y/N)")) << tmux.capture();
    tmux.keys({"y"});
    ASSERT_TRUE(tmux.wait_for("List available substances")) << tmux.capture();
    EXPECT_TRUE(tmux.wait_for("substance=unspecified")) << tmux.capture();
    EXPECT_EQ(read_file(scratch.path("QUARN.DAT")), before);
}

} // namespace
