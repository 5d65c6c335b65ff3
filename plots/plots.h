// Charts: plot data files, the plot command file, the plots menu and the plotter launch.
#pragma once
#include "ui/colours.h"
#include <cstdio>

enum { PLOT_STEPS = 50 };

// The working state of one run of makeplot. Reduced quantities, held as floats.
struct PlotJob {
    int type;                          // 1..10
    float pr_lo, pr_hi, tr_lo, tr_hi;
    float h_lo, h_hi, s_lo, s_hi, v_lo, v_hi;
    float steplist[PLOT_STEPS];
    int steps;
    unsigned short curve_count;
    float ymin, ymax;                  // y extremes written, property charts only
    FILE *file;                        // the data or command file being written
    const char *file_name;
};
extern PlotJob plot;

void plotmenu();
void makeplot();
void showplot(const ColourSet &c, int device, const char *command_file);

// The parts of makeplot, for the command file and the tests.
void plotpoint(double tr, double vr, double pr, double h, double s);
int isobarlist(double lo, double hi);
int isothermlist(double lo, double hi, int n);
double hvolume(double tr, double h);

// Reduced value -> user's units, rounded to float as it is written.
float plot_T(double tr);
float plot_P(double pr);
float plot_V(double vr);
float plot_H(double h);
float plot_S(double s);
double plot_tr_of(double t);           // display temperature -> reduced
// x and y of a state as plotpoint writes them for the current type.
void plot_xy(double tr, double vr, double pr, double h, double s, float *x, float *y);

// Chart ranges of the current plot type and substance.
void plot_prepare(int type);
// The curve families a chart type draws.
bool plot_has_isobars(int type);
bool plot_has_isotherms(int type);
// Each writer returns false after a BREAK (file closed, topic shown).
bool plot_write_cri();
bool plot_write_sat();
bool plot_write_psb();
bool plot_write_pcr();
bool plot_write_psh();
bool plot_write_tsb();
bool plot_write_tcr();
bool plot_write_tsh();
bool plot_write_plt();

// Shared by the writers: open (terminates on failure), separator, BREAK poll, close.
void plot_open(const char *name, const char *what);
void plot_separator();
bool plot_break();                     // true when a key came: file closed, topic shown
// Polls for BREAK and counts one step of the bar: the test before every point position.
bool plot_step();
void plot_state(double tr, double vr, double pr);   // plotpoint with h and s of the state
void plot_close();

// Label texts, without the leading 05h byte and the newline.
void plot_isotherm_text(double t, bool critical, char *out, int size);
void plot_isobar_text(double p, bool critical, char *out, int size);

// The device table of showplot: the command tails, and running one device.
extern const char *const plot_device_items[11];
void plot_run_device(const ColourSet &c, int device, const char *path, bool from_caller);
