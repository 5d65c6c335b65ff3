// The teletype: what a batch job, a pipe or a log receives on standard output.
#include "shell/shell.h"
#include "platform/platform.h"
#include "ui/crt.h"
#include "ui/msg.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

// Checks what reaches standard output and standard error when the screen calls run as a teletype,
// with no terminal or keyboard. SetUp sets batch_mode before it switches to the teletype, and only
// then starts the capture. A test makes its calls and fetches the text with out(), which ends the
// capture and so can be used once per test. TearDown closes a capture that is still open, then
// puts back batch_mode and the headless screen.
class CrtTeletype : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_batch = batch_mode;
        batch_mode = true;   // as a batch job: never reach for the terminal
        crt_test_teletype();
        testing::internal::CaptureStdout();
        capturing = true;
    }
    void TearDown() override
    {
        if (capturing)
            testing::internal::GetCapturedStdout();
        batch_mode = saved_batch;
        crt_headless();
    }
    std::string out()
    {
        // Cleared so that TearDown does not try to end a capture that is already over.
        capturing = false;
        return testing::internal::GetCapturedStdout();
    }
    bool saved_batch = true;
    bool capturing = false;
};

TEST_F(CrtTeletype, TextGoesToStdoutAndIntoTheCells)
{
    crtputs("QUARN/V4.00: fast estimation of properties\n");
    crtputs("second\n");
    EXPECT_EQ(out(), "QUARN/V4.00: fast estimation of properties\nsecond\n");
    char buf[81];
    crt_row_text(1, buf);
    EXPECT_EQ(std::string(buf, 6), "second");
}

// A message stays one line for grep, however long; the cells still wrap like the screen.
TEST_F(CrtTeletype, LinesAreNeverBrokenAt80)
{
    // 85 characters leave as one line, while in the cells the last 85 - 80 = 5 wrap to row 1.
    std::string s(85, 'x');
    crtputs(s.c_str());
    crtputs("\n");
    EXPECT_EQ(out(), s + "\n");
    char buf[81];
    crt_row_text(1, buf);
    EXPECT_EQ(std::string(buf, 5), "xxxxx");
}

TEST_F(CrtTeletype, ErrorTextGoesToStderrAfterWhatStdoutHeld)
{
    testing::internal::CaptureStderr();
    crtputs("report");
    // On standard output the return ends the partial line with a newline. In the cells it only
    // goes back to column 0, so the error text overwrites "report" on row 0.
    crtputs("\r");
    crterror("error: failed\n");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out(), "report\n");
    EXPECT_EQ(err, "error: failed\n");
    char buf[81];
    crt_row_text(0, buf);
    EXPECT_EQ(std::string(buf, 13), "error: failed");
}

TEST_F(CrtTeletype, CarriageReturnStartsAFreshLineOnlyMidLine)
{
    crtputs("\rat column 0\n");
    crtputs("partial");
    crtputs("\rmessage\n");
    EXPECT_EQ(out(), "at column 0\npartial\nmessage\n");
}

TEST_F(CrtTeletype, CodePage437BecomesUtf8)
{
    // 0x10, 0x18 and 0x19 are control codes in ASCII but must come out as the arrows they show on
    // the screen.
    crtputs("\xC4\xCD\xB3\xDA\x10\x18\x19\xF7\xF8\xE6\x82");
    EXPECT_EQ(out(), "─═│┌►↑↓≈°µé");
}

TEST_F(CrtTeletype, ClearWritesNoEscapesOnlyEndsAPartialLine)
{
    crtclear();
    crtputs("abc");
    crtclear();
    // The cursor is at the start of a line by now, so this second clear adds no blank line.
    crtclear();
    crtputs("def\n");
    EXPECT_EQ(out(), "abc\ndef\n");
}

TEST_F(CrtTeletype, NoKeyboard)
{
    EXPECT_FALSE(ifkey());
    EXPECT_EQ(pollkey(), 0);
    // With no keyboard getkey answers Esc at once, unlike the headless queue, where an empty queue
    // is fatal.
    EXPECT_EQ(getkey(), KEY_ESC);
    // Filled beforehand to show that crtgets empties the buffer even when it returns false.
    char buf[16] = "junk";
    EXPECT_FALSE(crtgets(buf, sizeof buf));
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(out(), "");
}

TEST_F(CrtTeletype, TapkeyIsOneLineAndDoesNotWait)
{
    crtputs("can't run program... error code=2 (file not found)\n");
    tapkey();
    crtputs("next\n");
    EXPECT_EQ(out(), "can't run program... error code=2 (file not found)\n"
                     "tap spacebar or click mouse to continue\nnext\n");
}

TEST_F(CrtTeletype, ProgressBarIsTwoLines)
{
    barini("building saturation table", 3);
    barinc();
    barinc();
    barinc();
    barend();
    std::string wait = "building saturation table... please wait";
    // The message sits over the line characters from position (80 - 40) / 2 = 20.
    std::string expect_title;
    {
        // 5 + 69 + 6 = 80 columns. The '-' is a one-byte placeholder, so replace can count in
        // columns; it becomes the three-byte line character only afterwards, and the message
        // itself contains no '-'.
        std::string bytes = "start" + std::string(69, '-') + "finish";
        bytes.replace(20, wait.size(), wait);
        for (char ch : bytes)
            expect_title += ch == '-' ? "─" : std::string(1, ch);
    }
    std::string marks;
    // The three barinc calls complete all 3 steps, so the bar is full at 69 marks, indented by 5
    // to start below the line after "start".
    for (int i = 0; i < 69; i++)
        marks += "►";
    EXPECT_EQ(out(), expect_title + "\n     " + marks + "done\n");
}

TEST_F(CrtTeletype, MessageBoxesAppearAsLines)
{
    crtputs("partial");
    msgsho(message_colours, "one moment");
    msgkey(message_colours, "available memory = 640 K-bytes");
    // Nobody can answer, so msgask must return 'N' by itself instead of waiting.
    EXPECT_EQ(msgask(message_colours, "overwrite?"), 'N');
    EXPECT_EQ(out(), "partial\none moment\navailable memory = 640 K-bytes\noverwrite?\n");
    EXPECT_EQ(crtdepth(), 0);
}

TEST(CodePage437, TableIsOneToOneExceptTheBlanks)
{
    std::set<unsigned> seen;
    for (int c = 1; c < 256; c++)
        seen.insert(plat_cp437_unicode((unsigned char)c));
    // Codes 1 to 255 give 255 different characters, so the blank at 0x20 and the one at 0xFF stay
    // distinct.
    EXPECT_EQ(seen.size(), 255u);
    for (int c = 32; c < 127; c++)
        EXPECT_EQ(plat_cp437_unicode((unsigned char)c), (unsigned)c);
    EXPECT_EQ(plat_cp437_unicode(0x10), 0x25BAu);
    EXPECT_EQ(plat_cp437_unicode(0xF7), 0x2248u);
    EXPECT_EQ(plat_cp437_unicode(0xDB), 0x2588u);
    EXPECT_STREQ(plat_cp437_utf8(0xC9), "╔");
    EXPECT_STREQ(plat_cp437_utf8(0xFF), "\xC2\xA0");
}

} // namespace
