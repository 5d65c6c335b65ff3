// The help viewer: one topic of a plain-text help file in a box.
//
// A topic starts at the line that is exactly its name (a-z folded, trailing blanks kept)
// and runs until a line that does not start with one of "^", " ", ">" or is not empty:
// "$" ends it, "?" ends it as a yes/no question, anything else ends it unshown.
#include "ui/help.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/msg.h"
#include "ui/str.h"
#include <cstdio>
#include <string>

enum { HELP_LINE = 81 };   // 79 characters, the newline, the terminator

void (*help_wait_hook)() = nullptr;

static void help_shown()
{
    if (help_wait_hook)
        help_wait_hook();
}

static void help_box(const ColourSet &c)
{
    boxini(c.style, c.frame, c.header, c.text, c.footer);
}

static void help_null_line(const char *topic)
{
    std::string s = "ERROR: null help message for ";
    s += topic;
    boxtxt(s.c_str());
}

static int help_fold(int key)
{
    return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

// Shows the topic's body (the file is just past its name line); returns whether it is a question.
static bool help_body(FILE *f, const ColourSet &c, const char *topic)
{
    char line[HELP_LINE];
    unsigned count = 0;
    bool question = false;
    help_box(c);
    auto footer = [&](const char *text) {
        if (count == 0)
            help_null_line(topic);
        count++;
        boxfot(text);
    };
    while (readline(f, line, HELP_LINE) > 0) {
        char first = line[0];
        if (first == '^') {
            boxhed(line + 1);
        } else if (first == ' ') {
            count++;
            boxtxt(line + 1);
        } else if (first == '\0') {
            count++;
            boxtxt(" ");
        } else if (first == '>') {
            footer(line + 1);
        } else if (first == '$') {
            if (tlen(line) > 1)
                footer(line + 1);
            break;
        } else if (first == '?') {
            footer(line + 1);
            question = true;
            break;
        } else {
            break;
        }
    }
    fclose(f);
    if (count == 0)
        help_null_line(topic);
    boxsho();
    help_shown();
    return question;
}

static int help_answer(bool question)
{
    for (;;) {
        int key = help_fold(boxkey());
        if (question) {
            if (key == 'Y' || key == 'N')
                return key;
            if (key == KEY_ESC)
                return 'N';
            if (key == KEY_ENTER)
                return 'Y';
        } else if (key == ' ' || key == KEY_ENTER || key == KEY_ESC) {
            return key;
        }
    }
}

int helpview(const char *file, const ColourSet &c, const char *topic)
{
    if (!topic || !tlen(topic))
        return 0;
    FILE *f = openfile(file, "rt");
    if (!f) {
        msgkey(c, "ERROR: can't open help file");
        return 0;
    }
    crtsave();
    char line[HELP_LINE];
    bool found = false;
    while (readline(f, line, HELP_LINE) > 0)
        if (cisame(line, topic)) {
            found = true;
            break;
        }
    int result = 0;
    if (!found) {
        fclose(f);
        std::string s = "Sorry, no help for: ";
        s += topic;
        help_box(c);
        boxtxt(s.c_str());
        boxfot("tap the spacebar or click the mouse to proceed");
        boxsho();
        help_shown();
        getkey();
    } else {
        result = help_answer(help_body(f, c, topic));
    }
    boxend();
    crtrest();
    return result;
}
