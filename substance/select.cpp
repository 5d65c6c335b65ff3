// Listing the database in a scrolling box, or picking the substance to work on.
#include "model/model.h"
#include "services/services.h"
#include "substance/substance.h"
#include "ui/box.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "ui/str.h"
#include <cstdio>

static const char SELECT_VIEW[] = "use \x18\x19 to view";

// The box and the menu show a window over the table instead of a copy of every name, so a
// database of any size can be listed.
static const SubstanceTable *select_table;

static const char *select_name(int line)
{
    return select_table->rec[line - 1].name;
}

static int select_width(const SubstanceTable &t)
{
    int w = 0;
    for (int i = 0; i < t.count; i++)
        if ((int)slen(t.rec[i].name) > w)
            w = (int)slen(t.rec[i].name);
    select_table = &t;
    return w;
}

static void select_load(SubstanceTable *t)
{
    db_table_init(t);
    msgsho(message_colours, "accessing database... please wait");
    FILE *f = db_open();
    crtclear();
    msgsho(message_colours, "reading database... please wait");
    db_read(t, f, " found in database");
    if (t->count == 0) {
        dbfree(t);
        terminate("database is empty or corrupted");
    }
    crtclear();
}

static void select_list(const SubstanceTable &t)
{
    const ColourSet &c = menu_colours;
    boxini(c.style, c.frame, c.header, c.footer, c.footer);
    boxsrc(t.count, select_name, select_width(t));
    boxfot(SELECT_VIEW);
    boxfot("Esc to cancel");
    boxsho();
    // With hundreds of names, the first letters of one take the list to it: the box has no
    // hot keys, so every printable key but "?" is free for that.
    BoxFind typed = {};
    bool searching = false;
    for (;;) {
        if (searching)
            boxfind_mark(&typed);
        int key = getkey();
        bool moved = boxscroll(key);
        if (searching && (moved || key == '?')) {
            typed = BoxFind{};
            searching = false;
            boxsho();
        }
        if (moved)
            continue;
        if (key == KEY_ESC)
            break;
        if (key == '?') {
            showhelp(help_colours, "LIST_SUBSTANCES");
        } else if (key == '/') {
            typed = BoxFind{};
            searching = true;
        } else if (key == KEY_BS && searching) {
            int line = boxfind_key(&typed, key);
            if (line)
                boxshow_line(line);
            else
                boxsho();
        } else if (int line = boxfind_key(&typed, key)) {
            searching = true;
            boxshow_line(line);
        }
    }
    boxend();
}

// Returns the chosen entry's index, or -1 when the user cancelled.
static int select_pick(const SubstanceTable &t)
{
    const ColourSet &c = menu_colours;
    menini(c.style, c.frame, c.header, c.footer, c.footer);
    mensrc(t.count, select_name, select_width(t));
    menfind();
    menfot(SELECT_VIEW);
    menfot("Enter to select");
    menfot("Esc to cancel");
    mensho();
    int chosen = -1;
    for (;;) {
        int key, item;
        mensel(c.highlight, &key, &item);
        if (key == KEY_ESC)
            break;
        if (key == '?') {
            showhelp(help_colours, "SELECT_SUBSTANCE");
            continue;
        }
        if (key == KEY_ENTER && item >= 1 && item <= t.count) {
            chosen = item - 1;
            break;
        }
    }
    menend();
    return chosen;
}

void dbaccess(int mode)
{
    SubstanceTable t;
    select_load(&t);
    if (mode == 1) {
        int chosen = select_pick(t);
        if (chosen >= 0) {
            // The menu and the table are gone before the model is fitted, so nothing is
            // left open if the fitting ends the program.
            Substance s = t.rec[chosen];
            dbfree(&t);
            selected = s;
            initialize_properties();
            return;
        }
    } else {
        select_list(t);
    }
    dbfree(&t);
}
