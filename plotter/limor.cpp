// limor <command file>
//
// Opens the plot command file in the user's editor, $VISUAL, else $EDITOR, else vi, and
// waits for it. The editor's words are split on blanks and run without a shell, so that
// "emacs -nw" works and nothing in the variable or the file name is a shell command.
#include "plotter/common.h"
#include <cerrno>
#include <cstdlib>
#include <cstring>

int main(int argc, char **argv)
{
    com_prog = "limor";
    std::string file = com_trim(com_tail(argc, argv));
    if (file.empty())
        com_fail("usage: limor <command file>");
    std::string path = com_local_file(file);
    std::string data;
    if (!com_read_bytes(path.c_str(), data))
        com_fail("can't open command file " + file + ": " + strerror(errno));
    const char *ed = getenv("VISUAL");
    if (!ed || !*ed)
        ed = getenv("EDITOR");
    if (!ed || !*ed)
        ed = "vi";
    std::vector<std::string> argv_ed = com_words(ed);
    if (argv_ed.empty())
        argv_ed.push_back("vi");
    std::string prog = com_find_program(argv_ed[0]);
    if (prog.empty())
        com_fail("can't find the editor " + argv_ed[0]);
    std::string name = argv_ed[0];
    argv_ed[0] = prog;
    argv_ed.push_back(path);
    int st = com_run_wait(argv_ed);
    if (st < 0)
        com_fail("can't start the editor " + name);
    if (st == 127)
        com_fail("can't start the editor " + name);
    if (st != 0)
        com_fail("the editor " + name + " ended with status " + std::to_string(st));
    com_done("edited " + path + " with " + name);
}
