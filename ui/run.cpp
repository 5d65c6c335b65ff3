#include "ui/run.h"
#include "platform/platform.h"
#include "ui/str.h"

unsigned short freeparas()
{
    return (unsigned short)plat_free_paras();
}

int envhas(const char *name, char letter)
{
    const char *v = plat_getenv(name);
    if (!v)
        return 0;
    for (; *v; v++)
        if (chup(*v) == chup(letter))
            return 1;
    return 0;
}
