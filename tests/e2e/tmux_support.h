// A program in a real terminal: a tmux session of its own (private server socket, no user
// configuration), keys sent to it, its pane read back as text.
#pragma once
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

inline std::string tmux_quote(const std::string &s)
{
    std::string q = "'";
    for (char c : s) {
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

inline std::string tmux_shell(const std::string &cmd, int *status = nullptr)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        if (status)
            *status = -1;
        return out;
    }
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int st = pclose(p);
    if (status)
        *status = st;
    return out;
}

inline bool tmux_available()
{
    int st = 0;
    tmux_shell("tmux -V 2>/dev/null", &st);
    return st == 0;
}

struct TmuxSession {
    std::string socket;   // private server: killing it touches nothing else
    std::string socket_path;
    std::string dir;
    bool running = false;

    // Starts command (a shell command line) in dir, in a cols x rows pane with TERM set to
    // term, LANG=C.UTF-8 and a plain "$ " prompt for what runs after it.
    bool start(const std::string &command, const std::string &workdir, int cols = 80,
               int rows = 25, const std::string &term = "tmux-256color")
    {
        dir = workdir;
        socket = "quarn-e2e-" + std::to_string(getpid()) + "-" +
                 std::to_string(counter()++);
        std::string conf = dir + "/tmux.conf";
        FILE *f = fopen(conf.c_str(), "w");
        if (!f)
            return false;
        fprintf(f, "set -g status off\nset -g default-terminal %s\nset -g history-limit 2000\n"
                   "set -g escape-time 0\n",
                term.c_str());
        fclose(f);
        std::string cmd = "tmux -u -L " + socket + " -f " + tmux_quote(conf) +
                          " new-session -d -s main -x " + std::to_string(cols) + " -y " +
                          std::to_string(rows) + " -c " + tmux_quote(dir) + " " +
                          tmux_quote("env LANG=C.UTF-8 PS1='$ ' sh -c " + tmux_quote(command)) +
                          " 2>&1";
        int st = 0;
        tmux_shell(cmd, &st);
        running = st == 0;
        if (running) {
            socket_path = tmux("display -p -t main '#{socket_path}'");
            while (!socket_path.empty() && socket_path.back() == '\n')
                socket_path.pop_back();
        }
        return running;
    }

    std::string tmux(const std::string &args, int *status = nullptr) const
    {
        return tmux_shell("tmux -u -L " + socket + " " + args + " 2>/dev/null", status);
    }

    // Keys by tmux's names ("Down", "Escape", "Enter", "M-m", "p").
    void keys(const std::vector<std::string> &names) const
    {
        std::string args;
        for (const std::string &k : names)
            args += " " + tmux_quote(k);
        tmux("send-keys -t main" + args);
    }

    // Bytes exactly as given (text, or an escape sequence such as a mouse report).
    void literal(const std::string &text) const
    {
        tmux("send-keys -t main -l " + tmux_quote(text));
    }

    // The visible pane; with escapes, the SGR colour sequences too.
    std::string capture(bool escapes = false) const
    {
        return tmux(std::string("capture-pane -p -t main") + (escapes ? " -e" : ""));
    }

    // The visible pane and the scrollback above it.
    std::string capture_all() const { return tmux("capture-pane -p -S - -t main"); }

    std::vector<std::string> lines() const
    {
        std::vector<std::string> v;
        std::string s = capture(), cur;
        for (char c : s) {
            if (c == '\n') {
                v.push_back(cur);
                cur.clear();
            } else {
                cur += c;
            }
        }
        if (!cur.empty())
            v.push_back(cur);
        return v;
    }

    // Waits until the pane shows text (or, with gone, no longer shows it).
    bool wait_for(const std::string &text, int timeout_ms = 5000, bool gone = false) const
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        for (;;) {
            bool has = capture().find(text) != std::string::npos;
            if (has != gone)
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(40));
        }
    }

    void resize(int cols, int rows) const
    {
        tmux("resize-window -t main -x " + std::to_string(cols) + " -y " +
             std::to_string(rows));
    }

    void kill()
    {
        if (running) {
            tmux("kill-server");
            if (!socket_path.empty())
                unlink(socket_path.c_str());   // the server may leave it behind
        }
        running = false;
    }

    ~TmuxSession() { kill(); }

private:
    static int &counter()
    {
        static int n = 0;
        return n;
    }
};

// An xterm (X10) mouse report: button 0 left, 2 right, 3 release, 35 motion; x and y from 0.
inline std::string tmux_mouse(int button, int x, int y)
{
    std::string s = "\033[M";
    s += (char)(32 + button);
    s += (char)(33 + x);
    s += (char)(33 + y);
    return s;
}
