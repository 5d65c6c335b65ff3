// The PR-RACKETT method's build (a placeholder until the method lands).
#include "model/model.h"

const char *prr_build(SubstanceModel &, const Substance &, const ModelHooks &)
{
    return "method PR-RACKETT is not available";
}
