// Property screens, the critical-properties page and the books of tables.
#pragma once

void properties_menu();
void props_from_sat(bool from_temperature);
void props_from_tp();
void props_from_tv();
void props_from_sat_x(bool from_temperature);
void props_from_ph_ps(bool from_enthalpy);
void list_critical_properties();
void table_of_properties();
