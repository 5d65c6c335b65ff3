// The public face over the model. Not yet wired: every call throws until the model is
// reentrant.
#include "api/quarn/quarn.h"

namespace quarn {

struct FluidModel {};

[[noreturn]] static void not_yet()
{
    throw Error("quarn: not implemented yet");
}

Fluid make_fluid(const std::string &, const Constants &, Units) { not_yet(); }
Fluid load(const std::string &, const std::string &) { not_yet(); }
std::vector<std::string> substances(const std::string &) { not_yet(); }
std::string name(const Fluid &) { not_yet(); }
Constants constants(const Fluid &, Units) { not_yet(); }
State critical(const Fluid &, Options) { not_yet(); }
Limits limits(const Fluid &, Units) { not_yet(); }
Saturation saturation_t(const Fluid &, double, Options) { not_yet(); }
Saturation saturation_p(const Fluid &, double, Options) { not_yet(); }
State state_tp(const Fluid &, double, double, Options) { not_yet(); }
State state_tv(const Fluid &, double, double, Options) { not_yet(); }
State state_tx(const Fluid &, double, double, Options) { not_yet(); }
State state_px(const Fluid &, double, double, Options) { not_yet(); }
State state_ph(const Fluid &, double, double, Options) { not_yet(); }
State state_ps(const Fluid &, double, double, Options) { not_yet(); }

std::size_t states(const Fluid &, Pair, const double *, const double *, std::size_t,
                   const Columns &, Options, std::vector<std::size_t> *)
{
    not_yet();
}

std::size_t saturations(const Fluid &, bool, const double *, std::size_t, const Columns &,
                        const Columns &, Options, std::vector<std::size_t> *)
{
    not_yet();
}

std::vector<State> states(const Fluid &, Pair, const std::vector<double> &,
                          const std::vector<double> &, Options, std::vector<std::size_t> *)
{
    not_yet();
}

}   // namespace quarn
