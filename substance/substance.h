// The substance screens: the list, the selection, the add/modify form and the batch search.
#pragma once
#include "database/database.h"
#include "services/selection.h"

void dbfind();
void dbaccess(int mode);                // 0 list, 1 select
void dbedit();
