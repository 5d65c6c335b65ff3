/*
 * Runs the equipment menu as a loop: each choice calls its solver or switches the printer or
 * units, then the menu is drawn again, until a zero choice returns. Without a ready model it
 * returns at once.
 */
#include "equipment/equipment.h"

#include "model/model.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/crt.h"
#include "ui/menu.h"

void equipment_menu()
{
    if (model_ready == 0)
        return;
    for (;;) {
        menu_open();
        mentxt("Junction (3-way)");
        mentxt("Mixer (any number of streams)");
        mentxt("Separator (liquid from mixture)");
        mentxt("Nozzle (expansion)");
        mentxt("Turbine/expander (adiabatic)");
        mentxt("Compressor/pump (adiabatic)");
        // Fetched again on every pass, so these two texts can follow a switch made below.
        mentxt(printer_item());
        mentxt(units_item());
        menu_show("return");

        int item = menu_choose("EQUIPMENT_MENU");
        if (!item)
            return;

        // Case numbers follow the order of the mentxt calls, so both must change together.
        switch (item) {
        case 1: solve_junction(); break;
        case 2: solve_mixer(); break;
        case 3: solve_separator(); break;
        case 4: solve_nozzle(); break;
        case 5: solve_turbine(); break;
        case 6: solve_compressor(); break;
        case 7: printer_switch(); break;
        case 8: units_switch(); break;
        default: break;
        }
    }
}
