// The method names, and the double forms of the results: the second method's own digits,
// the program's own method's 4-byte results widened.
#include "model/prr_internal.h"
#include "model/tab.h"
#include <cctype>

const char *const method_names[METHOD_COUNT] = {"QUARN", "PR-RACKETT", "QUARN+TABLES",
                                                "PR-RACKETT+TABLES"};

int method_find(const char *name)
{
    for (int m = 0; m < METHOD_COUNT; m++) {
        const char *a = name, *b = method_names[m];
        while (*a && *b && std::toupper((unsigned char)*a) == (unsigned char)*b)
            a++, b++;
        if (!*a && !*b)
            return m;
    }
    return -1;
}

void caloric_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                   double *s, double *x)
{
    if (tab_method(model->method))
        return tab_caloric_tvp(model, tr, vr, pr, h, s, x);
    if (model->method == METHOD_PR_RACKETT)
        return prr_caloric_tvp(model, tr, vr, pr, h, s, x);
    float fh, fs, fx;
    caloric_tvp(model, tr, vr, pr, &fh, &fs, &fx);
    *h = fh, *s = fs, *x = fx;
}

void caloric_tp_d(const ModelEval &model, double tr, double vr, double pr, double *h,
                  double *s, double *x)
{
    if (tab_method(model->method)) {
        tab_caloric_tvp(model, tr, vr, pr, h, s, x);
    } else if (model->method != METHOD_PR_RACKETT) {
        float fh, fs, fx;
        caloric_tp(model, tr, vr, pr, &fh, &fs, &fx);
        *h = fh, *s = fs, *x = fx;
        return;
    } else {
        prr_caloric_tvp(model, tr, vr, pr, h, s, x);
    }
    if (*x >= 0 && *x <= 1 && pr != sat_pressure(model, tr)) {
        *h = enthalpy_tvp(model, tr, vr, pr);
        *s = entropy_tvp(model, tr, vr, pr);
        *x = vr > critical_volume(model) ? 1e9 : -1e9;
    }
}

void transport_tvp_d(const ModelEval &model, double tr, double vr, double pr, double *cp,
                     double *cv, double *d, double *k)
{
    if (tab_method(model->method))
        return tab_transport_tvp(model, tr, vr, pr, cp, cv, d, k);
    if (model->method == METHOD_PR_RACKETT)
        return prr_transport_tvp(model, tr, vr, pr, cp, cv, d, k);
    float a, b, c, e;
    transport_tvp(model, tr, vr, pr, &a, &b, &c, &e);
    *cp = a, *cv = b, *d = c, *k = e;
}

void state_ph_d(const ModelEval &model, double pr, double h, double *tr, double *vr,
                double *x, double *s)
{
    if (tab_method(model->method))
        return tab_state_ph(model, pr, h, tr, vr, x, s);
    if (model->method == METHOD_PR_RACKETT) {
        double e;
        prr_state_ph(model, pr, h, tr, vr, x, &e);
        if (s)
            *s = e;
        return;
    }
    float a, b, c, e;
    state_ph(model, pr, h, &a, &b, &c, s ? &e : nullptr);
    *tr = a, *vr = b, *x = c;
    if (s)
        *s = e;
}

void state_ps_d(const ModelEval &model, double pr, double s, double *tr, double *vr,
                double *x, double *h)
{
    if (tab_method(model->method))
        return tab_state_ps(model, pr, s, tr, vr, x, h);
    if (model->method == METHOD_PR_RACKETT) {
        double e;
        prr_state_ps(model, pr, s, tr, vr, x, &e);
        if (h)
            *h = e;
        return;
    }
    float a, b, c, e;
    state_ps(model, pr, s, &a, &b, &c, h ? &e : nullptr);
    *tr = a, *vr = b, *x = c;
    if (h)
        *h = e;
}

double critical_volume(const ModelEval &model)
{
    if (tab_method(model->method))
        return critical_volume(tab_base(model));
    return model->method == METHOD_PR_RACKETT ? model->prr.vr_crit : 1.0;
}
