// The plots menu, the device menu, the command tails and BREAK.
#include "tests/plots/plot_fixture.h"
#include "ui/help.h"
#include <csignal>
#include <unistd.h>

static std::string g_shown;   // the screen when a help topic was drawn

// Appends rather than assigns, so every topic shown within one test stays searchable. The newline
// after each row keeps a search from matching across two rows.
static void capture_screen()
{
    for (int r = 0; r < CRT_ROWS; r++) {
        char row[81];
        crt_row_text(r, row);
        g_shown += row;
        g_shown += '\n';
    }
}

struct PlotLaunch : PlotFixture {
    void SetUp() override
    {
        // The base sets up the scratch directory, so it has to run before QUARN.HLP is written. It
        // also turns batch_mode on, which the tests of the menus turn off again.
        PlotFixture::SetUp();
        // Each topic is a title line, its text and a closing $. The texts are short and distinct,
        // so finding one in g_shown tells which topic was opened.
        write_file("QUARN.HLP", "PLOTS_MENU\n plots menu help text\n$\n"
                                "BREAK detected at keyboard\n break help text\n$\n");
        g_shown.clear();
        help_wait_hook = capture_screen;
    }
    void TearDown() override
    {
        // The hook and model_ready are globals that outlive the test. One test zeroes model_ready,
        // and putting it back here works even if that test stops early.
        help_wait_hook = nullptr;
        model_ready = 50;
        PlotFixture::TearDown();
    }
    // A command file to hand over, and a clean record of calls.
    void have_plot_file()
    {
        run_chart(1);
        remove(record.c_str());
    }
};

struct DeviceCase {
    int device;
    std::vector<std::string> calls;   // P stands for the command file's full path
};

static std::string with_path(std::string s, const std::string &p)
{
    size_t at;
    // The search starts at the front again after each replacement, so p must not itself contain @P
    // or the loop would not end. "limor|1|@P" becomes "limor|1|" followed by the path.
    while ((at = s.find("@P")) != std::string::npos)
        s.replace(at, 2, p);
    return s;
}

TEST_F(PlotLaunch, DeviceFromTheCallerRunsTheTailsOfTheTable)
{
    static const DeviceCase cases[] = {
        {1, {"kurvo|1|NOBEEP LU=? @P"}},
        {2, {"kurvo|1|NOBEEP LU=80 @P"}},
        {3, {"kurvo|1|NOBEEP LU=7240 @P"}},
        {4, {"kurvo|1|NOBEEP LU=7470 @P"}},
        {5, {"kurvo|1|NOBEEP LU=7475 @P"}},
        {6, {"kurvo|1|NOBEEP LU=7550 @P"}},
        {7, {"kurvo|1|NOBEEP BINARY LU=7550 @P KURVO.OUT", 
             "penrast|1|IBM KURVO.OUT BINARY DOUBLE", "have-output"}},
        {8, {"kurvo|1|NOBEEP BINARY LU=7550 @P KURVO.OUT", 
             "penrast|1|STAR KURVO.OUT BINARY DOUBLE", "have-output"}},
        {9, {"kurvo|1|NOBEEP BINARY LU=7550 @P KURVO.OUT", 
             "penrast|1|EPSON KURVO.OUT BINARY DOUBLE", "have-output"}},
        {10, {"kurvo|1|NOBEEP BINARY LU=7550 @P KURVO.OUT", 
              "penrast|1|LASERJET KURVO.OUT BINARY", "have-output"}},
        {11, {"limor|1|@P"}},
        {12, {}},
    };
    have_plot_file();
    std::string p = plt_path();
    ASSERT_FALSE(p.empty());
    for (const DeviceCase &c : cases) {
        SCOPED_TRACE(c.device);
        remove(record.c_str());
        write_file("KURVO.OUT", "left from an earlier run\n");
        // A waiting key is not read: the COM-port prompt does not wait for a caller's device.
        crt_queue_key('1');
        showplot(menu_colours, c.device, "QUARN.PLT");
        EXPECT_EQ(crt_queue_size(), 1);
        // Starts the next device with an empty queue, so the count of 1 above holds for each case.
        crt_headless();
        std::vector<std::string> want;
        for (const std::string &s : c.calls)
            want.push_back(with_path(s, p));
        EXPECT_EQ(calls(), want);   // for the printers: no "stale" line, KURVO.OUT was gone
        // The plot file is only a step on the way to the printer and must be gone once penrast has
        // read it. For the other devices the leftover file is not checked.
        if (c.device >= 7 && c.device <= 10) {
            EXPECT_FALSE(file_exists("KURVO.OUT"));
        }
    }
}

// In batch mode plotmenu reads no key and takes the chart and the device from batch. Device 5 is
// the LU=7475 row of the table above, and without the menu there is no PORT= in the tail.
TEST_F(PlotLaunch, BatchPlotMakesOneChartForTheCommandLineDevice)
{
    batch.plot_type = 2;
    batch.plot_device = 5;
    plotmenu();
    EXPECT_TRUE(file_exists("QUARN.PSB"));
    EXPECT_FALSE(file_exists("QUARN.TSB"));
    EXPECT_EQ(calls(), (std::vector<std::string>{"kurvo|1|NOBEEP LU=7475 " + plt_path()}));
    // The echo line of the program run, and the progress of the files before it.
    std::string screen;
    // Unlike in capture_screen, the rows are joined without a newline, so an echo line that a long
    // path wraps onto the next row is still found whole.
    for (int r = 0; r < CRT_ROWS; r++) {
        char row[81];
        crt_row_text(r, row);
        screen += row;
    }
    EXPECT_NE(screen.find("KURVO.EXE NOBEEP LU=7475 " + plt_path()), std::string::npos);
}

// Tries both ways in, batch and menu. The '1' would pick a chart if the menu came up, so finding
// it still queued shows that plotmenu returned before reading keys.
TEST_F(PlotLaunch, NothingHappensWithoutAModel)
{
    model_ready = 0;
    batch.plot_type = 5;
    batch.plot_device = 1;
    plotmenu();
    batch_mode = false;
    crt_queue_key('1');
    plotmenu();
    EXPECT_EQ(crt_queue_size(), 1);
    EXPECT_FALSE(file_exists("QUARN.CRI"));
    EXPECT_FALSE(file_exists(record));
}

// The menu comes back after each program, so one call of showplot handles the whole string of
// keys. Digits here run one below the caller's device numbers: key 4 gives LU=7475, which is
// device 5, and key 9 gives the LaserJet, device 10. The cancelled HP-7470 leaves no call.
TEST_F(PlotLaunch, DeviceMenuAsksForTheComPortAndComesBack)
{
    have_plot_file();
    batch_mode = false;
    std::string p = plt_path();
    crt_queue_keys("4x2");       // HP-7475; a stray key at the prompt; port 2
    crt_queue_keys("3");         // HP-7470 ...
    crt_queue_key(KEY_ESC);      // ... cancelled at the prompt
    crt_queue_keys("51");        // HP-7550 on port 1
    crt_queue_keys("E");         // edit the command file
    crt_queue_keys("9");         // LaserJet
    crt_queue_keys("?");         // the device help box ...
    crt_queue_key(' ');          // ... closed by a key
    crt_queue_key(KEY_ESC);
    // Device 0 means that the caller has no device and the menu must ask.
    showplot(menu_colours, 0, "QUARN.PLT");
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{
                           "kurvo|1|NOBEEP LU=7475 PORT=2 " + p,
                           "kurvo|1|NOBEEP LU=7550 PORT=1 " + p,
                           "limor|1|" + p,
                           "kurvo|1|NOBEEP BINARY LU=7550 " + p + " KURVO.OUT",
                           "penrast|1|LASERJET KURVO.OUT BINARY",
                           "have-output",
                       }));
}

// Writes to stderr because that is the stream death tests match their pattern against.
static void dump_screen()
{
    for (int r = 0; r < CRT_ROWS; r++) {
        char row[81];
        crt_row_text(r, row);
        fprintf(stderr, "%s\n", row);
    }
}

// The headless screen ends the run when a wait finds no key: the screen at that moment
// shows what the user would be looking at.
static void dump_at_abort(int)
{
    dump_screen();
    // Leaves at once, without exit handlers, so the dump is printed a single time. EXPECT_DEATH
    // accepts any non-zero status.
    _exit(3);
}

// Death tests take a regular expression, so literal screen text needs its special characters
// escaped: "(Pr=Cp*D/K)" becomes "\(Pr=Cp\*D/K\)".
static std::string regex_quote(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (strchr(".()[]*+?^$|\\{}", c))
            out += '\\';
        out += c;
    }
    return out;
}

TEST_F(PlotLaunch, DeviceHelpBoxHasItsNineLines)
{
    have_plot_file();
    batch_mode = false;
    static const char *const lines[] = {
        "You  must select a device on which to display the plot.   Of",
        "course,   it  should  go without saying that  you  shouldn't",
        "select one that you don't have connected to your system. You",
        "can display the plot on the CRT and press PrtSc if your hard",
        "copy  device does not appear in the list--provided that  you",
        "have  the  proper  driver installed.  If you  use  PrtSc  to",
        "produce  a  hard  copy  you  will  be  severely  limited  in",
        "resolution (a plot produced on a dot matrix or LaserJet will",
        "look  much  better  than what you would  get  using  PrtSc).",
        "tap the spacebar or click the mouse to proceed",
    };
    // Joining the lines with ".*" checks their order while allowing borders, padding and line ends
    // between them. Spacing inside a line must match exactly.
    std::string re;
    for (const char *l : lines)
        re += (re.empty() ? "" : ".*") + regex_quote(l);
    // The statement runs in a child process, so the queued key and the signal handler don't reach
    // the parent. '?' opens the box, and the wait for a closing key then finds the queue empty and
    // ends the child with the box on the screen.
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            crt_queue_keys("?");
            showplot(menu_colours, 0, "QUARN.PLT");
        },
        re);
}

TEST_F(PlotLaunch, DeviceMenuAndComPortPromptOnTheScreen)
{
    have_plot_file();
    batch_mode = false;
    std::string items;
    for (const char *l : plot_device_items)
        items += (items.empty() ? "" : ".*") + regex_quote(l);
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            showplot(menu_colours, 0, "QUARN.PLT");
        },
        "Select Plot Device.*" + items + ".*" +
            regex_quote("\x18\x19=select, Enter=plot, ?=help, Esc=cancel"));
    // Key 5 is a pen plotter that needs a port, so the child gets past the menu and stops at the
    // port prompt instead.
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            crt_queue_keys("5");
            showplot(menu_colours, 0, "QUARN.PLT");
        },
        regex_quote("enter COM port number or Esc to cancel?(1/2/Esc)"));
}

TEST_F(PlotLaunch, ShowplotErrorMessages)
{
    batch_mode = false;
    // Device 1 brings up neither the device menu nor the port prompt, so the wait that ends the
    // child is the one of the error message itself.
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            showplot(menu_colours, 1, "");
        },
        "showplot error: null plot command file");
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            showplot(menu_colours, 1, "NOPLOT.PLT");
        },
        "showplot error: can't find plot command file: NOPLOT\\.PLT");
}

TEST_F(PlotLaunch, ShowplotWithoutACommandFileRunsNothing)
{
    batch_mode = false;
    // The cast gives all three names one type, which the braced list needs. Each round queues one
    // key for the message to consume, so an empty queue shows that it was displayed and waited.
    for (const char *name : {(const char *)nullptr, "", "NOPLOT.PLT"}) {
        crt_queue_key(' ');
        showplot(menu_colours, 1, name);
        EXPECT_EQ(crt_queue_size(), 0) << (name ? name : "null");   // the message waited
    }
    EXPECT_FALSE(file_exists(record));
}

// Needs two Esc keys: if the help closed the menu as well, the second would stay in the queue.
// QUARN.CRI is the first file a chart writes, so its absence means that no chart was begun.
TEST_F(PlotLaunch, PlotsMenuHelpLeavesTheMenuAsItWas)
{
    batch_mode = false;
    crt_queue_key('?');
    crt_queue_key(KEY_ESC);   // closes the help
    crt_queue_key(KEY_ESC);   // leaves the menu
    plotmenu();
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_NE(g_shown.find("plots menu help text"), std::string::npos);
    EXPECT_FALSE(file_exists("QUARN.CRI"));
}

TEST_F(PlotLaunch, PlotsMenuOnTheScreen)
{
    batch_mode = false;
    static const char *const items[] = {
        "QUARN/V4.00: fast estimation of properties",
        "1. P-V (pressure vs. volume)",
        "2. T-V (temperature vs. volume)",
        "3. P-H (pressure vs. enthalpy)",
        "4. T-S (temperature vs. entropy)",
        "5. Mollier (enthalpy vs. entropy)",
        "6. Cp (constant pressure specific heat)",
        "7. Cv (constant volume specific heat)",
        "8. dynamic viscosity",
        "9. thermal conductivity",
        "0. Prandtl number (Pr=Cp*D/K)",
        "\x18\x19 then Enter to select, ?=help, Esc=return",
    };
    std::string re;
    for (const char *l : items)
        re += (re.empty() ? "" : ".*") + regex_quote(l);
    EXPECT_DEATH(
        {
            signal(SIGABRT, dump_at_abort);
            plotmenu();
        },
        re);
}

// The files show where the run stopped: QUARN.CRI has its one point, QUARN.SAT was created but is
// still empty, and the later files were not begun. Control then returns to the plots menu, which
// takes the last Esc.
TEST_F(PlotLaunch, BreakDuringTheDataFilesShowsTheTopicAndPlotsNothing)
{
    batch_mode = false;
    crt_queue_key('2');       // T-V
    crt_queue_key('x');       // BREAK at the first point of the saturation line
    crt_queue_key(KEY_ESC);   // closes the help
    crt_queue_key(KEY_ESC);   // leaves the plots menu
    plotmenu();
    EXPECT_EQ(crt_queue_size(), 0);
    // The menu stores its choice in batch too, and an interrupted chart leaves it there.
    EXPECT_EQ(batch.plot_type, 2);
    EXPECT_NE(g_shown.find("break help text"), std::string::npos);
    EXPECT_EQ(plot_file_lines("QUARN.CRI").size(), 1u);
    EXPECT_TRUE(file_exists("QUARN.SAT"));
    EXPECT_EQ(read_file("QUARN.SAT"), "");
    EXPECT_FALSE(file_exists("QUARN.PSB"));
    EXPECT_FALSE(file_exists("QUARN.PLT"));
    EXPECT_FALSE(file_exists(record));
}

// Each poll for BREAK takes one input event; a mouse movement is no key, so a run of them
// delays the key to the poll before the first label.
TEST_F(PlotLaunch, BreakBeforeALabelLeavesTheCommandFileUnfinished)
{
    // A rehearsal that counts the polls made while the data files are written. If 4400 of the 5000
    // movements are left, the files took 600 polls.
    const int plenty = 5000;
    for (int i = 0; i < plenty; i++)
        crt_queue_motion(0, 0);
    plot_prepare(4);
    ASSERT_TRUE(plot_write_cri() && plot_write_sat() && plot_write_psb() &&
                plot_write_pcr() && plot_write_psh());
    int polls = plenty - crt_queue_size();
    ASSERT_GT(polls, 200);
    // Drops the movements left from the rehearsal; they would delay the key beyond the intended
    // poll.
    crt_headless();
    batch_mode = false;
    // Exactly as many movements as the data files use up, so 'x' is met by the next poll, in the
    // command file. The chart type must be the one rehearsed, since the number of polls depends on
    // the files written.
    for (int i = 0; i < polls; i++)
        crt_queue_motion(0, 0);
    crt_queue_key('x');
    crt_queue_key(KEY_ESC);
    batch.plot_type = 4;
    batch.plot_device = 1;
    makeplot();
    EXPECT_EQ(crt_queue_size(), 0);
    EXPECT_NE(g_shown.find("break help text"), std::string::npos);
    std::vector<std::string> l = plot_file_lines("QUARN.PLT");
    ASSERT_FALSE(l.empty());
    // The file stops just after the section opening, without the "!END" that a complete command
    // file has.
    EXPECT_EQ(l.back(), "!RELATIVE");
    EXPECT_EQ(l[l.size() - 2], "!DRAW");
    EXPECT_FALSE(file_exists(record));
}

TEST_F(PlotLaunch, BreakInBatchModeEndsTheRunWithTheTopic)
{
    batch.plot_type = 5;
    batch.plot_device = 1;
    // Here the run ends through exit and not abort, so atexit prints the screen where the other
    // tests use a signal handler. No key is queued to close the topic, as batch mode doesn't wait.
    EXPECT_EXIT(
        {
            setenv("QUARN", "", 1);
            atexit(dump_screen);
            crt_queue_key('x');
            makeplot();
        },
        ::testing::ExitedWithCode(1),
        "error: BREAK detected at keyboard \\(see QUARN.HLP for details\\)");
    EXPECT_FALSE(file_exists(record));
}

TEST_F(PlotLaunch, AFileThatCannotBeCreatedEndsTheRun)
{
    struct Case {
        const char *blocker;
        const char *message;
    };
    // One blocker for the first data file, one for a later one and one for the command file. The
    // second is in lower case while the message names QUARN.TSB, so an existing file is found
    // whatever its case.
    static const Case cases[] = {
        {"QUARN.CRI", "can't create output file QUARN\\.CRI"},
        {"quarn.tsb", "can't create output file QUARN\\.TSB"},
        {"QUARN.PLT", "can't create plot command file QUARN\\.PLT"},
    };
    // The Mollier chart also writes QUARN.TSB, which a chart such as T-V does not, so all three
    // blockers are reached.
    batch.plot_type = 5;
    batch.plot_device = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.blocker);
        // A directory in the way cannot be opened for writing, not even by root.
        mkdir(c.blocker, 0755);
        EXPECT_EXIT(
            {
                atexit(dump_screen);
                makeplot();
            },
            ::testing::ExitedWithCode(1), c.message);
        // The directory must go before the next case, or QUARN.CRI would stop every later run
        // first.
        rmdir(c.blocker);
    }
    EXPECT_FALSE(file_exists(record));
}
