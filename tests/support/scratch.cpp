/*
 * Gives tests a private working directory, temporary environment changes, small file helpers and a
 * way to run a program and capture its output. Scratch, EnvGuard and PathGuard each save the old
 * state first and put it back later; since directory and environment belong to the whole process,
 * nested guards must end in reverse order. run_program forks: the child goes through exec_program
 * and does not return, while the parent collects output and status through collect_child.
 */
#include "tests/support/scratch.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#ifndef QUARN_SOURCE_DIR
#define QUARN_SOURCE_DIR "."
#endif
#ifndef QUARN_BINARY_DIR
#define QUARN_BINARY_DIR "."
#endif

Scratch::Scratch()
{
    // mkdtemp overwrites the X's in place, so this has to be a writable array.
    char tmpl[] = "/tmp/quarn-test-XXXXXX";
    char *d = mkdtemp(tmpl);
    dir = d ? d : "/tmp";
    char cwd[4096];
    old = getcwd(cwd, sizeof cwd) ? cwd : "/";
    if (chdir(dir.c_str()) != 0)
        abort();
    const char *x = getenv("XDG_DATA_HOME");
    // The flag tells an unset variable from one set to an empty string, which old_xdg alone
    // cannot.
    had_xdg = x != nullptr;
    old_xdg = x ? x : "";
    setenv("XDG_DATA_HOME", (dir + "/.xdg-data").c_str(), 1);
}

Scratch::~Scratch()
{
    if (had_xdg)
        setenv("XDG_DATA_HOME", old_xdg.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    if (chdir(old.c_str()) != 0) {
    }
    std::string cmd = "rm -rf '" + dir + "'";
    // Only a directory with the mkdtemp prefix is removed. If the constructor fell back to plain
    // "/tmp", the test fails and nothing is deleted.
    if (dir.rfind("/tmp/quarn-test-", 0) == 0 && system(cmd.c_str()) != 0) {
    }
}

EnvGuard::EnvGuard(const std::string &n, const char *value) : name(n)
{
    const char *p = getenv(name.c_str());
    had = p != nullptr;
    old = p ? p : "";
    if (value)
        setenv(name.c_str(), value, 1);
    else
        unsetenv(name.c_str());
}

EnvGuard::~EnvGuard()
{
    if (had)
        setenv(name.c_str(), old.c_str(), 1);
    else
        unsetenv(name.c_str());
}

void PathGuard::set(const std::string &path)
{
    // Only the first set saves PATH: after set("A") and set("B"), restore brings back the value
    // from before "A".
    if (!active) {
        const char *p = getenv("PATH");
        had = p != nullptr;
        old = p ? p : "";
        active = true;
    }
    setenv("PATH", path.c_str(), 1);
}

void PathGuard::restore()
{
    if (!active)
        return;
    if (had)
        setenv("PATH", old.c_str(), 1);
    else
        unsetenv("PATH");
    active = false;
}

std::string path_with(const std::string &dir)
{
    const char *p = getenv("PATH");
    return dir + ":" + (p ? p : "");
}

void write_file(const std::string &path, const std::string &text)
{
    std::ofstream f(path, std::ios::binary);
    f << text;
}

std::string read_file(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

bool file_exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

void copy_bundled_data()
{
    write_file("QUARN.DAT", read_file(QUARN_SOURCE_DIR "/data/QUARN.DAT"));
    write_file("QUARN.HLP", read_file(QUARN_SOURCE_DIR "/data/QUARN.HLP"));
}

// Trailing newlines go first, so "a\n\rb\n\n" becomes "a\n\rb", then "\rb", and "b" is returned.
std::string last_line(const std::string &out)
{
    std::string s = out;
    while (!s.empty() && s.back() == '\n')
        s.pop_back();
    size_t nl = s.find_last_of('\n');
    std::string line = nl == std::string::npos ? s : s.substr(nl + 1);
    if (!line.empty() && line[0] == '\r')
        line.erase(0, 1);
    return line;
}

void exec_program(const std::string &path, const std::vector<std::string> &args,
                  const std::string &env)
{
    std::stringstream es(env);
    std::string kv;
    while (std::getline(es, kv))
        if (!kv.empty())
            putenv(strdup(kv.c_str()));
    std::vector<char *> argv;
    argv.push_back((char *)path.c_str());
    for (const std::string &a : args)
        argv.push_back((char *)a.c_str());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    // _exit skips the exit handlers and stdio buffers inherited from the parent.
    _exit(127);
}

void collect_child(pid_t pid, int fd, RunResult *r)
{
    char buf[4096];
    ssize_t n;
    // Drain before waiting: a child blocked on a full pipe would never exit.
    while ((n = read(fd, buf, sizeof buf)) > 0)
        r->out.append(buf, (size_t)n);
    close(fd);
    int st = 0;
    waitpid(pid, &st, 0);
    // A child killed by signal 6 gives 134.
    r->status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

RunResult run_program(const std::string &prog, const std::vector<std::string> &args,
                      const std::string &env, bool split_stderr)
{
    RunResult r = {-1, "", ""};
    std::string path = prog[0] == '/' ? prog : std::string(QUARN_BINARY_DIR) + "/" + prog;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    // A file, not a second pipe: nothing to juggle while both are being written.
    char errname[] = "/tmp/quarn-stderr-XXXXXX";
    int errfd = split_stderr ? mkstemp(errname) : -1;
    pid_t pid = fork();
    if (pid == 0) {
        setsid();   // no controlling terminal, as in cron or CI
        int in = open("/dev/null", O_RDONLY);
        dup2(in, 0);
        dup2(fds[1], 1);
        dup2(errfd >= 0 ? errfd : fds[1], 2);
        if (errfd >= 0)
            close(errfd);
        close(fds[0]);
        close(fds[1]);
        exec_program(path, args, env);
    }
    // While the parent holds a write end, the read in collect_child never reaches end of file.
    close(fds[1]);
    collect_child(pid, fds[0], &r);
    if (errfd >= 0) {
        close(errfd);
        r.err = read_file(errname);
        unlink(errname);
    }
    return r;
}
