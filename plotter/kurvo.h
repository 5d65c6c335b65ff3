// kurvo: reads a plot command file and its data files and draws the chart through gnuplot
// on the terminal and as SVG, as HP-GL for pen plotters, or into a plot file for penrast.
#pragma once
#include "plotter/common.h"
#include <string>
#include <vector>

struct ChartAxis {
    std::string title;
    double lo, hi;        // the range in data units (log axes: the values, not their logs)
    bool given, log, tickl;
    bool lo_data = false, hi_data = false;   // that end was not a number: the data's extent
};

// A style line "line width symbol mode colour".
struct ChartStyle {
    int line;             // 1 solid, 2 dashed, 3 dotted, 4 dash-dot
    int width;            // line width, 2 is normal
    int symbol;           // symbol shape, 1 circle, 2 square, 3 triangle, 4 diamond, 5 cross
    int mode;             // 1 lines, 2 symbols at the points, 3 both
    int colour;           // 0..15, through the pen map
};

struct ChartFile {
    std::string name, legend;
    ChartStyle style;
    int first, count;     // its curves in chart.curves
};

struct ChartCurve {
    int file;
    std::vector<double> xy;   // x0 y0 x1 y1 ... in data units
};

// Where a text's position is measured.
enum { FRAME_PAGE = 0, FRAME_GRAPH = 1, FRAME_DATA = 2 };

struct ChartText {
    std::string raw;      // as written, control byte removed
    int kind;             // 6 title font, 5 label font, 0 plain
    int frame;
    double x, y;          // data units, or 0..1 of the page or of the frame
    double dy;            // offset across the text in character heights (-.5 centres it)
    double size;          // character size, 1 normal
    double angle;         // degrees anticlockwise
    int pen;
};

enum { SHADE_TITLE, SHADE_LABELS, SHADE_NUMBERS, SHADE_FRAME, SHADE_MAJOR, SHADE_MINOR,
       SHADE_SYMBOLS, SHADE_LEGENDS, SHADE_COUNT };

struct Chart {
    std::string path;                 // the command file
    ChartAxis x, y;
    std::vector<int> pen_map;         // colour -> device colour (the !MAP line)
    double aspect;                    // chart width / height
    int shade[SHADE_COUNT];
    bool solid, suppress, ticks, notitle, nolegends;
    int minor_x, minor_y;             // minor intervals, negative: automatic
    std::vector<ChartFile> files;
    std::vector<ChartCurve> curves;
    std::vector<ChartText> texts;
    std::string substance;            // the first text in the frame after the plot
};
extern Chart chart;

// ---- reading (kurvo_parse.cpp) ----------------------------------------------------------
// Each returns false with the reason in err.
bool kv_parse(const std::vector<std::string> &lines, std::string &err);
bool kv_load_data(std::string &err);
std::string kv_chart_name();              // "MOLLIER", "P-V", ...
std::string kv_svg_name();                // "WATER-MOLLIER.svg", "WATER-MOLLIER-SI.svg"

// Texts as a reader expects them: ";[" brackets, "^o" degrees, ":DATE:", font codes.
enum { DEG_UTF8, DEG_ASCII };
struct KvText {
    std::string text;
    bool right;            // leading '|' marks: the text ends at its position
};
KvText kv_render_text(const std::string &raw, int degrees);

// ---- drawing (kurvo_gnuplot.cpp) -------------------------------------------------------------
enum { TARGET_SVG, TARGET_VECTOR, TARGET_DUMB };
enum { COLOUR_MONO, COLOUR_ANSI, COLOUR_ANSI256 };
struct KvTarget {
    int kind;
    int width, height;     // pixels (SVG) or characters (dumb)
    int colour;            // dumb only
    int degrees;           // DEG_UTF8 or DEG_ASCII
};
std::string kv_script(const KvTarget &t);
// Runs gnuplot on the script; its output in out, or false with the reason.
bool kv_gnuplot(const std::string &script, std::string &out, std::string &err);
void kv_palette_rgb(int colour, int *r, int *g, int *b);
int kv_device_colour(int colour);         // through the pen map
bool kv_is_dome(const ChartFile &f);      // the saturation line

// ---- vector devices (kurvo_vector.cpp) --------------------------------------------------------
// The SVG gnuplot wrote, as polylines and texts in plotter units (10 per pixel).
bool kv_svg_to_page(const std::string &svg, int pens, PlotPage &pg, std::string &err);
std::string kv_hpgl(const PlotPage &pg, bool serial, bool page_feed);
