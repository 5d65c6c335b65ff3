// English or SI: every value is held in English units; SI is a display and entry
// conversion only.
#include "services/units.h"
#include "model/unit_factors.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "ui/crt.h"
#include <cstdio>

// These are the English values, in force until unitset copies a table row. The power factor is not
// 1 because both systems show power in kilowatts.
UnitSystem units = {false, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0.0002930712f};

// Row 0 is English and row 1 SI, picked by units.si. unit_columns prints exactly ten lines from a
// row.
static const char *const unit_lines[2][10] = {
    {"temperature is in degrees F", "pressure is in psia", "specific volume is in ft3/lbm",
     "specific energy is in Btu/lbm", "specific heat is in Btu/lbm-F",
     "thermal conductivity is in Btu/hr-ft-F", "dynamic viscosity is in lbm/hr-ft",
     "velocity is in ft/sec", "mass flow rate is in lb/hr", "power is in Kilowatts"},
    {"temperature is in degrees C", "pressure is in bars", "specific volume is in m3/kg",
     "specific energy is in KJ/kg", "specific heat is in KJ/kg-C",
     "thermal conductivity is in W/m-C", "dynamic viscosity is in poise",
     "velocity is in m/sec", "mass flow rate is in kg/sec", "power is in Kilowatts"},
};

// Must follow every change of units.si: the labels read the flag directly, so without this call
// they would name one system while the factors still convert to the other.
void unitset()
{
    const float *f = unit_factors[units.si ? 1 : 0];
    units.t_offset = f[0];
    units.t_scale = f[1];
    units.p_factor = f[2];
    units.v_factor = f[3];
    units.h_factor = f[4];
    units.cp_factor = f[5];
    units.k_factor = f[6];
    units.d_factor = f[7];
    units.u_factor = f[8];
    units.f_factor = f[9];
    units.power_factor = f[10];
}

// The ten unit lines in two columns of 38 characters, odd lines on the left.
static void unit_columns(void (*put)(const char *))
{
    // Even indexes fill the left column and odd ones end the row. The longest label, thermal
    // conductivity in English units, is exactly 38 characters; with four spaces and the terminator
    // it takes 43 of the 48 bytes.
    for (int i = 0; i < 10; i++) {
        char cell[48];
        snprintf(cell, sizeof cell, "%-38s%s", unit_lines[units.si ? 1 : 0][i],
                 i % 2 ? "\n" : "    ");
        put(cell);
    }
}

void unitshow()
{
    crtclear();
    crtputs("\n\n\n\n\n\n\n");
    crtputs(units.si ? "SI units selected                         Prandtl Number = 100 D*Cp/K\n\n"
                     : "English units selected                    Prandtl Number = D*Cp/K\n\n");
    unit_columns(crtputs);
    crtputs("\n");
    tapkey();
}

// Heads a report through echotext, while unitshow writes the same unit columns to the screen alone
// and waits for a key. A batch job keeps the text already on its screen.
void showhead()
{
    if (!batch_mode)
        crtclear();
    curshow(true);
    echotext(BANNER1);
    echotext(method_heading());
    echotext("\n");
    echotext(BANNER2);
    echotext(units.si
                 ? "\n\nSI units                                  Prandtl Number = 100 D*Cp/K\n"
                 : "\n\nEnglish units                             Prandtl Number = D*Cp/K\n");
    unit_columns(echotext);
    echotext("\nsubstance: ");
    echotext(selected.name);
    echotext("\n");
}

void units_switch()
{
    units.si = !units.si;
    unitset();
    unitshow();
}

const char *units_item()
{
    return units.si ? "Units->English (to select English)" : "Units->SI (to select SI)";
}
