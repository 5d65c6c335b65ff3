// Batch jobs against odd files, full disks, failing printers and closed outputs: each ends
// with a message and status 1 instead of hanging, crashing or claiming success.
#include "tests/support/scratch.h"
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

TEST(BatchReliability, ADatabaseThatIsNotARegularFileIsRefused)
{
    for (const char *kind : {"fifo", "/dev/zero"}) {
        Scratch s;
        copy_bundled_data();
        unlink("QUARN.DAT");
        if (std::string(kind) == "fifo")
            ASSERT_EQ(mkfifo("QUARN.DAT", 0644), 0);
        else
            ASSERT_EQ(symlink(kind, "QUARN.DAT"), 0);
        RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"});
        EXPECT_EQ(r.status, 1) << kind << "\n" << r.out;
        EXPECT_EQ(last_line(r.out), "can't open datafile QUARN.DAT (not a regular file)")
            << kind;
    }
}

// A read error is no end of the file: not "can't find substance", but what went wrong.
TEST(BatchReliability, AReadErrorInTheDatabaseIsReported)
{
    Scratch s;
    ASSERT_EQ(symlink("/proc/self/mem", "QUARN.DAT"), 0);
    RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT"});
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(last_line(r.out), "can't read QUARN.DAT: Input/output error");
}

// build/quarn started by hand, for what run_program cannot set up: a closed or broken
// standard output, a file-size limit, a signal while it runs.
struct Job {
    pid_t pid = -1;
    int out = -1;   // read end of its standard output and error, or -1
    std::string text;
    std::string err_file;   // when set, standard error goes to this file instead

    enum Stdout { PIPE, CLOSED, BROKEN_PIPE };
    void start(const std::vector<std::string> &args, Stdout mode = PIPE,
               const std::string &env = "", long fsize = 0)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        pid = fork();
        if (pid == 0) {
            setsid();
            int in = open("/dev/null", O_RDONLY);
            dup2(in, 0);
            int err = err_file.empty() ? -1 : open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(err >= 0 ? err : fds[1], 2);
            if (mode == CLOSED)
                close(1);
            else if (mode == BROKEN_PIPE) {
                int p[2];
                if (pipe(p) == 0) {
                    dup2(p[1], 1);
                    close(p[0]);   // nobody reads: the first write meets EPIPE
                    close(p[1]);
                }
            } else
                dup2(fds[1], 1);
            close(fds[0]);
            close(fds[1]);
            if (fsize) {
                signal(SIGXFSZ, SIG_IGN);   // a write past the limit fails with EFBIG
                struct rlimit rl = {(rlim_t)fsize, (rlim_t)fsize};
                setrlimit(RLIMIT_FSIZE, &rl);
            }
            exec_program(std::string(QUARN_BINARY_DIR) + "/quarn", args, env);
        }
        close(fds[1]);
        out = fds[0];
        fcntl(out, F_SETFL, O_NONBLOCK);
    }
    void drain()
    {
        char buf[4096];
        ssize_t n;
        while ((n = read(out, buf, sizeof buf)) > 0)
            text.append(buf, (size_t)n);
    }
    // Reads until the output holds what, or the time is up.
    bool wait_for_text(const std::string &what, int seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < end) {
            drain();
            if (text.find(what) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }
    // The exit status (128 + signal when killed), or -1 when it is still running after
    // seconds; then it is killed.
    int finish(int seconds)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int st = 0;
        for (;;) {
            drain();
            pid_t r = waitpid(pid, &st, WNOHANG);
            if (r == pid)
                break;
            if (std::chrono::steady_clock::now() > end) {
                kill(pid, SIGKILL);
                waitpid(pid, &st, 0);
                close(out);
                return -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        drain();
        close(out);
        return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    }
};

// The bundled data in a directory of its own, found through QUARN_DATA, so that the current
// directory holds only what the job writes.
std::string data_elsewhere(const Scratch &s)
{
    mkdir("data", 0755);
    write_file("data/QUARN.DAT", read_file(QUARN_SOURCE_DIR "/data/QUARN.DAT"));
    write_file("data/QUARN.HLP", read_file(QUARN_SOURCE_DIR "/data/QUARN.HLP"));
    return "QUARN_DATA=" + s.path("data") + "\nPATH=/usr/bin:/bin";
}

// A disk that fills after about 16 KB: a tmpfs where this machine lets us mount one (big
// enough for the start-up's hard-disk check, then filled up but for 16 KB), else a
// file-size limit on the job (the write then fails with EFBIG instead of ENOSPC).
struct SmallDisk {
    std::string dir;
    bool mounted = false;
    explicit SmallDisk(const std::string &d) : dir(d)
    {
        mkdir(dir.c_str(), 0755);
        mounted = mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") == 0;
        if (mounted && !fill(dir + "/.filler")) {
            umount2(dir.c_str(), MNT_DETACH);
            mounted = false;
        }
    }
    static bool fill(const std::string &path)
    {
        int fd = open(path.c_str(), O_WRONLY | O_CREAT, 0644);
        if (fd < 0)
            return false;
        static char block[4096];
        off_t size = 0;
        ssize_t n;
        while ((n = write(fd, block, sizeof block)) > 0)
            size += n;
        bool ok = errno == ENOSPC && size > 16384 && ftruncate(fd, size - 16384) == 0;
        close(fd);
        return ok;
    }
    long fsize() const { return mounted ? 0 : 8192; }
    ~SmallDisk()
    {
        if (mounted)
            umount2(dir.c_str(), MNT_DETACH);
    }
};

TEST(BatchReliability, AFullDiskStopsTheJobWithStatusOneAndNoPlotterRuns)
{
    const std::vector<std::string> jobs[] = {
        {"NAME=WATER", "TABLE=SHORT"},
        {"NAME=WATER", "PLOT=M=CRT"},
    };
    for (const std::vector<std::string> &args : jobs) {
        Scratch s;
        std::string env = data_elsewhere(s);
        SmallDisk disk(s.path("disk"));
        ASSERT_EQ(chdir(disk.dir.c_str()), 0);
        Job j;
        j.start(args, Job::PIPE, env, disk.fsize());
        int status = j.finish(60);
        ASSERT_EQ(chdir(s.dir.c_str()), 0);
        EXPECT_EQ(status, 1) << args[1] << "\n" << j.text;
        std::string last = last_line(j.text);
        EXPECT_EQ(last.rfind("can't write QUARN.", 0), 0u) << args[1] << "\n" << j.text;
        EXPECT_NE(last.find(disk.mounted ? "No space left on device" : "File too large"),
                  std::string::npos) << last;
        EXPECT_EQ(j.text.find("KURVO.EXE"), std::string::npos) << j.text;
    }
}

// A spool file the disk cannot take ends the job with the reason on standard error, its
// first line, and the note on the part kept on standard output.
TEST(BatchReliability, ASpoolFileOnAFullDiskSaysSoOnStandardError)
{
    Scratch s;
    std::string env = data_elsewhere(s);
    SmallDisk disk(s.path("d"));
    if (!disk.mounted)
        GTEST_SKIP() << "no tmpfs here: FilesAFailureCutShortAreNotLeftAsWhole has the EFBIG case";
    // QUARN.OUT goes to the current directory, which has room; the 21 KB spool copy to the
    // disk with 16 KB left.
    std::string err = s.path("err.txt");
    Job j;
    j.err_file = err;
    j.start({"NAME=WATER", "TABLE=SHORT", "SPOOL=d/book.txt"}, Job::PIPE, env);
    EXPECT_EQ(j.finish(60), 1) << j.text;
    EXPECT_EQ(read_file(err), "can't write d/book.txt: No space left on device\n") << j.text;
    EXPECT_EQ(j.text.find("can't write"), std::string::npos) << j.text;
    EXPECT_NE(j.text.find("the spool file cut short is kept as " + s.path("d/book.txt.partial")),
              std::string::npos) << j.text;
}

// A CSV file cut short (a file size limit between QUARN.OUT's size and the single-phase
// table's) stops the job and is not left behind looking whole, nor are the tables before it.
// R134A's long book in SI is one whose single-phase table outgrows QUARN.OUT.
TEST(BatchReliability, ACsvFileCutShortIsRemoved)
{
    const std::vector<std::string> job = {"NAME=R134A", "TABLE=LONG", "UNITS=SI", "CSV=W"};
    Scratch s;
    std::string env = data_elsewhere(s);
    Job whole;
    whole.start(job, Job::PIPE, env + "\nQUARN=O");
    ASSERT_EQ(whole.finish(60), 0) << whole.text;
    struct stat out, last;
    ASSERT_EQ(stat("QUARN.OUT", &out), 0);
    ASSERT_EQ(stat("W-5-single-phase.csv", &last), 0);
    ASSERT_GT(last.st_size, out.st_size + 64) << "the limit must fall between the two";
    for (const char *f : {"QUARN.OUT", "W-1-sat-by-t.csv", "W-2-sat-by-t-transport.csv",
                          "W-3-sat-by-p.csv", "W-4-sat-by-p-transport.csv",
                          "W-5-single-phase.csv"})
        remove(f);
    Job cut;
    cut.start(job, Job::PIPE, env, (out.st_size + last.st_size) / 2);
    EXPECT_EQ(cut.finish(60), 1) << cut.text;
    EXPECT_EQ(last_line(cut.text), "can't write W-5-single-phase.csv: File too large") << cut.text;
    // The book is not whole: none of its files stays to refuse the rerun, which works.
    for (const char *f : {"W-1-sat-by-t.csv", "W-4-sat-by-p-transport.csv",
                          "W-5-single-phase.csv"})
        EXPECT_FALSE(file_exists(f)) << f;
    Job again;
    again.start(job, Job::PIPE, env);
    EXPECT_EQ(again.finish(60), 0) << again.text;
}

// Printed text that could not go anywhere is a failed job, not a good one.
TEST(BatchReliability, APrinterThatTakesNothingFailsTheJob)
{
    struct Case {
        const char *name;
        std::string printer;   // QUARN_PRINTER, or "" for lp
        const char *reason;
    };
    const Case cases[] = {
        {"printer on /dev/full", "/dev/full", "No space left on device"},
        {"QUARN_PRINTER in a missing directory", "nodir/printer.txt", "No such file or directory"},
        {"lp fails and PRN.TXT cannot be written", "", "Is a directory"},
    };
    for (const Case &c : cases) {
        Scratch s;
        copy_bundled_data();
        mkdir("bin", 0755);
        write_file("bin/lp", "#!/bin/sh\nexit 1\n");
        chmod("bin/lp", 0755);
        mkdir("PRN.TXT", 0755);
        std::string env = "PATH=" + s.path("bin") + ":/usr/bin:/bin\nQUARN_PRINTER=" + c.printer;
        RunResult r = run_program("quarn", {"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"}, env);
        EXPECT_EQ(r.status, 1) << c.name << "\n" << r.out;
        EXPECT_EQ(last_line(r.out), std::string("can't write PRN: ") + c.reason) << c.name;
        EXPECT_FALSE(file_exists("QUARN.OUT")) << c.name;
    }
}

// With descriptor 1 closed at start the spool file must not become standard output; with
// standard output a pipe nobody reads, the job still writes its spool file and cleans up.
TEST(BatchReliability, AClosedOrBrokenStandardOutputLeavesTheSpoolFileWhole)
{
    for (Job::Stdout mode : {Job::CLOSED, Job::BROKEN_PIPE}) {
        Scratch s;
        copy_bundled_data();
        Job j;
        j.start({"NAME=WATER", "TABLE=SHORT", "SPOOL=book.txt"}, mode);
        EXPECT_EQ(j.finish(60), 0) << mode << "\n" << j.text;
        std::string book = read_file(s.path("book.txt").c_str());
        if (!file_exists("book.txt"))
            book = read_file("BOOK.TXT");
        EXPECT_GT(book.size(), 10000u) << mode;
        EXPECT_EQ(book.find("accessing database"), std::string::npos) << mode;
        EXPECT_FALSE(file_exists("QUARN.OUT")) << mode;
    }
}

// A printer that blocks (a FIFO nobody reads) must not make the program deaf to SIGTERM.
TEST(BatchReliability, OneSignalEndsAJobBlockedOnThePrinter)
{
    Scratch s;
    copy_bundled_data();
    ASSERT_EQ(mkfifo("printer.fifo", 0644), 0);
    Job j;
    j.start({"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"}, Job::PIPE,
            "QUARN_PRINTER=" + s.path("printer.fifo"));
    ASSERT_TRUE(j.wait_for_text("tap spacebar", 30)) << j.text;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));   // into the open
    kill(j.pid, SIGTERM);
    EXPECT_EQ(j.finish(10), 1) << j.text;
    EXPECT_EQ(last_line(j.text), "terminated by SIGTERM") << j.text;
    EXPECT_FALSE(file_exists("QUARN.OUT"));
}

} // namespace

namespace {

// Whether process pid still runs (a zombie has ended).
bool process_runs(pid_t pid)
{
    std::string stat = read_file("/proc/" + std::to_string(pid) + "/stat");
    size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size())
        return false;
    char state = stat[paren + 2];
    return state != 'Z' && state != 'X';
}

// An lp that never ends, whether it takes the text or not, must not make the job deaf to
// SIGTERM: the first one ends it, cleaned up, and lp with it.
TEST(BatchReliability, OneSignalEndsAJobWhoseLpNeverEnds)
{
    struct Case {
        const char *name, *script;
    };
    const Case cases[] = {
        {"lp takes the text, then hangs",
         "#!/bin/sh\necho $$ >lp.pid\ncat >/dev/null\nexec sleep 600\n"},
        {"lp takes nothing", "#!/bin/sh\necho $$ >lp.pid\nexec sleep 600\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Scratch s;
        copy_bundled_data();
        mkdir("bin", 0755);
        write_file("bin/lp", c.script);
        chmod("bin/lp", 0755);
        Job j;
        j.start({"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"}, Job::PIPE,
                "PATH=" + s.path("bin") + ":/usr/bin:/bin");
        ASSERT_TRUE(j.wait_for_text("tap spacebar", 30)) << j.text;
        std::this_thread::sleep_for(std::chrono::milliseconds(500));   // into the wait on lp
        kill(j.pid, SIGTERM);
        EXPECT_EQ(j.finish(10), 1) << j.text;
        EXPECT_EQ(last_line(j.text), "terminated by SIGTERM") << j.text;
        EXPECT_FALSE(file_exists("QUARN.OUT"));
        pid_t lp = (pid_t)atoi(read_file("lp.pid").c_str());
        ASSERT_GT(lp, 0);
        bool runs = process_runs(lp);
        if (runs)
            kill(lp, SIGKILL);
        EXPECT_FALSE(runs) << "lp left running";
    }
}

// A link planted under the name of a file the job writes is refused, and whatever it points
// to (a file of the user's, or a name not yet taken) is left as it was.
TEST(BatchReliability, FilesAreNeverWrittenThroughAPlantedLink)
{
    struct Case {
        const char *link;
        std::vector<std::string> args;
        std::string env;
        const char *message;   // the last line
    };
    const std::string no_lp = "PATH=/nonexistent";
    const Case cases[] = {
        {"quarn.psb", {"NAME=WATER", "PLOT=M=CRT"}, "",
         "can't create output file QUARN.PSB (a symbolic link is in its place)"},
        {"Quarn.Plt", {"NAME=WATER", "PLOT=M=CRT"}, "",
         "can't create plot command file QUARN.PLT (a symbolic link is in its place)"},
        {"QUARN.OUT", {"NAME=WATER", "TABLE=SHORT"}, "",
         "can't create output file QUARN.OUT (a symbolic link is in its place)"},
        {"PRN.TXT", {"NAME=WATER", "TABLE=SHORT", "SPOOL=PRN"}, no_lp,
         "can't write PRN: Too many levels of symbolic links"},
        {"WATER-MOLLIER.svg", {"NAME=WATER", "PLOT=M=CRT"}, "",
         "plot failed: KURVO.EXE ended with exit code 1"},
    };
    for (const Case &c : cases)
        for (bool dangling : {false, true}) {
            SCOPED_TRACE(std::string(c.link) + (dangling ? " (dangling)" : ""));
            Scratch s;
            mkdir("work", 0755);
            ASSERT_EQ(chdir("work"), 0);
            copy_bundled_data();
            if (!dangling)
                write_file("../victim", "mine\n");
            ASSERT_EQ(symlink("../victim", c.link), 0);
            RunResult r = run_program("quarn", c.args, c.env);
            EXPECT_EQ(r.status, 1) << r.out;
            EXPECT_EQ(last_line(r.out), c.message) << r.out;
            if (dangling)
                EXPECT_FALSE(file_exists("../victim"));
            else
                EXPECT_EQ(read_file("../victim"), "mine\n");
            struct stat st;
            EXPECT_EQ(lstat(c.link, &st), 0);
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << "the link itself stays";
            if (std::string(c.link).find(".svg") != std::string::npos) {
                EXPECT_NE(r.out.find("can't write WATER-MOLLIER.svg: a symbolic link is in its "
                                     "place"), std::string::npos) << r.out;
            }
        }
}

// A plain file of such a name (a hard link to a user's file, say) is replaced, not written
// into; the way out removes what this job made and nothing else.
TEST(BatchReliability, TheJobRemovesOnlyTheFilesItMade)
{
    Scratch s;
    mkdir("work", 0755);
    ASSERT_EQ(chdir("work"), 0);
    copy_bundled_data();
    write_file("../victim", "mine\n");
    ASSERT_EQ(link("../victim", "QUARN.PSB"), 0);
    write_file("quarn.out", "my own notes\n");
    write_file("QUARN.TSH", "kept\n");
    RunResult r = run_program("quarn", {"NAME=WATER", "PLOT=T=CRT"});   // writes no QUARN.TSH
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(read_file("../victim"), "mine\n");
    EXPECT_EQ(read_file("quarn.out"), "my own notes\n");
    EXPECT_EQ(read_file("QUARN.TSH"), "kept\n");
    for (const char *made : {"QUARN.PSB", "QUARN.PLT", "QUARN.CRI", "QUARN.SAT"})
        EXPECT_FALSE(file_exists(made)) << made;
}

// A failure cuts short the files the job was writing: none is left to pass for a whole one
// or to refuse the rerun (the CSV book while QUARN.OUT meets a full disk; the spool file,
// which is set aside under a name of its own, said where).
TEST(BatchReliability, FilesAFailureCutShortAreNotLeftAsWhole)
{
    Scratch s;
    std::string env = data_elsewhere(s);
    const std::vector<std::string> csv_job = {"NAME=WATER", "TABLE=LONG", "CSV=W"};
    Job whole;
    whole.start(csv_job, Job::PIPE, env + "\nQUARN=O");
    ASSERT_EQ(whole.finish(60), 0) << whole.text;
    struct stat out;
    ASSERT_EQ(stat("QUARN.OUT", &out), 0);
    for (const char *f : {"QUARN.OUT", "W-1-sat-by-t.csv", "W-2-sat-by-t-transport.csv",
                          "W-3-sat-by-p.csv", "W-4-sat-by-p-transport.csv",
                          "W-5-single-phase.csv"})
        remove(f);
    // Half of QUARN.OUT is reached in the single-phase table, when its CSV file is smaller.
    for (const char *keep : {"", "\nQUARN=O"}) {
        SCOPED_TRACE(*keep ? "QUARN=O" : "QUARN unset");
        Job cut;
        cut.start(csv_job, Job::PIPE, env + keep, out.st_size / 2);
        EXPECT_EQ(cut.finish(60), 1) << cut.text;
        EXPECT_EQ(last_line(cut.text), "can't write QUARN.OUT: File too large") << cut.text;
        EXPECT_FALSE(file_exists("QUARN.OUT"));
        // The whole tables before the cut one go too: the book is not whole.
        for (const char *f : {"W-1-sat-by-t.csv", "W-2-sat-by-t-transport.csv",
                              "W-3-sat-by-p.csv", "W-4-sat-by-p-transport.csv",
                              "W-5-single-phase.csv"})
            EXPECT_FALSE(file_exists(f)) << f;
    }
    Job again;
    again.start(csv_job, Job::PIPE, env);
    EXPECT_EQ(again.finish(60), 0) << again.text;
    EXPECT_TRUE(file_exists("W-5-single-phase.csv"));

    // The spool copy is QUARN.OUT and a page eject: a limit one byte above QUARN.OUT cuts it.
    const std::vector<std::string> spool_job = {"NAME=WATER", "TABLE=SHORT", "SPOOL=book.txt"};
    Job first;
    first.start(spool_job, Job::PIPE, env + "\nQUARN=O");
    ASSERT_EQ(first.finish(60), 0) << first.text;
    ASSERT_EQ(stat("QUARN.OUT", &out), 0);
    std::string book = read_file("book.txt");
    ASSERT_GT(book.size(), (size_t)out.st_size);
    remove("book.txt");
    remove("QUARN.OUT");
    Job cut;
    cut.start(spool_job, Job::PIPE, env, out.st_size + 1);
    EXPECT_EQ(cut.finish(60), 1) << cut.text;
    // the error first, then the note on what is left
    EXPECT_NE(cut.text.find("can't write book.txt: File too large\nthe spool file cut short is "
                            "kept as " + s.path("book.txt.partial") + "\n"),
              std::string::npos) << cut.text;
    EXPECT_FALSE(file_exists("book.txt"));
    EXPECT_EQ(read_file("book.txt.partial"), book.substr(0, (size_t)out.st_size + 1));
    Job rerun;
    rerun.start(spool_job, Job::PIPE, env);
    EXPECT_EQ(rerun.finish(60), 0) << rerun.text;
    EXPECT_EQ(read_file("book.txt"), book);
}

} // namespace
