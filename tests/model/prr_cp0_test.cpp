// PR-RACKETT's ideal-gas heat capacity: its shape, its integrals, the molecule read from a
// formula, and the estimate for a fluid given by its constants alone.
#include "database/database.h"
#include "model/prr_internal.h"
#include "substances.h"
#include <cmath>
#include <gtest/gtest.h>
#include <string>

TEST(MoleculeFromFormula, CountsAtomsAndHydrogens)
{
    struct Case { const char *formula; bool ok; int atoms, hydrogens; };
    const Case cases[] = {
        {"H2O", true, 3, 2},      {"CCl2F2", true, 5, 0},   {"C2H6O", true, 9, 6},
        {"Ar", true, 1, 0},       {"H2", true, 2, 2},       {"D2O", true, 3, 2},
        {"C6H5(CH3)", true, 15, 8}, {"(CH3)2CO", true, 10, 6}, {"C10H22", true, 32, 22},
        {"", false, 0, 0},        {"h2o", false, 0, 0},     {"C2H6 O", false, 0, 0},
        {"(CH3", false, 0, 0},    {"CH3)", false, 0, 0},    {"C99999999", false, 0, 0},
    };
    for (const Case &c : cases) {
        Molecule m = {7, 7};
        EXPECT_EQ(molecule_from_formula(c.formula, &m), c.ok) << c.formula;
        EXPECT_EQ(m.atoms, c.atoms) << c.formula;
        EXPECT_EQ(m.hydrogens, c.hydrogens) << c.formula;
    }
    Molecule m = {7, 7};
    EXPECT_FALSE(molecule_from_formula(nullptr, &m));
    EXPECT_EQ(m.atoms, 0);
}

// Each bundled record with its formula and without: the curve passes through the record's
// Cp at 77 F, never falls below 2.5 R, rises with temperature towards the molecule's limit,
// and h0 and s0 are its integrals. Hydrogen's and deuterium's rotation freezes out in the
// cold: their records' Cp lie within 1 % of translation and the rotor at 77 F (hydrogen's a
// little below), and normal deuterium's curve, 2/3 of it in even-J states, has the hump of
// those states' Cp near 100 K, so it rises only above the rotor's range.
TEST(PrrIdealGasCp, PassesTheRecordRisesAndIntegrates)
{
    const struct { Substance s; Molecule mol; bool rotor = false; } cases[] = {
        {water(), {3, 2}},
        {r134a(), {8, 2}},
        {nitrogen(), {2, 0}},
        {make_substance("ARGON", 39.9f, -303, -303, -188, 705, 0.290f, 0.125f, -0.05467f,
                        -0.01023f),
         {1, 0}},
        {make_substance("N-DECANE", 142.3f, 32, 345, 652, 305, 0.250f, 0.392f, -0.01161f,
                        -0.00566f),
         {32, 22}},
        {hydrogen(), {2, 2}, true},
        {deuterium(), {2, 2}, true},
        // a hydrogen halide's rotation is classical: its curve rises from the lowest
        // temperature on
        {make_substance("HCL", 36.5f, -40, -121, 125, 1205, 0.249f, 0.191f, -0.03508f,
                        -0.00832f),
         {2, 1}},
    };
    for (const auto &c : cases)
        for (bool known : {true, false}) {
            SubstanceModel m;
            Molecule mol = known ? c.mol : Molecule{0, 0};
            ASSERT_EQ(model_build(m, c.s, ModelHooks{}, method_find("PR-RACKETT"), mol), nullptr)
                << c.s.name;
            const PrrModel &p = prr_of(m);
            double t77 = 536.67 / m.tc_abs, cp_r = (double)c.s.Cp / m.gas_const;
            std::string what = std::string(c.s.name) + (known ? " formula" : " constants");
            if (cp_r >= 2.5) {
                EXPECT_NEAR(prr_cp0(p, t77), cp_r, (c.rotor ? 1e-2 : 1e-9) * cp_r) << what;
            }
            double last = 0, rising_from = c.rotor ? 600 * 1.8 / m.tc_abs : 0;
            for (double tr = m.tr_min; tr <= m.tr_max; tr *= 1.05) {
                double cp0 = prr_cp0(p, tr);
                EXPECT_GE(cp0, 2.5) << what << " " << tr;
                if (tr > rising_from) {
                    EXPECT_GE(cp0, last * (1 - 1e-12)) << what << " " << tr;
                }
                last = cp0;
                double d = 1e-5 * tr;
                double dh = (prr_h0(p, tr + d) - prr_h0(p, tr - d)) / (2 * d);
                double ds = (prr_s0(p, tr + d) - prr_s0(p, tr - d)) / (2 * d);
                EXPECT_NEAR(dh, cp0, 1e-6 * cp0) << what << " " << tr;
                EXPECT_NEAR(ds * tr, cp0, 1e-6 * cp0) << what << " " << tr;
            }
            EXPECT_NEAR(prr_h0(p, p.tz), 0, 1e-15);
            EXPECT_NEAR(prr_s0(p, p.tz), 0, 1e-15);
            if (known) {
                // the classical limit of the molecule: 2.5 + 3N - 3 (nonlinear 3N - 2)
                double n = c.mol.atoms;
                double limit = n < 1.5 ? 2.5 : n < 2.5 ? 4.5 : 3 * n - 2;
                EXPECT_LE(prr_cp0(p, 1e4), limit * 1.02 + 0.5) << what;
            }
        }
}

// A diatomic of hydrogen isotopes stops rotating in the cold: its ideal-gas Cp falls to
// the 2.5 R of translation alone at the liquid's temperatures, and normal hydrogen (3/4
// ortho) has 2.7 R at 100 K and 3.47 R at 298 K (Woolley, Scott and Brickwedde's tables).
// Nitrogen's rotation stays classical down to its lowest temperature. With the constants
// alone, a diatomic of 2 g/mol is taken for hydrogen.
TEST(PrrIdealGasCp, RotationFreezesOutForHydrogenIsotopes)
{
    struct Case { const char *what; Substance s; Molecule mol; double t_k, cp_r, tol; };
    const Case cases[] = {
        {"H2 at 20 K", hydrogen(), {2, 2}, 20, 2.5, 0.005},
        {"H2 at 100 K", hydrogen(), {2, 2}, 100, 2.72, 0.03},
        {"H2 at 298 K", hydrogen(), {2, 2}, 298.15, 3.47, 0.01},
        {"H2 constants only, 20 K", hydrogen(), {0, 0}, 20, 2.5, 0.005},
        {"D2 at 20 K", deuterium(), {2, 2}, 20, 2.5, 0.005},
        {"N2 at 64 K", nitrogen(), {2, 0}, 64, 3.5, 0.005},
    };
    for (const Case &c : cases) {
        SubstanceModel m;
        ASSERT_EQ(model_build(m, c.s, ModelHooks{}, method_find("PR-RACKETT"), c.mol), nullptr)
            << c.what;
        double tr = c.t_k * 1.8 / m.tc_abs;
        ASSERT_GE(tr, m.tr_min * (1 - 1e-6)) << c.what;
        EXPECT_NEAR(prr_cp0(prr_of(m), tr), c.cp_r, c.tol * c.cp_r) << c.what;
    }
}

// The shape the formula gives is closer to the molecule's than the estimate: hexane
// vapour at 600 K has an ideal-gas cp near 2.9 kJ/(kg K) (flat, the record's 1.7).
TEST(PrrIdealGasCp, HexaneAt600K)
{
    Substance hex = make_substance("N-HEXANE", 86.2f, 32, 156, 454, 440, 0.266f, 0.397f,
                                   -0.01500f, -0.00751f);
    SubstanceModel m;
    ASSERT_EQ(model_build(m, hex, ModelHooks{}, method_find("PR-RACKETT"), Molecule{20, 14}), nullptr);
    double tr = 600 * 1.8 / m.tc_abs;
    double cp = prr_cp0(prr_of(m), tr) * 8.314462618 / 86.2;   // kJ/(kg K)
    EXPECT_NEAR(cp, 2.9, 0.15);
}
