// The program's own method at the edges of its range, on every bundled record: the
// saturation temperature of a pressure, the heat capacity at the top of the range, and
// the liquid volume at the lowest pressures.
#include "substances.h"
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Every bundled record, built once with the program's own method.
struct Built {
    Substance s;
    SubstanceModel m;
};

const std::vector<std::unique_ptr<Built>> &every_record()
{
    static std::vector<std::unique_ptr<Built>> all;
    if (all.empty())
        for (const DataLine &d : bundled_records()) {
            auto b = std::make_unique<Built>();
            b->s = d.s;
            if (model_build(b->m, b->s) == nullptr)
                all.push_back(std::move(b));
        }
    return all;
}

} // namespace

TEST(EdgesSaturation, TheTemperatureOfAPressureGivesThePressureBack)
{
    // The saturation temperature is held as a 4-byte real: the nearest one to the root of
    // the curve, so the pressure comes back to within half a step of that float.
    ASSERT_GT(every_record().size(), 400u);
    int failing = 0;
    for (const auto &b : every_record()) {
        const SubstanceModel &m = b->m;
        double worst = 0;
        for (int i = 0; i <= 200; i++) {
            double pr = std::exp(std::log((double)m.pr_min) * (1 - i / 200.0));
            if (pr < m.pr_min || pr >= 1)
                continue;
            double tr = sat_temperature(m, pr);
            ASSERT_EQ(tr, (double)(float)tr) << b->s.name;
            double slope = spline_eval(quarn_of(m).sat_tr, quarn_of(m).sat_lnpr, SAT_POINTS,
                                        quarn_of(m).lnpr_of_tr, tr, 1);
            double step = std::nextafter((float)tr, 2.0f) - (float)tr;
            double off = std::fabs(std::log(sat_pressure(m, tr) / pr)) / (0.5 * step * slope);
            worst = std::fmax(worst, off);
        }
        if (!(worst <= 1 + 1e-6)) {
            failing++;
            ADD_FAILURE() << b->s.name << ": off by " << worst << " half-steps of T";
        }
        if (failing > 5)
            break;
    }
}

TEST(EdgesSaturation, WetStatesByPressureComeBackAtTheirQuality)
{
    // (T, x) -> its pressure and enthalpy -> the (P, h) state: the same quality.
    for (const auto &b : every_record()) {
        const SubstanceModel &m = b->m;
        for (double f : {0.02, 0.3, 0.7, 0.95}) {
            double tr = (float)(m.tr_min + f * (1 - m.tr_min));
            double pr = (float)sat_pressure(m, tr);
            double ts = sat_temperature(m, pr);
            double vl = sat_liquid_volume(m, ts), vv = sat_vapour_volume(m, ts);
            double hl = enthalpy_tvp(m, ts, vl, pr), hv = enthalpy_tvp(m, ts, vv, pr);
            for (double x : {0.1, 0.5, 0.9}) {
                float h = (float)(hl + x * (hv - hl)), t, v, q, s;
                state_ph(m, pr, h, &t, &v, &q, &s);
                ASSERT_NEAR(q, x, 1e-5) << b->s.name << " tr " << tr << " x " << x;
                ASSERT_NEAR(t, tr, 1e-6) << b->s.name << " tr " << tr;
            }
        }
    }
}

TEST(EdgesRange, CpAtTheEndsOfTheRangeFollowsItsValueJustInside)
{
    // Within 0.1 % of the highest temperature (and of the lowest, on the liquid side) the
    // difference step would leave the range.
    struct End {
        double edge, near, inside;   // fractions of tr_max or tr_min
        bool top;
    };
    const End ends[] = {{1, 0.9995, 0.995, true}, {1, 1.0005, 1.005, false}};
    for (const auto &b : every_record()) {
        const SubstanceModel &m = b->m;
        for (double pr : {(double)m.pr_min, 1e-3, 1.0, (double)m.pr_max})
            for (const End &end : ends) {
                double base = end.top ? m.tr_max : m.tr_min;
                if (!end.top && pr < 1.5 * m.pr_min)
                    continue;   // the saturated liquid, whose cp is the dome's edge
                double ti = end.inside * base, vi = volume_tp(m, ti, pr);
                double cp_inside = cp_tvp(m, ti, vi, pr);
                for (double f : {end.near, end.edge}) {
                    double tr = f * base, vr = volume_tp(m, tr, pr);
                    double cp = cp_tvp(m, tr, vr, pr);
                    ASSERT_NEAR(cp / cp_inside, 1, 0.02)
                        << b->s.name << " tr " << tr << " pr " << pr;
                    ASSERT_GT(cp, cv_tvp(m, tr, vr, pr)) << b->s.name << " tr " << tr;
                }
            }
    }
}

TEST(EdgesRange, LiquidVolumesAtTheLowestPressuresKeepTheirDigits)
{
    // Along the coldest isotherms, from just above the saturation pressure: the liquid's
    // volume is the equation of state's root to float precision and falls as the pressure
    // rises.
    int swelling = 0, off = 0;
    for (const auto &b : every_record()) {
        const SubstanceModel &m = b->m;
        for (double f : {1.0, 1.05, 1.15, 1.3}) {
            double tr = f * m.tr_min;
            double ps = std::fmax(sat_pressure(m, tr), (double)m.pr_min);
            float prev = 0;
            for (int j = 0; j <= 40; j++) {
                double pr = 1.0001 * ps * std::pow(10.0, 0.15 * j);
                if (pr > 1e-3)
                    break;
                double vr = volume_tp(m, tr, pr);
                ASSERT_LT(vr, 1) << b->s.name << " tr " << tr << " pr " << pr;
                double residual = (eos_pressure(m, tr, vr) - pr) / eos_dpdv(m, tr, vr);
                if (std::fabs(residual) > 2e-8 * vr && ++off <= 5)
                    ADD_FAILURE() << b->s.name << " tr " << tr << " pr " << pr << ": v off by "
                                  << residual / vr;
                // (a float step either way is the rounding of a root polished to 1e-8)
                if (j > 0 && (float)vr > std::nextafter(prev, 1.0f) && ++swelling <= 5)
                    ADD_FAILURE() << b->s.name << " tr " << tr << " pr " << pr
                                  << ": the liquid swells";
                prev = (float)vr;
            }
        }
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(swelling, 0);
}
