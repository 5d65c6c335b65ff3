// Number formatting, unit conversions, clamping and the report line printers.
#pragma once

void append_sci9(double value, char *text);
void append_sci_trim(double value, char *text);
void append_sci10(double value, char *text);

// display value from reduced
double show_t(double tr);
double show_p(double pr);
double show_v(double vr);
double show_h(double h);
double show_s(double s);       // entropy and specific heats
double show_d(double ratio);
double show_k(double ratio);
// reduced from a typed value
double enter_t(double t);
double enter_p(double p);
double enter_v(double v);
double enter_h(double h);
double enter_s(double s);
double clamp(double x, double lo, double hi);

void print_state_line(double tr, double vr, double pr, double x);
void print_property_line(double h, double s, double cp, double cv, double d, double k);
void print_stream_line(double tr, double pr, double vr, double h, double s, double x,
                       double f);
void print_nozzle_line(double tr, double pr, double vr, double h, double s, double x,
                       double u, int choke_count);
