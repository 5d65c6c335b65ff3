// The book of tables of properties in QUARN.OUT.
#include "reports/reports.h"

void table_of_properties() {}
