#include "services/selection.h"
#include "model/model.h"

Substance selected;

void initialize_properties()
{
    initialize_properties(selected);
}
