/*
 * Follows report text on its way to the printer or spool file through the global channel. Text
 * written while channel.printing is on goes to the stream and sets eject_pending; prneject, or
 * switching the printer off, then sends one form feed and clears the flag. On that path rest
 * printfile, which copies a file, and offercopy, which asks where a copy should go or, in batch
 * mode, goes straight to the spool. The tests read the stream back through SpoolCapture and the
 * screen through report_screen, and run fatal endings in a child process.
 */
#include "tests/reports/report_support.h"
#include "tests/support/scratch.h"
#include "ui/view.h"
#include <cstdlib>

namespace {

class Output : public ::testing::Test {
protected:
    Scratch scratch;
    Substance saved_sel;
    bool saved_batch;
    void SetUp() override
    {
        crt_headless();
        saved_sel = selected;
        saved_batch = batch_mode;
        // Batch mode is the default here, so offercopy asks nothing; tests that need a user at the
        // keyboard switch it off and queue the keys.
        batch_mode = true;
        strcpy(selected.name, "WATER");
    }
    void TearDown() override
    {
        selected = saved_sel;
        batch_mode = saved_batch;
    }
};

TEST_F(Output, FormFeedsOnlyWhereEjectSendsThem)
{
    SpoolCapture cap;
    prneject();                       // nothing printed yet: no form feed
    EXPECT_EQ(cap.text(), "");
    echotext("one\n");
    prnwrite("two");                  // no newline added
    EXPECT_TRUE(channel.eject_pending);
    prneject();
    // The second call finds no pending page and adds nothing, so the text ends with a single form
    // feed.
    prneject();
    EXPECT_EQ(cap.text(), "one\ntwo\f");
    EXPECT_FALSE(channel.eject_pending);
}

TEST_F(Output, NothingReachesTheStreamWithPrintingOff)
{
    // With false the capture starts with printing off: text still reaches the screen, but not the
    // stream.
    SpoolCapture cap(false);
    echotext("screen only\n");
    prnwrite("x");
    EXPECT_FALSE(channel.eject_pending);
    EXPECT_EQ(cap.text(), "");
    EXPECT_NE(report_screen().find("screen only"), std::string::npos);
}

TEST_F(Output, EjectWithPrintingOffKeepsThePendingPage)
{
    SpoolCapture cap;
    prnwrite("page");
    // Clears the flag directly instead of calling printer_switch, which would eject the page at
    // once.
    channel.printing = false;
    prneject();
    EXPECT_TRUE(channel.eject_pending);
    printer_switch();                 // on again: sends nothing
    EXPECT_TRUE(channel.printing);
    EXPECT_EQ(cap.text(), "page");
    printer_switch();                 // off: the page is ejected now
    EXPECT_EQ(cap.text(), "page\f");
}

TEST_F(Output, PrinterSwitchSendsExactlyOneFormFeedAfterPrinting)
{
    SpoolCapture cap(false);
    EXPECT_STREQ(printer_item(), "Printer->ON (to begin printing)");
    printer_switch();
    EXPECT_STREQ(printer_item(), "Printer->OFF (to quit printing)");
    echotext("line\n");
    printer_switch();
    EXPECT_FALSE(channel.printing);
    // Switches on and off again with no text between, which must not send a blank page.
    printer_switch();
    printer_switch();                 // off again with nothing printed: no form feed
    EXPECT_EQ(cap.text(), "line\n\f");
}

TEST_F(Output, FileHeadEndsWithoutANewline)
{
    FILE *f = tmpfile();
    filehead(f);
    // The bar marks where filehead stopped. It shows that no newline follows and that WATER is
    // padded with seven blanks to twelve columns.
    fputs("|", f);
    rewind(f);
    char buf[256] = "";
    size_t n = fread(buf, 1, sizeof buf - 1, f);
    fclose(f);
    EXPECT_EQ(std::string(buf, n),
              std::string(BANNER1) + "\n" + BANNER2 + "\n\nsubstance: WATER       |");
}

TEST_F(Output, PrintFileCopiesLineByLineAndEjects)
{
    // Covers three line forms at once: the form feed inside the text passes through, CR LF becomes
    // LF, and the last line gets the newline it lacks before the closing form feed. The lower-case
    // name passed below still finds the file.
    write_file("QUARN.OUT", "first\n\fsecond\r\nlast");
    SpoolCapture cap;
    printfile("quarn.out");
    EXPECT_EQ(cap.text(), "first\n\fsecond\nlast\n\f");
    std::string s = report_screen();
    EXPECT_NE(s.find("printing file: quarn.out"), std::string::npos);
    EXPECT_NE(s.find("tap spacebar or click both mouse keys to abort"), std::string::npos);
}

TEST_F(Output, KeyDuringPrintFileStopsBeforeTheNextLine)
{
    write_file("QUARN.OUT", "a\nb\nc\n");
    SpoolCapture cap;
    // The key is waiting before the copy starts and is noticed before the first line, so not even
    // that line goes out.
    crt_queue_keys(" ");
    printfile("QUARN.OUT");
    EXPECT_EQ(cap.text(), "");        // nothing printed, so no form feed
    EXPECT_NE(report_screen().find("printing interrupted by user"), std::string::npos);

    cap.clear();
    // Text already on the page leaves an eject pending, so the interrupted copy still ends that
    // page with a form feed.
    prnwrite("before");
    crt_queue_keys(" ");
    printfile("QUARN.OUT");
    EXPECT_EQ(cap.text(), "before\f"); // the page still ends
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Output, BatchCopyGoesToTheSpoolOrWarns)
{
    write_file("QUARN.OUT", "report\n");
    {
        // The inner block ends this capture before the next one, with printing off, takes over the
        // channel.
        SpoolCapture cap;
        offercopy("QUARN.OUT");
        EXPECT_EQ(cap.text(), "report\n\f");
    }
    crt_headless();
    SpoolCapture off(false);
    offercopy("QUARN.OUT");
    EXPECT_EQ(off.text(), "");
    EXPECT_NE(report_screen().find("WARNING: batch command but no spool (try spool=prn)"),
              std::string::npos);
}

// The keys run in this order: x is no answer and is passed over, p prints, P prints again, and Esc
// counts as None. Each print polls once for its single line, and the queued mouse movement
// satisfies that poll without stopping the copy. Printing was off before and is off again
// afterwards.
TEST_F(Output, InteractiveCopyPrintsAndLeavesPrintingAsItWas)
{
    batch_mode = false;
    write_file("QUARN.OUT", "report\n");
    SpoolCapture cap(false);
    // A mouse movement is an event that is no key: it lets each poll of the copy pass.
    crt_queue_keys("xp");
    crt_queue_motion(1, 0);
    crt_queue_keys("P");
    crt_queue_motion(1, 0);
    crt_queue_key(KEY_ESC);
    offercopy("QUARN.OUT");
    EXPECT_FALSE(channel.printing);
    EXPECT_EQ(cap.text(), "report\n\freport\n\f");
    std::string s = report_screen();
    EXPECT_NE(s.find("send copy to CRT, Printer, or None?(C/P/N)Printer"), std::string::npos);
    EXPECT_NE(s.find("send copy to CRT, Printer, or None?(C/P/N)None"), std::string::npos);
    EXPECT_EQ(crt_queue_size(), 0);
}

// The viewer drops keys typed while it reads, so the next keys are typed when it waits.
int views;
void count_view()
{
    views++;
    // Esc closes the viewer and the next key answers the question that follows: c after the first
    // view, n after the second, so the file is shown twice.
    crt_queue_key(KEY_ESC);
    crt_queue_keys(views == 1 ? "c" : "n");
}

TEST_F(Output, EnterAndCShowTheFileThenAskAgainOnAClearedScreen)
{
    batch_mode = false;
    write_file("QUARN.OUT", "report line\n");
    SpoolCapture cap(false);
    views = 0;
    // The hook is a global, so the old one is put back before the checks.
    void (*old_hook)() = view_wait_hook;
    view_wait_hook = count_view;
    crt_queue_key(KEY_ENTER);
    offercopy("QUARN.OUT");
    view_wait_hook = old_hook;
    EXPECT_EQ(views, 2);
    EXPECT_EQ(cap.text(), "");
    std::vector<std::string> rows = report_lines(report_screen());
    // The question stands on the first row because the screen was cleared after the view, and it
    // shows the last answer.
    EXPECT_EQ(rows[0], "send copy to CRT, Printer, or None?(C/P/N)None");
}

TEST_F(Output, SpoolFileReplacesThePrinter)
{
    OutputChannel saved = channel;
    // Detaches the channel from its present stream, so that opening and closing the spool cannot
    // touch the stream held in saved.
    channel.stream = nullptr;
    channel_open_spool("COPY.TXT");
    // Opening a spool file turns printing on by itself, whereas channel_open_printer leaves it off
    // until printer_switch is called.
    EXPECT_TRUE(channel.printing);
    EXPECT_STREQ(channel.device_name, "COPY.TXT");
    echotext("to the spool\n");
    prneject();
    channel_close();
    EXPECT_EQ(channel.stream, nullptr);
    EXPECT_EQ(read_file("COPY.TXT"), "to the spool\n\f");
    channel = saved;
}

TEST_F(Output, PrinterChannelAtStartUp)
{
    OutputChannel saved = channel;
    // QUARN_PRINTER names the file that receives the printer's output, while the channel still
    // calls itself PRN.
    setenv("QUARN_PRINTER", scratch.path("printed.txt").c_str(), 1);
    channel.stream = nullptr;
    channel_open_printer();
    EXPECT_STREQ(channel.device_name, "PRN");
    EXPECT_FALSE(channel.printing);
    printer_switch();
    echotext("printed\n");
    printer_switch();
    channel_close();
    unsetenv("QUARN_PRINTER");
    EXPECT_EQ(read_file("printed.txt"), "printed\n\f");
    channel = saved;
}

// A device that takes nothing: a batch job stops on it, a user is told and printing goes off.
TEST_F(Output, AWriteTheSpoolCannotTakeIsReported)
{
    auto full_spool = [] {
        channel_close();
        channel.stream = fopen("/dev/full", "w");
        // Without buffering the failure shows at the write itself. With a buffer this short line
        // would be accepted and fail only at a later flush.
        setvbuf(channel.stream, nullptr, _IONBF, 0);
        snprintf(channel.device_name, sizeof channel.device_name, "X.TXT");
        channel.printing = true;
    };
    EXPECT_EXIT(
        {
            report_death_output();
            full_spool();
            echotext("a report line\n");
        },
        ::testing::ExitedWithCode(1), "can't write X.TXT: No space left on device");
    batch_mode = false;
    full_spool();
    crt_queue_key(' ');
    echotext("a report line\n");
    EXPECT_EQ(crt_queue_size(), 0);   // the notice waited for its key
    EXPECT_FALSE(channel.printing);
    channel_close();
}

TEST_F(Output, FatalConditions)
{
    // The file exists, so the first ending below can come only from printing being off.
    write_file("QUARN.OUT", "x\n");
    EXPECT_EXIT(
        {
            report_death_output();
            channel.printing = false;
            printfile("QUARN.OUT");
        },
        ::testing::ExitedWithCode(1), "printfile called with PRN=false");
    EXPECT_EXIT(
        {
            report_death_output();
            channel.printing = true;
            printfile("NOSUCH.OUT");
        },
        ::testing::ExitedWithCode(1), "can't open output file");
    EXPECT_EXIT(
        {
            report_death_output();
            offercopy("NOSUCH.OUT");
        },
        ::testing::ExitedWithCode(1), "can't find output file");
    EXPECT_EXIT(
        {
            report_death_output();
            channel_open_spool("nodir/X.TXT");
        },
        ::testing::ExitedWithCode(1), "can't attach spool file");
}

} // namespace
