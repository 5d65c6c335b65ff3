// The main menu: rebuilt after every action so that it always shows the current state.
#include "shell/mainmenu.h"
#include "equipment/equipment.h"
#include "model/model.h"
#include "plots/plots.h"
#include "reports/reports.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/units.h"
#include "shell/shell.h"
#include "substance/substance.h"
#include "ui/crt.h"
#include "ui/menu.h"
#include "ui/msg.h"
#include "ui/run.h"
#include <cstdio>

static void mainmenu_build()
{
    menu_open();
    char line[96];
    snprintf(line, sizeof line, "substance=%s, Spool=%s, Method=%s",
             selected.name[0] ? selected.name : "unspecified", channel.device_name,
             method_table[selected_method]->name);
    menhed(line);
    mentxt("List available substances");
    mentxt("Select a substance");
    mentxt("Modify/add a substance");
    mentxt(printer_item());
    mentxt(units_item());
    if (model_ready) {
        mentxt("Compute/list properties");
        mentxt("Table of properties");
        mentxt("Graph of properties");
        mentxt("Equipment (turbine, pump, nozzle, etc.)");
    }
    menu_show("quit");
}

static void mainmenu_run(int item)
{
    switch (item) {
    case 1: dbaccess(0); break;
    case 2: dbaccess(1); break;
    case 3: dbedit(); break;
    case 4: printer_switch(); break;
    case 5: units_switch(); break;
    case 6: properties_menu(); break;
    case 7: table_of_properties(); break;
    case 8: plotmenu(); break;
    case 9: equipment_menu(); break;
    default: break;
    }
}

// Alt+E: a menu of the estimation methods, the current one highlighted. A new choice
// rebuilds the selected substance with it at once, so that every screen, table and chart
// from here on comes from the method the header names; a substance the method cannot fit
// gets its message and stays unselected until another method or substance is chosen.
static void mainmenu_method()
{
    menu_open();
    menhed("estimation method");
    // What each method is, beside its name: the hot keys follow the names.
    for (int i = 0; i < method_count(); i++)
        mentxt(method_table[i]->menu_text);
    menu_show("return");
    menset(selected_method + 1);
    int item = menu_choose("METHOD_MENU");
    if (item < 1 || item > method_count() || item - 1 == selected_method)
        return;
    selected_method = item - 1;
    if (selected.name[0])
        initialize_properties();
}

static void mainmenu_memory()
{
    char msg[64];
    snprintf(msg, sizeof msg, "available memory = %u K-bytes", (unsigned)(freeparas() / 64));
    msgkey(message_colours, msg);
}

void mainmenu()
{
    for (;;) {
        batch_mode = false;
        mainmenu_build();
        for (;;) {
            int key, item;
            mensel(menu_colours.highlight, &key, &item);
            if (key == KEY_ESC) {
                menend();
                return;
            }
            if (key == '?') {
                showhelp(help_colours, "MAIN_MENU");
                continue;
            }
            if (key == KEY_ALT_M) {
                menend();
                mainmenu_memory();
                break;
            }
            if (key == KEY_ALT_E) {
                menend();
                mainmenu_method();
                break;
            }
            if (key == KEY_ENTER) {
                menend();
                mainmenu_run(item);
                break;
            }
        }
    }
}
