// Small numeric helpers shared by the model and its callers.
#include "model/model.h"
#include <cmath>

double dmax(double a, double b)
{
    return a < b ? b : a;
}

double dmin(double a, double b)
{
    return a < b ? a : b;
}

// The running product is held in a float after every step, as a 4-byte real would.
double ipow(double x, short n)
{
    if (x == 0)
        return 0;
    float r = 1;
    if (n > 0) {
        for (short i = 0; i < n; i++)
            r = (float)(r * x);
    } else {
        for (short i = 0; i > n; i--)
            r = (float)(r / x);
    }
    return r;
}

short nearest_int(double x)
{
    // Out-of-range and NaN arguments would make the conversion undefined.
    if (!(x > -32768.5))
        return x > 0 ? 32767 : (x < 0 ? -32768 : 0);
    if (x >= 32767.5)
        return 32767;
    if (x < 0)
        return (short)(x - 0.5);
    return (short)(x + 0.5);
}

// Every intermediate is a float, so the digits come out as a 4-byte real gives them.
double sig_digits(double x, unsigned short n)
{
    float fx = (float)x;
    if (fx == 0 || n > 6 || n < 1 || !std::isfinite(fx))
        return fx;
    float v = std::fabs(fx);
    float p = 1;
    for (unsigned short k = 0; k < n; k++)
        p = p * 10.0f;
    int i = 0;
    while (10.0f * v + 0.5f <= p - 1.0f) {
        v = 10.0f * v;
        i++;
    }
    while (v + 0.5f > p) {
        v = v / 10.0f;
        i--;
    }
    v = std::trunc(v + 0.5f);
    while (i > 0) {
        v = v / 10.0f;
        i--;
    }
    while (i < 0) {
        v = 10.0f * v;
        i++;
    }
    return fx < 0 ? -v : v;
}
