// penrast <IBM|STAR|EPSON|LASERJET> <plot file> BINARY [DOUBLE]
//
// Draws the plot file that kurvo BINARY wrote into dots and sends them to the printer in its
// own language: ESC/P bit images for the 9-pin IBM and Star printers (60 or, with DOUBLE,
// 120 dots per inch across, 72 down), 24-pin ESC/P for the Epson (60 or 120 across, 180
// down), PCL raster graphics for the LaserJet (150, with DOUBLE 300 dots per inch).
// The printer is plat_printer_open's: lp, PRN.TXT, or the file QUARN_PRINTER names.
#include "plotter/penrast.h"
#include <cerrno>
#include <cstring>

static const PrPrinter pr_printers[] = {
    {"IBM", "IBM dot matrix printer", PR_NINE_PIN, 60, 72, 120, 72},
    {"STAR", "Star dot matrix printer", PR_NINE_PIN, 60, 72, 120, 72},
    {"EPSON", "Epson dot matrix printer", PR_24_PIN, 60, 180, 120, 180},
    {"LASERJET", "HP LaserJet", PR_PCL, 150, 150, 300, 300},
};

int main(int argc, char **argv)
{
    com_prog = "penrast";
    std::string tail = com_trim(com_tail(argc, argv));
    std::vector<std::string> w = com_words(tail);
    if (w.empty())
        com_fail("usage: penrast <IBM|STAR|EPSON|LASERJET> <plot file> BINARY [DOUBLE]");
    const PrPrinter *pr = nullptr;
    for (const PrPrinter &p : pr_printers)
        if (com_upper(w[0]) == p.word)
            pr = &p;
    if (!pr)
        com_fail("unknown printer " + w[0] + " (IBM, STAR, EPSON or LASERJET)");
    // The options close the tail; what lies between is the plot file, blanks and all.
    std::string rest = com_trim(tail.substr(w[0].size()));
    bool dbl = false;
    for (;;) {
        size_t sp = rest.find_last_of(" \t");
        std::string last = com_upper(sp == std::string::npos ? rest : rest.substr(sp + 1));
        if (last != "BINARY" && last != "DOUBLE")
            break;
        if (last == "DOUBLE")
            dbl = true;
        rest = sp == std::string::npos ? "" : com_trim(rest.substr(0, sp));
    }
    if (rest.empty())
        com_fail("no plot file to print");
    std::string data;
    std::string path = com_local_file(rest);
    if (!com_read_bytes(path.c_str(), data))
        com_fail("can't read plot file " + rest + ": " + strerror(errno));
    PlotPage pg;
    std::string err;
    if (!plotfile_decode(data, pg, err))
        com_fail(rest + ": " + err);
    Bitmap bm;
    int dx = dbl ? pr->double_x : pr->dpi_x, dy = dbl ? pr->double_y : pr->dpi_y;
    pr_rasterise(pg, dx, dy, bm);
    std::string out = pr->kind == PR_PCL ? pr_pcl(bm, dx) : pr_escp(bm, pr->kind == PR_24_PIN, dbl);
    if (!com_send_printer(out, err))
        com_fail(err);
    com_done(rest + " printed on the " + pr->name + " (" + std::to_string(bm.width) + " x " +
             std::to_string(bm.height) + " dots)");
}
