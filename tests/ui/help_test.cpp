/*
 * Runs helpview on a small help file written afresh for each test, and checks its return value,
 * the keys left in the queue and the screen. The box is gone by the time helpview returns, so its
 * contents are read from the snapshot that help_snapshot takes through help_wait_hook. Keys have
 * to be queued before the call, which is what show does. What a call leaves in the queue would
 * feed the next one, so tests that leave keys behind and call again drain them first.
 */
#include "tests/support/scratch.h"
#include "tests/ui/help_support.h"
#include "ui/help.h"
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const ColourSet colours = {1, 0x31, 0x31, 0x31, 0x3E, 0x3E};

const std::string digits100 = [] {
    std::string s;
    // Gives 99 digits, the last an 8. With the blank that fixture_text puts in front, the line in
    // the file is 100 characters long.
    for (int i = 0; i < 99; i++)
        s += (char)('0' + i % 10);
    return s;
}();

// The corner cases of the format, one topic each.
std::string fixture_text()
{
    // The first character gives a line its role: blank for text, ^ for a header, > for a footer, $
    // or ? for the end of a topic, and anything else for a name. Order matters: TWICE must appear
    // twice, and LAST must stay last because it tests a topic ended by the end of the file,
    // without $ or newline. The literal "\x8E" "BC" is split because B and C are hex digits and
    // would be taken into the escape.
    return "ALPHA\n"
           "^Alpha header\n"
           " first line\n"
           "\n"
           " second line\n"
           ">footer one\n"
           "$\n"
           "TRAIL \n"
           " trailing-blank topic\n"
           "$\n"
           "TRAIL\n"
           " no-trailing topic\n"
           "$   \n"
           "DOLLAR\n"
           "$\n"
           "DOLLARTEXT\n"
           " body\n"
           "$ closing footer\n"
           "QUESTION\n"
           " Save it?\n"
           "?answer Y or N\n"
           "LONGLINE\n"
           " " + digits100 + "\n"
           "$\n"
           "TWICE\n"
           " first twice\n"
           "$\n"
           "TWICE\n"
           " second twice\n"
           "$\n"
           "lower\n"
           " lower topic\n"
           "$\n"
           "\x8E" "BC\n"
           " umlaut topic\n"
           "$\n"
           "FOOTONLY\n"
           ">only a footer\n"
           "$\n"
           "HEADONLY\n"
           "^just header\n"
           "$\n"
           "RUNON\n"
           " run-on text\n"
           "NEXT\n"
           " next text\n"
           "$\n"
           "BADORDER\n"
           " text first\n"
           "^late header\n"
           "$\n"
           "LAST\n"
           " text at end";
}

// A last line without a newline gets no carriage return either, so LAST still ends at the bare end
// of the file.
std::string crlf(const std::string &s)
{
    std::string out;
    for (char c : s) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

class Help : public HelpScreen {
protected:
    Scratch scratch;
    std::string file;
    void SetUp() override
    {
        // The base SetUp has to be called by hand since this one overrides it. It installs the
        // snapshot hook and clears the counters the tests rely on.
        HelpScreen::SetUp();
        file = scratch.path("TEST.HLP");
        write_file(file, fixture_text());
    }
    int show(const char *topic, const char *keys)
    {
        // The keys go behind whatever is already queued, so a test can queue special key codes
        // first and let show add the closing key.
        crt_queue_keys(keys);
        return helpview(file.c_str(), colours, topic);
    }
};

// One row per lookup; shown and hidden are searched for as substrings of the snapshot's rows.
struct Lookup {
    const char *topic;
    const char *shown;     // a text line of the box, or the "Sorry" line
    const char *hidden;    // a text that must not be in the box, or ""
    int result;            // with a blank pressed
};

const Lookup lookups[] = {
    {"ALPHA", "first line", "", 32},
    {"alpha", "first line", "", 32},
    {"AlPhA", "first line", "", 32},
    {"LOWER", "lower topic", "", 32},
    {"TRAIL ", "trailing-blank topic", "no-trailing", 32},
    {"TRAIL", "no-trailing topic", "trailing-blank", 32},
    {"TRAIL  ", "Sorry, no help for: TRAIL", "", 0},
    {"TWICE", "first twice", "second twice", 32},
    {"RUNON", "run-on text", "next text", 32},
    {"NEXT", "next text", "", 32},
    {"LAST", "text at end", "", 32},
    {"\x8E" "BC", "umlaut topic", "", 32},
    {"\x84" "bc", "Sorry, no help for: \x84" "bc", "", 0},   // only a-z fold
    {"NOPE", "Sorry, no help for: NOPE", "", 0},
    {"first line", "Sorry, no help for: first line", "", 0},
};

TEST_F(Help, FindsTheFirstNameLineThatMatches)
{
    for (const Lookup &l : lookups) {
        SCOPED_TRACE(l.topic);
        // SetUp clears the count once per test, not once per table row, so it is reset here for
        // the check that the box waited exactly once.
        help_shows() = 0;
        EXPECT_EQ(show(l.topic, " "), l.result);
        EXPECT_EQ(help_shows(), 1);
        EXPECT_GE(seen_row(l.shown), 0);
        // An empty string is found in row 0 of the snapshot, so seen_row would give 0 and never
        // -1; rows without a hidden text must skip the check.
        if (*l.hidden) {
            EXPECT_EQ(seen_row(l.hidden), -1);
        }
        EXPECT_EQ(crt_queue_size(), 0);
        EXPECT_EQ(crtdepth(), 0);
        EXPECT_EQ(boxdepth(), 0);
    }
}

TEST_F(Help, BoxHoldsHeadersTextAndFootersInOrder)
{
    EXPECT_EQ(show("ALPHA", "\r"), 13);
    int r = seen_row("Alpha header");
    // At least 1, because the top frame row lies above the header.
    ASSERT_GE(r, 1);
    EXPECT_EQ(seen_interior(r), "Alpha header");
    EXPECT_EQ(seen_interior(r + 2), "first line");
    EXPECT_EQ(seen_interior(r + 3), "");        // the empty line
    EXPECT_EQ(seen_interior(r + 4), "second line");
    // The interior is 12 wide, the length of "Alpha header", and the footer has 10 characters, so
    // one blank is left on each side. seen_interior cuts only the trailing one.
    EXPECT_EQ(seen_interior(r + 6), " footer one");   // one footer is centred
    // Top frame, header, rule, three text lines, rule, footer and bottom frame make 9. The empty
    // text line counts because its frame pieces are not blank.
    EXPECT_EQ(seen_nonblank_rows(), 9);
    EXPECT_EQ(seen_row("ERROR"), -1);
}

TEST_F(Help, ReadsCrLfFilesAlike)
{
    // Replaces the file from SetUp. The carriage return must not become part of a name, while the
    // blank before it in "TRAIL " must still tell that topic from "TRAIL".
    write_file(file, crlf(fixture_text()));
    EXPECT_EQ(show("alpha", " "), 32);
    EXPECT_EQ(seen_interior(seen_row("first line")), "first line");
    EXPECT_EQ(show("TRAIL ", " "), 32);
    EXPECT_GE(seen_row("trailing-blank topic"), 0);
    EXPECT_EQ(show("TRAIL", " "), 32);
    EXPECT_GE(seen_row("no-trailing topic"), 0);
}

TEST_F(Help, DollarEndsTheTopicWithOrWithoutAFooter)
{
    // "$" alone: nothing to show but the null-help line, in a box of one line
    EXPECT_EQ(show("DOLLAR", " "), 32);
    EXPECT_EQ(seen_interior(seen_row("ERROR")), "ERROR: null help message for DOLLAR");
    // Two frame rows and one line of text; a footer would add its own row and a rule, giving 5.
    EXPECT_EQ(seen_nonblank_rows(), 3);

    // "$" and blanks: no footer
    EXPECT_EQ(show("TRAIL", " "), 32);
    EXPECT_EQ(seen_nonblank_rows(), 3);

    // "$" and text: the text is the last footer
    EXPECT_EQ(show("DOLLARTEXT", " "), 32);
    int r = seen_row("body");
    ASSERT_GE(r, 0);
    EXPECT_GE(seen_row("closing footer"), r + 2);
    EXPECT_EQ(seen_nonblank_rows(), 5);
}

TEST_F(Help, NullHelpLineWhenNoTextPrecedesFootersOrTheEnd)
{
    EXPECT_EQ(show("FOOTONLY", " "), 32);
    int e = seen_row("ERROR: null help message for FOOTONLY");
    ASSERT_GE(e, 0);
    // The rule between text and footer takes the row in between, hence e + 2.
    EXPECT_EQ(seen_row("only a footer"), e + 2);
    EXPECT_EQ(seen_nonblank_rows(), 5);

    EXPECT_EQ(show("HEADONLY", " "), 32);
    int h = seen_row("just header");
    ASSERT_GE(h, 0);
    EXPECT_EQ(seen_row("ERROR: null help message for HEADONLY"), h + 2);
    EXPECT_EQ(seen_nonblank_rows(), 5);
}

TEST_F(Help, LongLineIsCutTo78Characters)
{
    EXPECT_EQ(show("LONGLINE", " "), 32);
    int r = seen_row(digits100.substr(0, 78));
    ASSERT_GE(r, 0);
    // 78 digits and two frame pieces fill all 80 columns. Comparing the whole row shows that the
    // 79th digit was dropped and not wrapped or written over the frame.
    EXPECT_EQ(help_seen()[r], "\xB3" + digits100.substr(0, 78) + "\xB3");
}

struct Keys {
    const char *topic;
    const char *keys;
    int result;
    int left;   // keys still queued afterwards
};

// The last column shows that reading stops at the key that closes the box. For "Q\rN" the Q is
// ignored, Enter answers 'Y' and N stays queued, so left is 1. Escape gives 'N' on a question but
// 27 on an ordinary topic.
const Keys keys[] = {
    {"QUESTION", "\r", 'Y', 0},
    {"QUESTION", "\x1b", 'N', 0},
    {"QUESTION", "y", 'Y', 0},
    {"QUESTION", "n", 'N', 0},
    {"QUESTION", "x  y", 'Y', 0},   // blanks and letters do not answer
    {"QUESTION", "Q\rN", 'Y', 1},
    {"ALPHA", "YNa\r", 13, 0},      // an ordinary topic ignores Y, N and letters
    {"ALPHA", "q ", 32, 0},
    {"ALPHA", "\x1b", 27, 0},
    {"ALPHA", "Y N", 32, 1},
    {"NOPE", "x", 0, 0},            // any key closes "Sorry"
    {"NOPE", "\rY", 0, 1},
};

TEST_F(Help, KeysThatCloseTheBox)
{
    for (const Keys &k : keys) {
        SCOPED_TRACE(std::string(k.topic) + " keys " + k.keys);
        EXPECT_EQ(show(k.topic, k.keys), k.result);
        EXPECT_EQ(crt_queue_size(), k.left);
        // Without this the N left by "Q\rN" would be the first key of the next row.
        drain_keys();
    }
}

TEST_F(Help, ScrollKeysDoNotCloseAnOrdinaryTopic)
{
    crt_queue_key(KEY_DOWN);
    crt_queue_key(KEY_PGDN);
    crt_queue_key(KEY_HOME);
    crt_queue_key(KEY_BOTH_BUTTONS);
    EXPECT_EQ(show("ALPHA", " "), 32);
    // An empty queue together with the result 32 means the four scroll keys were read and passed
    // over before the blank closed the box.
    EXPECT_EQ(crt_queue_size(), 0);
}

TEST_F(Help, QuestionShowsItsFooter)
{
    EXPECT_EQ(show("QUESTION", "y"), 'Y');
    int r = seen_row("Save it?");
    ASSERT_GE(r, 0);
    EXPECT_EQ(seen_row("answer Y or N"), r + 2);
}

TEST_F(Help, SorryBoxNamesTheTopic)
{
    EXPECT_EQ(show("NO_SUCH_TOPIC", " "), 0);
    int r = seen_row("Sorry");
    ASSERT_GE(r, 0);
    EXPECT_EQ(seen_interior(r), "Sorry, no help for: NO_SUCH_TOPIC");
    EXPECT_GE(seen_row("tap the spacebar or click the mouse to proceed"), r + 2);
}

TEST_F(Help, EmptyTopicShowsNothing)
{
    crtputs("background");
    std::string before = screen_row(0);
    for (const char *t : {"", "   "}) {
        crt_queue_keys(" ");
        EXPECT_EQ(helpview(file.c_str(), colours, t), 0);
        EXPECT_EQ(crt_queue_size(), 1);   // no key was awaited
        drain_keys();
    }
    EXPECT_EQ(helpview(file.c_str(), colours, nullptr), 0);
    // The hook never ran, so no help box waited in any of the three calls.
    EXPECT_EQ(help_shows(), 0);
    EXPECT_EQ(screen_row(0), before);
}

TEST_F(Help, MissingFileIsReportedAndGivesZero)
{
    std::string missing = scratch.path("NONE.HLP");
    // Two keys are queued so that the count afterwards tells one key taken from none or both.
    crt_queue_keys(" x");
    EXPECT_EQ(helpview(missing.c_str(), colours, "ALPHA"), 0);
    EXPECT_EQ(crt_queue_size(), 1);   // msgkey waited for one key
    EXPECT_EQ(help_shows(), 0);
    EXPECT_EQ(crtdepth(), 0);
    EXPECT_EQ(boxdepth(), 0);
}

TEST_F(Help, AFileThatIsNotARegularFileIsRefusedNotWaitedOn)
{
    const std::string fifo = scratch.path("FIFO.HLP"), zero = scratch.path("ZERO.HLP");
    // Opening a FIFO for reading normally blocks until a writer appears, and /dev/zero has no end,
    // so reading either like a plain file would hang the test.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string &f : {fifo, zero}) {
        crt_queue_keys(" ");
        EXPECT_EQ(helpview(f.c_str(), colours, "ALPHA"), 0) << f;
        EXPECT_EQ(crt_queue_size(), 0) << f;   // the notice took its key
        EXPECT_EQ(help_shows(), 0) << f;
    }
}

TEST_F(Help, ScreenIsRestoredAfterwards)
{
    crtputs("line one of the screen\nline two");
    std::vector<std::string> before;
    for (int r = 0; r < CRT_ROWS; r++)
        before.push_back(screen_row(r));
    for (const char *t : {"ALPHA", "QUESTION", "NOPE"}) {
        // ALPHA ignores the y and closes on Enter; QUESTION and NOPE close on the y and leave
        // Enter queued, which is why the queue is drained.
        show(t, "y\r");
        drain_keys();
        for (int r = 0; r < CRT_ROWS; r++)
            EXPECT_EQ(screen_row(r), before[r]) << t << " row " << r;
        EXPECT_EQ(crtdepth(), 0);
    }
}

TEST_F(Help, FileFoundByNameInTheCurrentDirectory)
{
    // the scratch directory is the current one; the name is matched whatever its case
    write_file(scratch.path("quarn.hlp"), fixture_text());
    crt_queue_keys(" ");
    EXPECT_EQ(helpview("QUARN.HLP", colours, "ALPHA"), 32);
    EXPECT_GE(seen_row("first line"), 0);
}

// A help file is one users edit: a topic the box could not take as written is shown as
// far as it goes, with a note of what was wrong, and never ends the program.
TEST_F(Help, MalformedTopicsAreShownWithANote)
{
    std::string many_lines = "LONG\n";
    for (int i = 0; i < 5000; i++)
        many_lines += " line " + std::to_string(i) + "\n";
    std::string many_headers = "HEADS\n", many_footers = "FOOTS\n";
    // 25 lines pass the limit of 20 named in the note. "foot 24" is the last of them, so finding
    // it shows that the surplus is kept as text.
    for (int i = 0; i < 25; i++) {
        many_headers += "^head " + std::to_string(i) + "\n";
        many_footers += ">foot " + std::to_string(i) + "\n";
    }
    many_headers += " body\n$\n";
    many_footers += "$\n";
    struct Case {
        const char *topic;
        const char *note;    // the first line of the box's text
        const char *shown;   // a line that is still in the box
    };
    // BLANK has an empty shown, which matches row 0 of any snapshot that has rows, so its note is
    // the real check.
    const Case cases[] = {
        {"BADORDER", "NOTE: a header line after the text is shown as text", "late header"},
        {"TEXTLATE", "NOTE: text after a footer line is shown before the footer", "late text"},
        {"LONG", "NOTE: the topic is too long, its end is left out", "line 0"},
        {"BLANK", "ERROR: null help message for BLANK", ""},
        {"HEADS", "NOTE: more than 20 header and footer lines, the rest shown as text", "head 0"},
        {"FOOTS", "NOTE: more than 20 header and footer lines, the rest shown as text", "foot 24"},
    };
    // The newline before TEXTLATE is needed because fixture_text ends without one; otherwise the
    // name would be joined to LAST's text.
    write_file(file, fixture_text() + "\nTEXTLATE\n>a footer\n late text\n$\n" +
                         "BLANK\n\n\n\n$\n" + many_lines + "$\n" + many_headers +
                         many_footers);
    for (const Case &c : cases) {
        // If no box were shown, the rows of the previous case would still be there and could
        // satisfy the checks.
        help_seen().clear();
        EXPECT_EQ(show(c.topic, " "), 32) << c.topic;
        EXPECT_GE(seen_row(c.note), 0) << c.topic;
        EXPECT_GE(seen_row(c.shown), 0) << c.topic;
        EXPECT_EQ(boxdepth(), 0) << c.topic;
        EXPECT_EQ(crtdepth(), 0) << c.topic;
    }
}

}  // namespace
