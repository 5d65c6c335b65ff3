// The library's states at the edges of the model's range, with both methods named: the
// phase of a (T, P) state, the (h, s) states near the highest temperature and the
// critical point, and one range for every pair of inputs.
#include "api/quarn/quarn.h"
#include "tests/api/api_support.h"
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace {

const std::string DB = QUARN_DATA_DIR "/QUARN.DAT";
const char *const METHODS[] = {"QUARN", "PR-RACKETT"};

// Every bundled record the method can build, built once.
const std::vector<quarn::Fluid> &every_fluid(const std::string &method)
{
    static std::map<std::string, std::vector<quarn::Fluid>> all;
    std::vector<quarn::Fluid> &v = all[method];
    if (v.empty())
        for (const std::string &name : quarn::substances(DB)) {
            try {
                v.push_back(quarn::load(name, DB, method));
            } catch (const quarn::ValidationError &) {
            }
        }
    return v;
}

} // namespace

// ---- the phase of a (T, P) state --------------------------------------------------------

TEST(ApiEdgesPhase, ATemperatureAndPressureOffSaturationIsOnePhase)
{
    // Water at 340 K and 30 kPa lies 8 % above the saturation pressure.
    quarn::State w = quarn::state_tp(quarn::load("WATER", DB, "QUARN"), 340, 3e4);
    EXPECT_EQ(w.phase, quarn::Phase::liquid);
    EXPECT_TRUE(std::isnan(w.x));
    for (const char *method : METHODS) {
        SCOPED_TRACE(method);
        int wrong = 0;
        for (const quarn::Fluid &f : every_fluid(method)) {
            double Tc = quarn::constants(f).Tc;
            for (double tr : {0.45, 0.6, 0.75, 0.9}) {
                double T = tr * Tc;
                if (T < quarn::limits(f).T_min)
                    continue;
                double ps = quarn::saturation_t(f, T).liquid.P;
                struct Side {
                    double ratio;
                    quarn::Phase phase;
                };
                const Side sides[] = {{1.001, quarn::Phase::liquid},
                                      {1.08, quarn::Phase::liquid},
                                      {3, quarn::Phase::liquid},
                                      {0.999, quarn::Phase::vapour},
                                      {0.5, quarn::Phase::vapour}};
                for (Side side : sides) {
                    // (The vapour side stays above the coldest temperatures, where the
                    // program's splined saturated vapour of some records is not the gas's.)
                    if (side.phase == quarn::Phase::vapour && tr < 0.7)
                        continue;
                    double P = side.ratio * ps;
                    if (P > quarn::limits(f).P_max || P < quarn::limits(f).P_min)
                        continue;
                    quarn::State st = quarn::state_tp(f, T, P);
                    quarn::Options only_x;
                    only_x.outputs = quarn::OUT_X | quarn::OUT_PHASE;
                    quarn::State bare = quarn::state_tp(f, T, P, only_x);
                    if (st.phase != side.phase || !std::isnan(st.x) || bare.phase != side.phase) {
                        if (++wrong <= 5)
                            ADD_FAILURE() << quarn::name(f) << " T " << T << " P/Psat "
                                          << side.ratio << ": x " << st.x;
                    }
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}
