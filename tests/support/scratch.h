// Test helpers shared by the test programs: scratch directories and running the binary.
#pragma once
#include <string>
#include <vector>

// Makes a fresh directory under /tmp and enters it; leaves and removes it on destruction.
struct Scratch {
    std::string dir, old;
    Scratch();
    ~Scratch();
    std::string path(const std::string &name) const { return dir + "/" + name; }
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

struct RunResult {
    int status;          // exit status, or 128+signal
    std::string out;     // standard output and standard error together
    std::string err;     // standard error alone, when asked for (out is then stdout alone)
};
// Runs a built program (build/<prog>, or prog itself when it is an absolute path) in the
// current directory with the arguments,
// standard input from /dev/null, without a controlling terminal, the environment extended
// by env ("NAME=value" entries separated by newlines).
RunResult run_program(const std::string &prog, const std::vector<std::string> &args,
                      const std::string &env = "", bool split_stderr = false);
