// What the accuracy tests share: a reference file in memory and the bundled files.
#pragma once
#include "accuracy/accuracy.h"
#include <gtest/gtest.h>
#include <string>

inline const char *const REF_HEADER =
    "substance,T_K,psat_Pa,v_liq_m3_per_kg,v_vap_m3_per_kg,h_liq_J_per_kg,h_vap_J_per_kg,"
    "cp_liq_J_per_kgK,mu_liq_Pa_s,k_liq_W_per_mK\n";

inline std::string bundled(const char *name)
{
    return std::string(QUARN_SOURCE_DIR) + "/data/" + name;
}

inline quarn::Fluid bundled_fluid(const char *name)
{
    return quarn::load(name, bundled("QUARN.DAT"), "QUARN");
}
