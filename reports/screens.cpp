// Interactive property screens and the properties menu.
#include "reports/reports.h"

void properties_menu() {}
void props_from_sat(bool) {}
void props_from_tp() {}
void props_from_tv() {}
void props_from_sat_x(bool) {}
void props_from_ph_ps(bool) {}
