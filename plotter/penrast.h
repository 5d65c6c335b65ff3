// penrast: a plot file as dot graphics for dot-matrix and laser printers.
#pragma once
#include "plotter/common.h"
#include <string>
#include <vector>

// One byte per dot, row 0 at the top of the page.
struct Bitmap {
    int width, height;
    std::vector<unsigned char> dots;
};

struct PrPrinter {
    const char *word, *name;
    int kind;                 // PR_NINE_PIN, PR_24_PIN or PR_PCL
    int dpi_x, dpi_y;         // without DOUBLE
    int double_x, double_y;   // with DOUBLE
};
enum { PR_NINE_PIN, PR_24_PIN, PR_PCL };

// The page is this wide on paper; its height follows the plot file's page.
static const double PR_PAGE_INCHES = 8.0;

const unsigned char *pr_glyph(char c);
// Draws the plot file's page into a bitmap of dpi_x x dpi_y dots per inch.
void pr_rasterise(const PlotPage &pg, int dpi_x, int dpi_y, Bitmap &bm);
std::string pr_escp(const Bitmap &bm, bool pins24, bool dbl);
std::string pr_pcl(const Bitmap &bm, int dpi);
