// Shared pieces of the equipment calculations: typed lines, streams, report rows,
// the pending message.
#pragma once

// A stream fixed by pressure and enthalpy; flows in lbm/hr.
struct Stream {
    float tr, pr, vr, h, s, x, f;
};

extern const char *const STREAM_HEADING;
extern const char *const NOZZLE_HEADING;
extern const char *const INLET_HELP;        // "\nP=pressure, H=enthalpy, F=flow (+F ...)\n"

// Flows beyond this (lbm/hr) are held at it, so sums and powers stay finite.
constexpr double FLOW_LIMIT = 1e30;

// Shows the prompt and reads one keyboard line into textbuf; false at end of input.
bool eq_readline(const char *prompt);
// Scans count numbers (1..4) from textbuf as "%f %f ..." does; returns how many were
// read. A nan ends the numbers like any other text; infinities are left to the clamps.
int eq_scan(int count, float *v);

// Typed values to reduced ones, clamped to the model's range; flows to lbm/hr.
float eq_pressure(float typed);
float eq_enthalpy(float typed);
float eq_flow(float typed);
// h (reduced) held within the model when a balance divides by a tiny flow and the
// result would not fit a 4-byte real.
double eq_finite_h(double h);
// value within [-limit, limit], nan as 0: for ratios whose divisor may vanish.
double eq_bounded(double value, double limit);
// Efficiencies are held within this many percent.
constexpr double PERCENT_LIMIT = 1e6;

// Completes tr, vr, x and s from pr and h.
void eq_complete(Stream &st);
// Reads "P,H,F" after the prompt into a completed stream; false when the line is
// blank, incomplete or the end of input.
bool eq_read_stream(const char *prompt, Stream &st);

// The inlet faults of a compression or expansion (no flow, P out of range) as the
// pending message; null when there is none.
const char *eq_inlet_fault(const Stream &in);

// label, then the stream line of st.
void eq_row(const char *label, const Stream &st);
// label + append_sci9(value) + "\n", built in textbuf and echoed.
void eq_value_line(const char *label, double value);
// fmt ("efficiency....%9.2f%%\n" and the like) with value, built in textbuf.
const char *eq_percent(const char *fmt, double value);

// The pending message: written first by every pass of a calculation's outer loop.
void eq_pend(const char *text);
void eq_pend_write();
// Power in kW from a reduced enthalpy rate (h times lbm/hr).
double eq_power(double h_rate);
// Irreversibility in kW from a reduced entropy rate (s times lbm/hr), never below 0.
double eq_irreversibility(double s_rate);
