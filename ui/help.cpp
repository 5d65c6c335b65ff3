// The help viewer: one topic of a plain-text help file in a box.
//
// A topic starts at the line that is exactly its name (a-z folded, trailing blanks kept)
// and runs until a line that does not start with one of "^", " ", ">" or is not empty:
// "$" ends it, "?" ends it as a yes/no question, anything else ends it unshown.
#include "ui/help.h"
#include "platform/platform.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/file.h"
#include "ui/msg.h"
#include "ui/str.h"
#include <cstdio>
#include <string>
#include <vector>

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

static int help_fold(int key)
{
    return (key >= 'a' && key <= 'z') ? key - 'a' + 'A' : key;
}

// One topic as read, before any of it goes into a box: the file is one users edit, so the
// box's order and limits are checked here and never met as its fatal errors.
struct HelpTopic {
    std::vector<std::string> headers, text, footers;
    const char *note = nullptr;   // the first thing that was wrong, shown as the first line
    bool question = false;
};

static void help_note(HelpTopic &t, const char *note)
{
    if (!t.note)
        t.note = note;
}

// Reads the topic's body (the file is just past its name line).
static void help_read(FILE *f, HelpTopic &t)
{
    char line[HELP_LINE];
    auto header = [&](const char *text) {
        if (!t.text.empty() || !t.footers.empty()) {
            help_note(t, "NOTE: a header line after the text is shown as text");
            t.text.push_back(text);
        } else {
            t.headers.push_back(text);
        }
    };
    auto text = [&](const char *s) {
        if (!t.footers.empty())
            help_note(t, "NOTE: text after a footer line is shown before the footer");
        t.text.push_back(s);
    };
    while (readline(f, line, HELP_LINE) > 0) {
        char first = line[0];
        if (first == '^') {
            header(line + 1);
        } else if (first == ' ') {
            text(line + 1);
        } else if (first == '\0') {
            text(" ");
        } else if (first == '>') {
            t.footers.push_back(line + 1);
        } else if (first == '$') {
            if (tlen(line) > 1)
                t.footers.push_back(line + 1);
            break;
        } else if (first == '?') {
            t.footers.push_back(line + 1);
            t.question = true;
            break;
        } else {
            break;
        }
    }
    fclose(f);
}

// Cuts the topic to what a box holds: headers and footers beyond the frame's room become
// text, and text beyond the line store is left out.
static void help_fit(HelpTopic &t, const char *topic)
{
    while (t.headers.size() + t.footers.size() > BOX_MAX_HEADERS) {
        help_note(t, "NOTE: more than 20 header and footer lines, the rest shown as text");
        if (t.footers.size() > t.headers.size()) {
            t.text.push_back(t.footers.front());
            t.footers.erase(t.footers.begin());
        } else {
            t.text.insert(t.text.begin(), t.headers.back());
            t.headers.pop_back();
        }
    }
    bool blank = true;
    for (const std::vector<std::string> *part : {&t.headers, &t.text, &t.footers})
        for (const std::string &l : *part)
            blank = blank && tlen(l.c_str()) == 0;
    // No text before the footers, or nothing a box can show at all.
    if (t.text.empty() || blank)
        t.text.insert(t.text.begin(), std::string("ERROR: null help message for ") + topic);
    size_t frame = t.headers.size() + t.footers.size();
    if (t.text.size() + frame + (t.note ? 1 : 0) > BOX_MAX_LINES) {
        help_note(t, "NOTE: the topic is too long, its end is left out");
        t.text.resize(BOX_MAX_LINES - frame - 1);
    }
    if (t.note)
        t.text.insert(t.text.begin(), t.note);
}

// Shows the topic's body (the file is just past its name line); returns whether it is a question.
static bool help_body(FILE *f, const ColourSet &c, const char *topic)
{
    HelpTopic t;
    help_read(f, t);
    help_fit(t, topic);
    help_box(c);
    for (const std::string &l : t.headers)
        boxhed(l.c_str());
    for (const std::string &l : t.text)
        boxtxt(l.c_str());
    for (const std::string &l : t.footers)
        boxfot(l.c_str());
    boxsho();
    help_shown();
    return t.question;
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
        const char *found = findfile(file);
        msgkey(c, found && !plat_is_regular(found)
                      ? "ERROR: can't open help file (not a regular file)"
                      : "ERROR: can't open help file");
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
