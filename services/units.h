// English or SI: the eleven display factors, the units screen and the report header.
#pragma once

struct UnitSystem {
    bool si;
    float t_offset, t_scale, p_factor, v_factor, h_factor, cp_factor,
          k_factor, d_factor, u_factor, f_factor, power_factor;
};
extern UnitSystem units;

void unitset();
void unitshow();
void showhead();
void units_switch();
const char *units_item();               // the menu text of the units switch
