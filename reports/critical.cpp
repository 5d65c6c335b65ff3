// The critical-properties page: the first page of every QUARN.OUT.
#include "reports/reports.h"

void list_critical_properties() {}
