// Shared between the model's own files only.
#pragma once
#include "model/model.h"

// Ends the program through the fatal hook of the call; aborts if there is none or it
// returns.
[[noreturn]] void model_fatal(const ModelEval &model, const char *message);

// The checks of the nine constants every method runs first: null or the message.
// tz_red and tb are computed before; a non-positive tc_abs leaves them 0.
const char *model_validate(const SubstanceModel &model, const Substance &s, double tb);
// The record's scales and range convention from s, then model_validate; null or its message.
const char *model_scales(SubstanceModel &model, const Substance &s, double *tb);

// The shared forms of the optional entries of a method's record, for a method that gives
// none of its own (and for tests that hold a method's own against them).
void shared_caloric(const ModelEval &model, double tr, double vr, double pr, double *h,
                    double *s, double *x);
void shared_transport(const ModelEval &model, double tr, double vr, double pr, double *cp,
                      double *cv, double *d, double *k);
void shared_state_ph(const ModelEval &model, double pr, double h, double *tr, double *vr,
                     double *x, double *s);
void shared_state_ps(const ModelEval &model, double pr, double s, double *tr, double *vr,
                     double *x, double *h);

// Wood's relation for a homogeneous mixture of the two saturated phases at volume vr, from
// their volumes vl < vv and sound speeds cl, cv (A. B. Wood, A Textbook of Sound, 1930):
// 1/(rho w^2) is the volume-weighted sum of the phases' 1/(rho w^2).
double wood_speed(double vr, double vl, double vv, double cl, double cv);
// The sound speed at (tr, vr): in the dome (as the method's dome_split has it), Wood's
// relation over the saturated phases whose speeds one_phase gives; elsewhere one_phase.
double dome_sound_speed(const ModelEval &model, double tr, double vr, double pr,
                        double (*one_phase)(const ModelEval &, double, double, double));
