/*
 * Runs another program in the foreground and reports a failed start, beside two small queries of
 * the system. runprog echoes the command line, has run_find turn the DOS name into a path, and
 * brackets plat_run with crt_suspend and crt_resume. A negative result is an error number with its
 * sign changed; its text is shown and a key awaited before the code goes back to the caller.
 */
#include "ui/run.h"
#include "platform/platform.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/str.h"
#include <cstdio>
#include <cstring>
#include <string>

unsigned short freeparas()
{
    return (unsigned short)plat_free_paras();
}

// The letter matches in either case; an unset variable gives 0, just as one without the letter
// does.
int envhas(const char *name, char letter)
{
    const char *v = plat_getenv(name);
    return v && chipos(letter, v) ? 1 : 0;
}

// ---- runprog ---------------------------------------------------------------

enum { RUN_PATH = 4096 };

const char *run_program_dir = nullptr;

// A DOS program name is found as the executable of that name without its extension,
// beside this program, then along PATH; never in the current directory (a kurvo left in a
// shared directory would run with the user's rights) unless the name says so.
static bool run_find(const char *program, char *out)
{
    char name[256];
    const char *slash = strrchr(program, '/');
    const char *base = slash ? slash + 1 : program;
    size_t n = strlen(base);
    const char *dot = strrchr(base, '.');
    // A leading dot is not taken for an extension: LIST.COM is cut to LIST, but .COM stays whole.
    if (dot && dot != base)
        n = (size_t)(dot - base);
    if (n == 0 || n >= sizeof name)
        return false;
    for (size_t i = 0; i < n; i++)
        name[i] = (char)((base[i] >= 'A' && base[i] <= 'Z') ? base[i] - 'A' + 'a' : base[i]);
    name[n] = 0;
    if (slash) {
        std::string dir(program, (size_t)(slash - program));
        // A name such as /LIST leaves an empty directory part, which means the root.
        return file_in_dir(dir.empty() ? "/" : dir.c_str(), name, out, RUN_PATH);
    }
    const char *beside = run_program_dir ? run_program_dir : plat_exe_dir();
    return (beside && *beside && file_in_dir(beside, name, out, RUN_PATH)) ||
           file_on_path(name, false, out, RUN_PATH);
}

static const char *run_error_text(int code)
{
    switch (code) {
    case 1: return " (invalid function call)";
    case 2: return " (file not found)";
    case 3: return " (path not found)";
    case 5: return " (access denied)";
    case 8: return " (insufficient memory)";
    case 10: return " (invalid environment)";
    case 11: return " (invalid format)";
    default: return " (unexpected error code)";
    }
}

short runprog(const char *program, const char *tail)
{
    if (!program)
        program = "";
    if (!tail)
        tail = "";
    crtputs(program);
    crtputs(" ");
    crtputs(tail);
    crtputs("\n");
    static char path[RUN_PATH];
    // Error 2 negated, so a failed search is reported through the same path as a failed start.
    int code = -2;
    if (run_find(program, path)) {
        crt_suspend();
        code = plat_run(path, program, tail);
        crt_resume();
    }
    if (code < 0) {
        char num[16];
        snprintf(num, sizeof num, "%i", -code);
        crtputs("can't run program... error code=");
        crtputs(num);
        crtputs(run_error_text(-code));
        crtputs("\nconsult DOS technical reference manual for details\n");
        tapkey();
    }
    return (short)code;
}
