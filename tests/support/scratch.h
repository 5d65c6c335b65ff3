// Test helpers shared by the test programs: scratch directories and running the binary.
#pragma once
#include <string>
#include <sys/types.h>
#include <vector>

// Makes a fresh directory under /tmp and enters it; leaves and removes it on destruction.
// A user's data directory ($XDG_DATA_HOME) inside it, so that no test reads or writes the
// real home's database.
struct Scratch {
    std::string dir, old, old_xdg;
    bool had_xdg = false;
    Scratch();
    ~Scratch();
    std::string path(const std::string &name) const { return dir + "/" + name; }
};

// Sets an environment variable for a test and puts back what was there when it ends.
struct EnvGuard {
    std::string name, old;
    bool had = false;
    EnvGuard(const std::string &name, const char *value);   // null value: unset
    ~EnvGuard();
    EnvGuard(const EnvGuard &) = delete;
    EnvGuard &operator=(const EnvGuard &) = delete;
};

// Sets PATH for a test and puts back what was there (or its absence) when it ends.
struct PathGuard {
    std::string old;
    bool had = false, active = false;
    PathGuard() = default;
    explicit PathGuard(const std::string &path) { set(path); }
    void set(const std::string &path);
    void restore();
    ~PathGuard() { restore(); }
    PathGuard(const PathGuard &) = delete;
    PathGuard &operator=(const PathGuard &) = delete;
};
// The current PATH with dir in front.
std::string path_with(const std::string &dir);

void write_file(const std::string &path, const std::string &text);
std::string read_file(const std::string &path);
bool file_exists(const std::string &path);
// Copies the bundled data/QUARN.DAT (and QUARN.HLP) into the current directory.
void copy_bundled_data();

// The last line of a program's output, without a carriage return at its start.
std::string last_line(const std::string &out);

struct RunResult {
    int status;          // exit status, or 128+signal
    std::string out;     // standard output and standard error together
    std::string err;     // standard error alone, when asked for (out is then stdout alone)
};
// In a forked child: extends the environment by env (as run_program takes it) and runs path
// with the arguments; exits 127 when it cannot.
[[noreturn]] void exec_program(const std::string &path, const std::vector<std::string> &args,
                               const std::string &env);
// In the parent after the fork: reads fd (the child's output) to its end and closes it,
// then waits for the child; r gets the output and the exit status (128+signal).
void collect_child(pid_t pid, int fd, RunResult *r);
// Runs a built program (build/<prog>, or prog itself when it is an absolute path) in the
// current directory with the arguments,
// standard input from /dev/null, without a controlling terminal, the environment extended
// by env ("NAME=value" entries separated by newlines).
RunResult run_program(const std::string &prog, const std::vector<std::string> &args,
                      const std::string &env = "", bool split_stderr = false);
