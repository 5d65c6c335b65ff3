#include "substance/substance.h"
#include "tests/support/scratch.h"
#include "ui/crt.h"
#include "ui/file.h"
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// The first line a save gives to a file that lacks it. It has no numbers after its first word, so
// parsing rejects it and it is never taken for a record.
static const char *HEADING =
    "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n";

// Makes a record in which just the name and Tc vary, so an expected line can be written out by
// hand: make("C", 700) is saved with Wm as 18.0, Dc as -0.02420 and Kc as -0.01050.
static Substance make(const char *name, float tc)
{
    Substance s;
    memset(&s, 0, sizeof s);
    snprintf(s.name, sizeof s.name, "%s", name);
    s.Wm = 18.0f;
    s.Tz = 32;
    s.Tb = 212;
    s.Tc = tc;
    s.Pc = 3204;
    s.Zc = 0.229f;
    s.Cp = 0.444f;
    s.Dc = -0.0242f;
    s.Kc = -0.0105f;
    return s;
}

// A record is a name, stored in upper case, and nine numbers; with fewer the line is no record. A
// name holds at most twelve characters. In ABCDEFGHIJKL9 the 9 therefore becomes Wm, the numbers 1
// to 8 fill the other fields, and the last 9 on the line is left over, which is why Kc is 8.
TEST(SubstanceParse, RecordsAndLinesThatAreIgnored)
{
    Substance s;
    EXPECT_TRUE(substance_parse("water 18.0 32 212 705.47 3204 .229 .444 -0.02 -0.01", &s));
    EXPECT_STREQ(s.name, "WATER");
    EXPECT_FLOAT_EQ(s.Tc, 705.47f);
    EXPECT_FLOAT_EQ(s.Dc, -0.02f);
    EXPECT_FALSE(substance_parse(HEADING, &s));
    EXPECT_FALSE(substance_parse("WATER 18.0 1 2 3", &s));
    EXPECT_FALSE(substance_parse("", &s));
    // 13 characters: the rest of the token is read as the first number
    EXPECT_FALSE(substance_parse("ABCDEFGHIJKLM 1 2 3 4 5 6 7 8 9", &s));
    EXPECT_TRUE(substance_parse("ABCDEFGHIJKL9 1 2 3 4 5 6 7 8 9", &s));
    EXPECT_STREQ(s.name, "ABCDEFGHIJKL");
    EXPECT_FLOAT_EQ(s.Wm, 9.0f);
    EXPECT_FLOAT_EQ(s.Kc, 8.0f);
}

TEST(DbLoad, SortsFoldsCaseSkipsJunkAndKeepsFirstDuplicate)
{
    Scratch sc;
    crt_headless();
    // The byte 1A ends the file for the loader, so AFTER is not read. The string is split behind
    // it because a hex escape would otherwise take in the A of AFTER as another digit. Three
    // records remain: ZETA, the first ALPHA with Wm 20, and MID.
    write_file("QUARN.DAT",
               std::string(HEADING) +
                   "zeta 10 0 100 500 1000 .25 .3 .01 .01\r\n"
                   "\n"
                   "garbage line\n"
                   "Alpha 20 0 100 500 1000 .25 .3 .01 .01\n"
                   "ALPHA 30 0 100 500 1000 .25 .3 .01 .01\n"
                   "MID 40 0 100 500 1000 .25 .3 .01 .01\x1A"
                   "AFTER 50 0 100 500 1000 .25 .3 .01 .01\n");
    // Loading swallows one key a line; the seventh key answers the duplicate notice.
    for (int i = 0; i < 7; i++)
        crt_queue_key(' ');
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, " found in database");
    ASSERT_EQ(t.count, 3);
    EXPECT_STREQ(t.rec[0].name, "ALPHA");
    EXPECT_FLOAT_EQ(t.rec[0].Wm, 20.0f);
    EXPECT_STREQ(t.rec[1].name, "MID");
    EXPECT_STREQ(t.rec[2].name, "ZETA");
    dbfree(&t);
}

TEST(DbSave, UntouchedRecordsKeepTheirBytesAndOnlyTheChangeIsFormatted)
{
    Scratch sc;
    crt_headless();
    // A record with more digits than the write format keeps (rounded, Pc 73.48 would fail
    // the form's check), a lower-case one, CR LF, junk and a duplicate, out of name order.
    write_file("QUARN.DAT", "WATER 18.015 32.0 212.00 705.47 73.48 .229 .444 -0.024201 -0.01\r\n"
                            "junk line\n"
                            "d 18 32 212 705 3204 .229 .444 -0.02 -0.01   trailing words\n"
                            "Water 1 2 3 4 5 6 7 8 9\n"
                            "B 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    SubstanceTable t;
    for (int i = 0; i < 5; i++)
        crt_queue_key(' ');   // four lines polled, then the duplicate notice
    dbload(&t, DB_CAPACITY, " will be removed from database");
    // The place is sought from the top of the file, not in the sorted table: WATER already sorts
    // after C, so C goes right below the heading although B stands further down.
    dbsave(&t, make("C", 700), false);
    // The heading the file lacked, the new record before the first that sorts after it, in
    // the file's line ends; the duplicate that was announced gone; the rest as it was.
    const std::string once =
        std::string(HEADING) +
        "C             18.0   32  212  700 3204 0.229 0.444 -0.02420 -0.01050\r\n"
        "WATER 18.015 32.0 212.00 705.47 73.48 .229 .444 -0.024201 -0.01\r\n"
        "junk line\n"
        "d 18 32 212 705 3204 .229 .444 -0.02 -0.01   trailing words\n"
        "B 18 32 212 705 3204 .229 .444 -0.02 -0.01\n";
    EXPECT_EQ(read_file("QUARN.DAT"), once);
    // Replacing a record writes that one in the write format where it stands.
    dbload(&t, DB_CAPACITY, "");
    // Only Tc differs from the stored B, and the expected text is unchanged up to that line.
    Substance b = make("B", 690);
    dbsave(&t, b, true);
    EXPECT_EQ(read_file("QUARN.DAT"),
              once.substr(0, once.find("B 18")) +
                  "B             18.0   32  212  690 3204 0.229 0.444 -0.02420 -0.01050\n");
}

// A save keeps the user's comments, blank lines and order: only the edited line changes, a
// new record goes into its place among records in name order, and what follows an
// end-of-file mark or a last line without its line end stays.
TEST(DbSave, CommentsBlankLinesAndOrderSurviveASave)
{
    const std::string rec = " 18 32 212 705 3204 .229 .444 -0.02 -0.01";
    const std::string head = std::string(HEADING) + "# my substances, checked 2024\n\n";
    struct Case {
        const char *what;
        std::string before;
        Substance edited;
        std::string after;
    };
    const std::string c_line =
        "C             18.0   32  212  700 3204 0.229 0.444 -0.02420 -0.01050\n";
    // Each case gives the file before and after saving C. In the fourth, the last line first gets
    // the line end it lacked, or C would be joined to it. In the fifth, C goes ahead of the 1A
    // byte, since a record behind that mark would not be loaded again.
    const Case cases[] = {
        {"a new record between two",
         head + "A" + rec + "\n# the B family\nB" + rec + "\n\nD" + rec + "\n", make("C", 700),
         head + "A" + rec + "\n# the B family\nB" + rec + "\n\n" + c_line + "D" + rec + "\n"},
        {"a new record after every one, before trailing comments",
         head + "A" + rec + "\n# end of list\n", make("C", 700),
         head + "A" + rec + "\n" + c_line + "# end of list\n"},
        {"a record replaced where it stands",
         head + "D" + rec + "\n  # note\nC 1 2 3 4 5 6 7 8 9\nA" + rec + "\n", make("C", 700),
         head + "D" + rec + "\n  # note\n" + c_line + "A" + rec + "\n"},
        {"a last line without its line end", head + "A" + rec, make("C", 700),
         head + "A" + rec + "\n" + c_line},
        {"an end-of-file mark and what follows it", head + "A" + rec + "\n\x1Aold bytes\n",
         make("C", 700), head + "A" + rec + "\n" + c_line + "\x1Aold bytes\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new scratch directory for each case, so no file is carried over.
        Scratch sc;
        crt_headless();
        write_file("QUARN.DAT", c.before);
        SubstanceTable t;
        dbload(&t, DB_CAPACITY, "");
        // The flag is false even in the case where the file already holds C, and the old line is
        // still replaced instead of a second C being added.
        dbsave(&t, c.edited, false);
        EXPECT_EQ(read_file("QUARN.DAT"), c.after);
        // Saving again what is there changes nothing more.
        dbload(&t, DB_CAPACITY, "");
        dbsave(&t, c.edited, true);
        EXPECT_EQ(read_file("QUARN.DAT"), c.after);
    }
}

// The user's own copy may be a link to a file kept elsewhere: the save rewrites that file and
// the link stays a link; a link to a file not made yet gets the bundled records there.
TEST(DbSave, AUserCopyThatIsALinkIsSavedIntoItsTarget)
{
    for (bool dangling : {false, true}) {
        SCOPED_TRACE(dangling ? "the linked file not made yet" : "the linked file there");
        Scratch sc;
        crt_headless();
        mkdir("bundled", 0755);
        mkdir("kept", 0755);
        const std::string mine =
        std::string(HEADING) + "# mine\nMINE 18 32 212 705 3204 .229 .444 -0.02 -0.01\n";
        const std::string water = "WATER 18.015 32 212 705.47 3204 .229 .444 -0.02 -0.01\n";
        write_file(sc.path("bundled/QUARN.DAT"), water);
        if (!dangling)
            write_file(sc.path("kept/my.dat"), mine);
        // QUARN_DATA names the directory of the bundled file and XDG_DATA_HOME the one that holds
        // the user's copy.
        EnvGuard data("QUARN_DATA", sc.path("bundled").c_str());
        EnvGuard x("XDG_DATA_HOME", sc.path("xdg").c_str());
        PathGuard path("/nonexistent");
        mkdir("xdg", 0755);
        mkdir("xdg/quarn", 0755);
        // The target is relative to the link's own directory, xdg/quarn, so it leads to
        // kept/my.dat. symlink succeeds whether or not that file exists.
        ASSERT_EQ(symlink("../../kept/my.dat", "xdg/quarn/QUARN.DAT"), 0);
        mkdir("elsewhere", 0755);
        // Works from another directory, where the link's relative text would lead to the wrong
        // place if it were taken from the current directory.
        ASSERT_EQ(chdir("elsewhere"), 0);
        SubstanceTable t;
        dbload(&t, DB_CAPACITY, "");
        // One record either way: MINE through the link, or WATER from the bundled file when the
        // link leads nowhere yet.
        ASSERT_EQ(t.count, 1);
        dbsave(&t, make("NEW", 700), false);
        struct stat st;
        // lstat looks at the link itself; stat would follow it and report the target.
        ASSERT_EQ(lstat(sc.path("xdg/quarn/QUARN.DAT").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        const std::string added =
            "NEW           18.0   32  212  700 3204 0.229 0.444 -0.02420 -0.01050\n";
        // NEW sorts after MINE and before WATER, so it comes last in the one file and first in the
        // other. The existing lines keep their own number format.
        EXPECT_EQ(read_file(sc.path("kept/my.dat")),
                  dangling ? std::string(HEADING) + added + water : mine + added);
        EXPECT_EQ(read_file(sc.path("bundled/QUARN.DAT")), water);
        ASSERT_EQ(chdir(sc.dir.c_str()), 0);
    }
}

TEST(DbSave, NewNameAfterEveryEntryAndIntoAnEmptyFile)
{
    // A file with no records loads as an empty table, and the first save still adds heading and
    // record.
    Scratch sc;
    crt_headless();
    write_file("QUARN.DAT", "no records here\n");
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    EXPECT_EQ(t.count, 0);
    dbsave(&t, make("ZZ", 700), false);
    dbload(&t, DB_CAPACITY, "");
    ASSERT_EQ(t.count, 1);
    dbsave(&t, make("ZZZ", 700), false);
    std::string text = read_file("QUARN.DAT");
    EXPECT_EQ(text.substr(0, strlen(HEADING)), HEADING);
    EXPECT_NE(text.find("\nZZ "), std::string::npos);
    // The blank in each pattern keeps ZZ from matching the start of ZZZ. The shorter name sorts
    // first.
    EXPECT_GT(text.find("\nZZZ "), text.find("\nZZ "));
}

TEST(DbSave, MoreRecordsThanTheOldTableAreAllKept)
{
    Scratch sc;
    crt_headless();
    std::string text;
    for (int i = 0; i < 1400; i++) {
        char line[128];
        // The number is padded to four digits, so the 1400 names are distinct and already in
        // order, and S9999 sorts after them.
        snprintf(line, sizeof line, "S%04d 18 32 212 705 3204 .229 .444 -0.02 -0.01\n", i);
        text += line;
    }
    write_file("QUARN.DAT", text);
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    EXPECT_EQ(t.count, 1400);
    dbsave(&t, make("S9999", 700), false);
    dbload(&t, DB_CAPACITY, "");
    // Counts again from the file, so a record lost by either the save or the second load would
    // show.
    EXPECT_EQ(t.count, 1401);
    dbfree(&t);
}

// terminate writes its message on the teletype; the death test reads standard error.
static void messages_to_stderr()
{
    crt_test_teletype();
    // Makes standard output a copy of standard error, because a death test captures standard error
    // alone.
    dup2(2, 1);
}

// Meant for a death test's child: the limit applies to the whole process, and once the hard limit
// is lowered an ordinary user cannot raise it again.
static void save_on_a_full_disk()
{
    messages_to_stderr();
    // Going past the limit raises SIGXFSZ, which by default kills the process. With the signal
    // ignored the write returns an error instead, and dbsave can report it.
    signal(SIGXFSZ, SIG_IGN);
    struct rlimit rl;
    rl.rlim_cur = rl.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &rl);
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    dbsave(&t, make("NEW", 700), false);
}

static void load_quietly()
{
    messages_to_stderr();
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
}

// A read error half way is no end of the file: the load stops with it instead of giving a
// short table.
TEST(DbLoadDeath, AReadErrorIsReportedNotTakenForTheEnd)
{
    Scratch sc;
    crt_headless();
    // On Linux this file opens normally, but a read from its start hits address 0, which is not
    // mapped, and fails with an input/output error. That gives a real read error after a good
    // open.
    ASSERT_EQ(symlink("/proc/self/mem", "QUARN.DAT"), 0);
    EXPECT_EXIT(load_quietly(), ::testing::ExitedWithCode(1),
                "can't read QUARN.DAT: Input/output error");
}

TEST(DbSaveDeath, AFailedWriteLeavesTheOldFileIntact)
{
    Scratch sc;
    crt_headless();
    std::string text;
    for (int i = 0; i < 200; i++) {
        char line[128];
        // A line is 61 bytes, so 200 of them make 12200, well past the 4096 that the child may
        // write.
        snprintf(line, sizeof line, "S%04d 18.0   32  212  705 3204 0.229 0.444 -0.02000 -0.01000\n", i);
        text += line;
    }
    write_file("QUARN.DAT", std::string(HEADING) + text);
    // A file-size limit stands in for a full disk half way through the rewrite.
    EXPECT_EXIT(save_on_a_full_disk(), testing::ExitedWithCode(1), "can't reopen datafile QUARN.DAT \\(the database is unchanged\\)");
    // The failure comes part way through writing, yet the old file is unchanged to the byte, so
    // the new text cannot have been written over it.
    EXPECT_EQ(read_file("QUARN.DAT"), std::string(HEADING) + text);
}

TEST(DbFindDeath, MissingNameEndsTheProgram)
{
    Scratch sc;
    crt_headless();
    write_file("QUARN.DAT", "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    // dbfind takes the name to look for from the global selected.
    snprintf(selected.name, sizeof selected.name, "NOSUCH");
    // The extra parentheses turn the two calls into one comma expression; without them the macro
    // would count one argument too many.
    EXPECT_EXIT((messages_to_stderr(), dbfind()), testing::ExitedWithCode(1),
                "can't find substance in database");
}

TEST(DbSave, ThroughASymbolicLinkTheTargetIsRewrittenAndTheLinkKept)
{
    Scratch sc;
    crt_headless();
    ASSERT_EQ(mkdir("shared", 0755), 0);
    write_file("shared/real.dat", "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    ASSERT_EQ(symlink("shared/real.dat", "QUARN.DAT"), 0);
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    dbsave(&t, make("NEW", 700), false);
    struct stat st;
    ASSERT_EQ(lstat("QUARN.DAT", &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    std::string text = read_file("shared/real.dat");
    // rfind with position 0 can match only at the start, so this asks whether the text begins with
    // the heading.
    EXPECT_EQ(text.rfind(HEADING, 0), 0u);
    EXPECT_NE(text.find("\nNEW "), std::string::npos) << text;
    EXPECT_NE(text.find("\nWATER "), std::string::npos) << text;
}

TEST(DbLoad, AnyFileOrderGivesTheSortedTable)
{
    Scratch sc;
    crt_headless();
    // Names that begin one another and a scrambled order, so every insertion place occurs.
    std::vector<std::string> names;
    for (int i = 0; i < 600; i++) {
        // 7919 % 600 is 119, which shares no factor with 600, so the step meets each number from 0
        // to 599 once, in the order 0, 119, 238, 357 and so on.
        std::string n = "N" + std::to_string((i * 7919) % 600);
        names.push_back(n);
        // Adds names such as N5A from N550, which fall between the numbered ones. N500 gives N5A
        // again, and the loop below drops such repeats, because a duplicate would raise a notice
        // that waits for a key.
        if (i % 50 == 0)
            names.push_back(n.substr(0, 2) + "A");
    }
    std::string text;
    std::vector<std::string> want;
    for (const std::string &n : names) {
        if (std::find(want.begin(), want.end(), n) != want.end())
            continue;
        want.push_back(n);
        text += n + " 18 32 212 705 3204 .229 .444 -0.02 -0.01\n";
    }
    write_file("QUARN.DAT", text);
    // Sorts by characters, not by number, so N10 comes before N2; the loaded table must be in the
    // same order.
    std::sort(want.begin(), want.end());
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    ASSERT_EQ(t.count, (int)want.size());
    for (int i = 0; i < t.count; i++)
        EXPECT_EQ(t.rec[i].name, want[i]) << i;
    dbfree(&t);
}

static void save_into_a_read_only_file()
{
    messages_to_stderr();
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    dbsave(&t, make("NEW", 700), false);
}

TEST(DbSaveDeath, AReadOnlyFileIsNotReplaced)
{
    // Root is not held back by the mode bits, so the save would succeed and the test would prove
    // nothing.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    Scratch sc;
    crt_headless();
    const std::string text = "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n";
    write_file("QUARN.DAT", text);
    // Putting a new file in the place of an old one needs write permission on the directory alone.
    // The save therefore has to respect the file's own mode, or a read-only database would be
    // replaced.
    chmod("QUARN.DAT", 0444);
    EXPECT_EXIT(save_into_a_read_only_file(), testing::ExitedWithCode(1),
                "can't reopen datafile QUARN.DAT \\(the database is unchanged\\)");
    EXPECT_EQ(read_file("QUARN.DAT"), text);
}

TEST(DbSave, TheRewrittenFileKeepsModeAndOwner)
{
    Scratch sc;
    crt_headless();
    write_file("QUARN.DAT", "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    // A mode without access for others, so a rewritten file that merely took a usual default such
    // as 0644 would be noticed.
    chmod("QUARN.DAT", 0640);
    bool root = geteuid() == 0;
    if (root) {
        // Giving a file away takes root, so the owner is checked only in that case.
        ASSERT_EQ(chown("QUARN.DAT", 65534, 65534), 0);
    }
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    dbsave(&t, make("NEW", 700), false);
    struct stat st;
    ASSERT_EQ(stat("QUARN.DAT", &st), 0);
    // The mask drops the file type bits, which st_mode also carries.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_NE(read_file("QUARN.DAT").find("\nNEW "), std::string::npos);
}

// Each child has loaded the table before either saves: the classic lost update unless the
// save re-reads the file under a lock.
TEST(DbSave, TwoSessionsSavingAtOnceBothLand)
{
    Scratch sc;
    crt_headless();
    write_file("QUARN.DAT", "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    // Two pipes hold the children in step: each reports on loaded when its table is read, then
    // waits on go for one byte.
    int loaded[2], go[2];
    ASSERT_EQ(pipe(loaded), 0);
    ASSERT_EQ(pipe(go), 0);
    pid_t kids[2];
    for (int k = 0; k < 2; k++) {
        kids[k] = fork();
        ASSERT_GE(kids[k], 0);
        if (kids[k] == 0) {
            SubstanceTable t;
            dbload(&t, DB_CAPACITY, "");
            char c = 'x';
            if (write(loaded[1], &c, 1) != 1 || read(go[0], &c, 1) != 1)
                _exit(2);
            dbsave(&t, make(k ? "SECOND" : "FIRST", 700), false);
            // Leaves the child at once with _exit, so it does not run on into the rest of the test
            // or the parent's exit handlers.
            _exit(0);
        }
    }
    char c;
    for (int k = 0; k < 2; k++)
        ASSERT_EQ(read(loaded[0], &c, 1), 1);
    // Sent after both reports have arrived. Two bytes, one for each child, release them together.
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    for (pid_t p : kids) {
        int st = 0;
        waitpid(p, &st, 0);
        EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
    }
    std::string text = read_file("QUARN.DAT");
    // Either child may save first, so the test asks that the three records are present and not
    // where they stand.
    EXPECT_NE(text.find("\nFIRST "), std::string::npos) << text;
    EXPECT_NE(text.find("\nSECOND "), std::string::npos) << text;
    EXPECT_NE(text.find("\nWATER "), std::string::npos) << text;
}

TEST(DbSave, LeftoversOfKilledSavesAreRemoved)
{
    Scratch sc;
    crt_headless();
    write_file("QUARN.DAT", "WATER 18 32 212 705 3204 .229 .444 -0.02 -0.01\n");
    // The ending is six letters and digits, the form mkstemp gives a temporary name. The notes
    // file shares the beginning but not that form, so it has to stay.
    write_file("QUARN.DAT.new-a1B2c3", "half a file");
    write_file("QUARN.DAT.new-notes.txt", "not ours");
    SubstanceTable t;
    dbload(&t, DB_CAPACITY, "");
    dbsave(&t, make("NEW", 700), false);
    EXPECT_FALSE(file_exists("QUARN.DAT.new-a1B2c3"));
    EXPECT_TRUE(file_exists("QUARN.DAT.new-notes.txt"));
    EXPECT_NE(read_file("QUARN.DAT").find("\nNEW "), std::string::npos);
}

// The bundled database is never rewritten: the first save makes the user's copy, which the
// search then finds; with no XDG_DATA_HOME the copy lives under ~/.local/share.
TEST(DbSave, ASaveOfTheBundledDatabaseGoesToTheUserCopy)
{
    for (bool xdg : {true, false}) {
        Scratch sc;
        crt_headless();
        mkdir("bundled", 0755);
        const std::string bundled = sc.path("bundled/QUARN.DAT");
        const std::string original = "WATER 18.015 32 212 705.47 3204 .229 .444 -0.02 -0.01\n";
        write_file(bundled, original);
        EnvGuard data("QUARN_DATA", sc.path("bundled").c_str());
        // HOME points into the scratch directory in both passes, so the real home directory is
        // never written.
        EnvGuard home("HOME", sc.path("home").c_str());
        // The second pass gives no value, which is the case where the copy is expected under HOME.
        EnvGuard x("XDG_DATA_HOME", xdg ? sc.path("xdg").c_str() : nullptr);
        PathGuard path("/nonexistent");
        const std::string copy =
            xdg ? sc.path("xdg/quarn/QUARN.DAT") : sc.path("home/.local/share/quarn/QUARN.DAT");
        SubstanceTable t;
        dbload(&t, DB_CAPACITY, "");
        dbsave(&t, make("NEW", 700), false);
        EXPECT_EQ(read_file(bundled), original) << xdg;
        std::string text = read_file(copy);
        EXPECT_NE(text.find("\nNEW "), std::string::npos) << xdg << text;
        // The bundled record arrives in the copy byte for byte: 18.015 has not become the 18.0 of
        // the write format.
        EXPECT_NE(text.find("\n" + original), std::string::npos) << xdg << text;
        // Both files exist now, and the search must prefer the user's copy, or the next load would
        // miss what was saved.
        const char *found = findfile("QUARN.DAT");
        ASSERT_TRUE(found) << xdg;
        EXPECT_EQ(std::string(found), copy);
        // The next save goes to the copy and keeps what the first one added.
        dbload(&t, DB_CAPACITY, "");
        dbsave(&t, make("OTHER", 700), false);
        text = read_file(copy);
        EXPECT_NE(text.find("\nNEW "), std::string::npos) << xdg << text;
        EXPECT_NE(text.find("\nOTHER "), std::string::npos) << xdg << text;
        // The second save started from the copy, and the bundled file is still as it was.
        EXPECT_EQ(read_file(bundled), original) << xdg;
    }
}

// The companion file beside the QUARN.DAT in use gives a record's molecule, its quoted
// fields read whole; a record it lacks, a formula that names no molecule, or no companion
// at all leave the molecule unknown.
TEST(DbMolecule, TheCompanionBesideTheDatabaseGivesTheFormula)
{
    Scratch s;
    auto put = [&](const char *name, const char *text) {
        FILE *f = fopen(s.path(name).c_str(), "w");
        ASSERT_NE(f, nullptr);
        fputs(text, f);
        fclose(f);
    };
    put("QUARN.DAT", "               Wm    Tz   Tb   Tc   Pc   Zc    Cp      Dc       Kc\n"
                     "WATER         18.0   32  212  705 3200 0.229 0.445 -0.02395 -0.01025\n");
    EXPECT_EQ(db_molecule("WATER").atoms, 0) << "no companion";
    put("QUARNSRC.CSV", "name,cas,common_name,formula,licence\n"
                        "ODD,1-1-1,\"a, b\",X2 Y,MIT\n"
                        "water,7732-18-5,\"water, \"\"pure\"\"\",H2O,MIT\n");
    Molecule m = db_molecule("WATER");
    EXPECT_EQ(m.atoms, 3);
    EXPECT_EQ(m.hydrogens, 2);
    EXPECT_EQ(db_molecule("ODD").atoms, 0);
    EXPECT_EQ(db_molecule("ARGON").atoms, 0);
    EXPECT_EQ(db_molecule("").atoms, 0);
}
