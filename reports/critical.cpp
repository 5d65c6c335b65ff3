// The critical-properties page: the first page of every QUARN.OUT.
#include "reports/reports.h"
#include "database/database.h"
#include "model/model.h"
#include "platform/platform.h"
#include "services/format.h"
#include "services/output.h"
#include "services/selection.h"
#include "services/services.h"
#include "services/units.h"
#include "ui/str.h"
#include <cstdio>

// Writes the selected substance's nine constants to QUARN.OUT as a page of labelled lines. The
// values, labels and unit texts share one index, so a change of order has to be made in all three.
// The book of tables runs this page first and then reopens the file.
enum { LABEL_WIDTH = 33 };

// The nine constants in the units in force; temperatures straight from degrees F.
static void critical_values(double v[9])
{
    const Substance &s = selected;
    v[0] = s.Wm;
    // The offset comes before the scale: with -32 and 5/9, 212 F gives 100 C. No 459.67 is
    // subtracted, unlike show_t, which starts from an absolute temperature.
    v[1] = ((double)s.Tz + units.t_offset) * units.t_scale;
    v[2] = ((double)s.Tb + units.t_offset) * units.t_scale;
    v[3] = ((double)s.Tc + units.t_offset) * units.t_scale;
    v[4] = (double)s.Pc * units.p_factor;
    v[5] = s.Zc;
    v[6] = (double)s.Cp * units.cp_factor;
    v[7] = (double)s.Dc * units.d_factor;
    v[8] = (double)s.Kc * units.k_factor;
}

void list_critical_properties()
{
    if (!model_ready)
        return;
    FILE *f = job_create("QUARN.OUT", true);
    if (!f)
        terminate(job_create_failure("can't create output file ", "QUARN.OUT").c_str());
    filehead(f);
    fputs("\n\n", f);
    double v[9];
    critical_values(v);
    const char *const *unit_text = units.si ? substance_units_si : substance_units_english;
    for (int i = 0; i < 9; i++) {
        char line[96];
        snprintf(line, sizeof line, "%s", substance_labels[i]);
        line[tlen(line)] = 0;
        dotpad(line, LABEL_WIDTH);
        // scat takes the source first, the reverse of strcat.
        scat(" ", line);
        append_sci9(v[i], line);
        scat(" ", line);
        scat(unit_text[i], line);
        fprintf(f, "%s\n", line);
    }
    fputs(units.si ? "NOTE: if Dc,Kc <0 indicates @P=0,T=25C\n"
                   : "NOTE: if Dc,Kc <0 indicates @P=0,T=77F\n",
          f);
    // The first table relies on this form feed, as page_control writes none before a table's first
    // page.
    fputs("\f", f);
    file_close(f, "QUARN.OUT");
}
