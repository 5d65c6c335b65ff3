// The data of the PR-RACKETT method, all in double. Filled by its build, read by its routines.
#pragma once

struct SubstanceModel;
struct Substance;
struct ModelHooks;

struct PrrModel {
    double omega;   // acentric factor estimated from Tb, Tc and Pc
};

// Builds the PR-RACKETT model of s into model (whose method is already set); null or the
// failure message, which names the constant at fault.
const char *prr_build(SubstanceModel &model, const Substance &s, const ModelHooks &hooks);
