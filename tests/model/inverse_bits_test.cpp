// The (P, h) and (P, s) solves of the program's own method give these states to the bit:
// the rows were written by the solver as it has always been, over liquid, dome, vapour and
// supercritical states and the paths a grid seldom takes (a step clamped to the bracket,
// the bisection after a stalled secant). A faster solver must give exactly the same.
// The rows below the critical pressure were written again when the saturation temperature
// of a pressure became the root of the saturation-pressure curve: the dome's temperature,
// and the liquid and vapour brackets that end at it, moved with it. The three R134A rows
// of the coldest liquid at reduced pressures of 1e-7 and 3e-6 were written again when its
// volume kept its digits: their h and s now agree with each other's given value.
#include "database/database.h"
#include "model/model.h"
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>

namespace {

struct Case {
    const char *substance;
    char given;   // 'h' or 's'
    double pr, y;
    float tr, vr, x, other;
};

const Case cases[] = {
    {"WATER", 'h', 0x1.f11ed68194756p-12, 0x1.effd1413d63cp-3, 0x1.ccccbcp-2f, 0x1.4a0c88p-3f, -0x1.dcd65p+29f, 0x1.1c62c4p-1f},   // liquid
    {"WATER", 's', 0x1.f11ed68194756p-12, 0x1.1c636aebc7438p-1, 0x1.cccd32p-2f, 0x1.4a0cbp-3f, -0x1.dcd65p+29f, 0x1.f003eep-3f},   // liquid
    {"WATER", 'h', 0x1.055d0ff893bc4p+0, 0x1.4c85874bd9163p+2, 0x1.e66666p-1f, 0x1.a082ap-2f, -0x1.dcd65p+29f, 0x1.ed8f86p+2f},   // liquid
    {"WATER", 's', 0x1.055d0ff893bc4p+0, 0x1.ed8f869ba286dp+2, 0x1.e66668p-1f, 0x1.a082aep-2f, -0x1.dcd65p+29f, 0x1.4c858cp+2f},   // liquid, clamped
    {"WATER", 'h', 0x1.4e4a2c5963f31p-4, 0x1.2e8f72defc056p+3, 0x1.999916p-1f, 0x1.340ab2p+5f, 0x1.dcd65p+29f, 0x1.bc4fbep+3f},   // vapour
    {"WATER", 's', 0x1.4e4a2c5963f31p-4, 0x1.bc4ffa8645187p+3, 0x1.99986cp-1f, 0x1.3409f4p+5f, 0x1.dcd65p+29f, 0x1.2e8f06p+3f},   // vapour, clamped
    {"WATER", 'h', 0x1.999999999999ap-5, 0x1.f12f76fecf77ep+3, 0x1.ffffdap+0f, 0x1.5cc5b8p+7f, 0x1.dcd65p+29f, 0x1.304e88p+4f},   // vapour
    {"WATER", 's', 0x1.999999999999ap-5, 0x1.304e8e6d518b7p+4, 0x1.ffffap+0f, 0x1.5cc59p+7f, 0x1.dcd65p+29f, 0x1.f12f38p+3f},   // vapour
    {"WATER", 'h', 0x1p+1, 0x1.95d3ef48b6034p+2, 0x1.0ccce4p+0f, 0x1.03cc6ep-1f, -0x1.dcd65p+29f, 0x1.183422p+3f},   // supercritical
    {"WATER", 's', 0x1p+1, 0x1.1833f1decdac1p+3, 0x1.0ccc7p+0f, 0x1.03c9aep-1f, -0x1.dcd65p+29f, 0x1.95d268p+2f},   // supercritical, clamped
    {"WATER", 'h', 0x1.2p+3, 0x1.f268e3dd65024p+4, 0x1.2p+2f, 0x1.1bb5e8p+1f, 0x1.dcd65p+29f, 0x1.2c9de4p+4f},   // supercritical
    {"WATER", 's', 0x1.2p+3, 0x1.2c9de347e09ddp+4, 0x1.2p+2f, 0x1.1bb5e8p+1f, 0x1.dcd65p+29f, 0x1.f268e4p+4f},   // supercritical
    {"WATER", 'h', 0x1.31b74e4646d63p-11, 0x1.841f26p+1, 0x1p-1f, 0x1.177034p+10f, 0x1.333334p-2f, 0x1.8bc3e4p+2f},   // dome
    {"WATER", 's', 0x1.31b74e4646d63p-11, 0x1.8bc3e4p+2, 0x1p-1f, 0x1.177032p+10f, 0x1.333332p-2f, 0x1.841f26p+1f},   // dome
    {"WATER", 'h', 0x1.ed765831c0135p-1, 0x1.b3448ep+2, 0x1.fd70a4p-1f, 0x1.e10e1ep-1f, 0x1.33332ep-2f, 0x1.2b5364p+3f},   // dome
    {"WATER", 's', 0x1.ed765831c0135p-1, 0x1.2b5364p+3, 0x1.fd70a4p-1f, 0x1.e10e16p-1f, 0x1.333312p-2f, 0x1.b3448cp+2f},   // dome
    {"WATER", 's', 0x1.41e374d63ed33p-15, 0x1.41e101027e616p+4, 0x1.0e07b4p-1f, 0x1.d4c74p+15f, 0x1.dcd65p+29f, 0x1.148c06p+3f},   // search, clamped
    {"WATER", 'h', 0x1.fe47ddfd631d5p-1, 0x1.21da504696157p+3, 0x1.103b0ep+0f, 0x1.58ec7ap+1f, 0x1.dcd65p+29f, 0x1.723418p+3f},   // search, clamped
    {"WATER", 'h', 0x1.4c05bf7751a08p-16, -0x1.7ef70f73871p-1, 0x1.58aab8p-2f, 0x1.269204p-3f, -0x1.dcd65p+29f, -0x1.fadecp+0f},   // search, bisection
    {"WATER", 's', 0x1.4c05bf7751a08p-16, -0x1.fadef97b107c8p+0, 0x1.58aab8p-2f, 0x1.269204p-3f, -0x1.dcd65p+29f, -0x1.7ef6eap-1f},   // search, bisection
    {"R134A", 'h', 0x1.b1023055304eep-13, -0x1.f454f659eeaaap+1, 0x1.ccccd6p-2f, 0x1.86614cp-3f, -0x1.dcd65p+29f, -0x1.d8d83ep+2f},   // liquid
    {"R134A", 's', 0x1.b1023055304eep-13, -0x1.d8d85fca248ap+2, 0x1.cccccep-2f, 0x1.866148p-3f, -0x1.dcd65p+29f, -0x1.f454f6p+1f},   // liquid
    {"R134A", 'h', 0x1.0c86e7ceda3f7p+0, 0x1.9d3fc917409f2p+2, 0x1.e6663ep-1f, 0x1.c238bcp-2f, -0x1.dcd65p+29f, 0x1.076218p+3f},   // liquid
    {"R134A", 's', 0x1.0c86e7ceda3f7p+0, 0x1.0762537058406p+3, 0x1.e66606p-1f, 0x1.c237cap-2f, -0x1.dcd65p+29f, 0x1.9d3eb6p+2f},   // liquid, clamped
    {"R134A", 'h', 0x1.6cdcbbfc3f85p-4, 0x1.2e299d4785d9p+3, 0x1.999984p-1f, 0x1.f7f64ep+4f, 0x1.dcd65p+29f, 0x1.9ef766p+3f},   // vapour
    {"R134A", 's', 0x1.6cdcbbfc3f85p-4, 0x1.9ef77a1cdb4cp+3, 0x1.99997cp-1f, 0x1.f7f642p+4f, 0x1.dcd65p+29f, 0x1.2e2988p+3f},   // vapour, clamped
    {"R134A", 'h', 0x1.999999999999ap-5, 0x1.6ca67533991bp+4, 0x1.fffffep+0f, 0x1.3312acp+7f, 0x1.dcd65p+29f, 0x1.7b0a9cp+4f},   // vapour
    {"R134A", 's', 0x1.999999999999ap-5, 0x1.7b0a9cfb7fc81p+4, 0x1p+1f, 0x1.3312acp+7f, 0x1.dcd65p+29f, 0x1.6ca676p+4f},   // vapour
    {"R134A", 'h', 0x1p+1, 0x1.08407bcdf3551p+3, 0x1.0ccc9ep+0f, 0x1.125dd8p-1f, -0x1.dcd65p+29f, 0x1.3d3e92p+3f},   // supercritical
    {"R134A", 's', 0x1p+1, 0x1.3d3f0f0eb237ep+3, 0x1.0ccd02p+0f, 0x1.125fe8p-1f, -0x1.dcd65p+29f, 0x1.08410ep+3f},   // supercritical, clamped
    {"R134A", 'h', 0x1.2p+3, 0x1.b74cb584a85f4p+5, 0x1.2p+2f, 0x1.fa784ep+0f, 0x1.dcd65p+29f, 0x1.cc5d4ep+4f},   // supercritical
    {"R134A", 's', 0x1.2p+3, 0x1.cc5d4edce485p+4, 0x1.2p+2f, 0x1.fa785p+0f, 0x1.dcd65p+29f, 0x1.b74cb6p+5f},   // supercritical
    {"R134A", 'h', 0x1.95148ef242f66p-12, 0x1.bdfdbep-4, 0x1p-1f, 0x1.748fecp+10f, 0x1.333334p-2f, 0x1.8fe06p-1f},   // dome
    {"R134A", 's', 0x1.95148ef242f66p-12, 0x1.8fe062p-1, 0x1p-1f, 0x1.748fecp+10f, 0x1.333334p-2f, 0x1.bdfdc2p-4f},   // dome
    {"R134A", 'h', 0x1.eed46b01c8b88p-1, 0x1.0c97c6p+3, 0x1.fd70a4p-1f, 0x1.e2280ap-1f, 0x1.333342p-2f, 0x1.46feb2p+3f},   // dome
    {"R134A", 's', 0x1.eed46b01c8b88p-1, 0x1.46feb2p+3, 0x1.fd70a4p-1f, 0x1.e228p-1f, 0x1.333322p-2f, 0x1.0c97c6p+3f},   // dome
    {"R134A", 's', 0x1.005c9d03b3f7bp-9, 0x1.33dcb0720a578p+4, 0x1.fbb3f2p-1f, 0x1.e70ffep+10f, 0x1.dcd65p+29f, 0x1.75c65p+3f},   // search, clamped
    {"R134A", 'h', 0x1.4ddaab5ac570fp-24, -0x1.a57a93fb38482p+2, 0x1.67ab04p-2f, 0x1.68dacap-3f, -0x1.dcd65p+29f, -0x1.c40f98p+3f},   // search, bisection
    {"R134A", 's', 0x1.4ddaab5ac570fp-24, -0x1.c40f9918f4fc4p+3, 0x1.67ab04p-2f, 0x1.68dacap-3f, -0x1.dcd65p+29f, -0x1.a57a96p+2f},   // search, bisection
    {"R134A", 'h', 0x1.5d8bebf3357cdp-19, -0x1.c1967c6e894a4p+2, 0x1.58aaa4p-2f, 0x1.650978p-3f, -0x1.dcd65p+29f, -0x1.ecf024p+3f},   // search, bisection
    {"NITROGEN", 'h', 0x1.b1ed24777032ap-9, -0x1.9eeeeb226889p+0, 0x1.ccce2ap-2f, 0x1.e5ec38p-3f, -0x1.dcd65p+29f, -0x1.8b233cp+1f},   // liquid
    {"NITROGEN", 's', 0x1.b1ed24777032ap-9, -0x1.8b27880495c92p+1, 0x1.ccccep-2f, 0x1.e5ebbep-3f, -0x1.dcd65p+29f, -0x1.9eeeb8p+0f},   // liquid
    {"NITROGEN", 'h', 0x1.1db093a5f5478p+0, 0x1.78aaa56d4cba5p+1, 0x1.e666dp-1f, 0x1.ed14bcp-2f, -0x1.dcd65p+29f, 0x1.d3d378p+1f},   // liquid, clamped
    {"NITROGEN", 's', 0x1.1db093a5f5478p+0, 0x1.d3d23603a064cp+1, 0x1.e66666p-1f, 0x1.ed1334p-2f, -0x1.dcd65p+29f, 0x1.78aaa2p+1f},   // liquid, clamped
    {"NITROGEN", 'h', 0x1.fc0a739aa68bdp-4, 0x1.834a86f0f334ap+2, 0x1.999a48p-1f, 0x1.421dccp+4f, 0x1.dcd65p+29f, 0x1.0c99dap+3f},   // vapour
    {"NITROGEN", 's', 0x1.fc0a739aa68bdp-4, 0x1.0c99a31e1e1dcp+3, 0x1.999998p-1f, 0x1.421d14p+4f, 0x1.dcd65p+29f, 0x1.834a86p+2f},   // vapour, clamped
    {"NITROGEN", 'h', 0x1.999999999999ap-5, 0x1.4d7b38927c75p+3, 0x1p+1f, 0x1.142fap+7f, 0x1.dcd65p+29f, 0x1.950678p+3f},   // vapour
    {"NITROGEN", 's', 0x1.999999999999ap-5, 0x1.950678bac8cbcp+3, 0x1.00002ap+1f, 0x1.142fcep+7f, 0x1.dcd65p+29f, 0x1.4d7b5ep+3f},   // vapour
    {"NITROGEN", 'h', 0x1p+1, 0x1.dc39da57537aap+1, 0x1.0cccccp+0f, 0x1.19198ep-1f, -0x1.dcd65p+29f, 0x1.135952p+2f},   // supercritical
    {"NITROGEN", 's', 0x1p+1, 0x1.1359534729dbap+2, 0x1.0cccc6p+0f, 0x1.191978p-1f, -0x1.dcd65p+29f, 0x1.dc39bap+1f},   // supercritical, clamped
    {"NITROGEN", 'h', 0x1.2p+3, 0x1.2f6647ce6dc06p+4, 0x1.200004p+2f, 0x1.d0f194p+0f, 0x1.dcd65p+29f, 0x1.4703dap+3f},   // supercritical
    {"NITROGEN", 's', 0x1.2p+3, 0x1.4703d874e6095p+3, 0x1.200008p+2f, 0x1.d0f19cp+0f, 0x1.dcd65p+29f, 0x1.2f665p+4f},   // supercritical
    {"NITROGEN", 'h', 0x1.8500c5ba9f3bep-9, 0x1.9e11b4p-1, 0x1p-1f, 0x1.5b36a8p+7f, 0x1.333334p-2f, 0x1.d50b4ap+0f},   // dome
    {"NITROGEN", 's', 0x1.8500c5ba9f3bep-9, 0x1.d50b4ap+0, 0x1p-1f, 0x1.5b36a8p+7f, 0x1.333334p-2f, 0x1.9e11b4p-1f},   // dome
    {"NITROGEN", 'h', 0x1.f1b0b8f808ca8p-1, 0x1.117d9ep+2, 0x1.fd70a4p-1f, 0x1.e46df8p-1f, 0x1.333338p-2f, 0x1.42326ap+2f},   // dome
    {"NITROGEN", 's', 0x1.f1b0b8f808ca8p-1, 0x1.42326ap+2, 0x1.fd70a4p-1f, 0x1.e46df4p-1f, 0x1.33332ep-2f, 0x1.117d9ep+2f},   // dome
    {"NITROGEN", 's', 0x1.b53bb3494d4b1p-7, 0x1.714021f543b4ap+3, 0x1.fbb1dep-1f, 0x1.ff822p+7f, 0x1.dcd65p+29f, 0x1.baf3a8p+2f},   // search, clamped
    {"NITROGEN", 'h', 0x1.87bef89a9d5a6p-1, 0x1.56c89a6ed3c19p+2, 0x1.e98034p-1f, 0x1.1c166p+1f, 0x1.dcd65p+29f, 0x1.8f4698p+2f},   // search, clamped
    {"NITROGEN", 's', 0x1.ad6341d0be242p-4, 0x1.04301fbd53e3cp+3, 0x1.6d301ap-1f, 0x1.4cc29p+4f, 0x1.dcd65p+29f, 0x1.6f4fcap+2f},   // search, bisection
    {"NITROGEN", 'h', 0x1.1e238c54fc6aap-13, -0x1.941e7238dc7b2p+1, 0x1.58aab8p-2f, 0x1.c08388p-3f, -0x1.dcd65p+29f, -0x1.c3a5e8p+2f},   // search, bisection
    {"HYDROGEN", 'h', 0x1.b651977adaccp-5, -0x1.07d3bb6a5d668p-2, 0x1.ccccdp-2f, 0x1.4220c4p-2f, -0x1.dcd65p+29f, -0x1.f465bcp-2f},   // liquid, bisection
    {"HYDROGEN", 's', 0x1.b651977adaccp-5, -0x1.f465c0b7a636p-2, 0x1.cccc04p-2f, 0x1.42209ap-2f, -0x1.dcd65p+29f, -0x1.07d47ap-2f},   // liquid
    {"HYDROGEN", 'h', 0x1.2d3a3f02850adp+0, 0x1.49ed960d77cbep+0, 0x1.e66662p-1f, 0x1.08f2cap-1f, -0x1.dcd65p+29f, 0x1.6f4a4ep+0f},   // liquid
    {"HYDROGEN", 's', 0x1.2d3a3f02850adp+0, 0x1.6f4a5ca6b532dp+0, 0x1.e66668p-1f, 0x1.08f2d2p-1f, -0x1.dcd65p+29f, 0x1.49ed9ap+0f},   // liquid, clamped
    {"HYDROGEN", 'h', 0x1.55c9ab31635b1p-3, 0x1.d65a6f06fb216p+1, 0x1.99999cp-1f, 0x1.b99132p+3f, 0x1.dcd65p+29f, 0x1.4c0c22p+2f},   // vapour
    {"HYDROGEN", 's', 0x1.55c9ab31635b1p-3, 0x1.4c0c2196561bp+2, 0x1.999992p-1f, 0x1.b99124p+3f, 0x1.dcd65p+29f, 0x1.d65a68p+1f},   // vapour, clamped
    {"HYDROGEN", 'h', 0x1.999999999999ap-5, 0x1.024e3e64b1e94p+3, 0x1p+1f, 0x1.077d02p+7f, 0x1.dcd65p+29f, 0x1.38c706p+3f},   // vapour
    {"HYDROGEN", 's', 0x1.999999999999ap-5, 0x1.38c7057e917d6p+3, 0x1.000072p+1f, 0x1.077d7ap+7f, 0x1.dcd65p+29f, 0x1.024ea2p+3f},   // vapour
    {"HYDROGEN", 'h', 0x1p+1, 0x1.be295b9e4a0bep+0, 0x1.0ccd86p+0f, 0x1.150c2ap-1f, -0x1.dcd65p+29f, 0x1.c1c6fcp+0f},   // supercritical
    {"HYDROGEN", 's', 0x1p+1, 0x1.c1c26ab7eab0cp+0, 0x1.0ccc84p+0f, 0x1.15098cp-1f, -0x1.dcd65p+29f, 0x1.be277ep+0f},   // supercritical, clamped
    {"HYDROGEN", 'h', 0x1.2p+3, 0x1.0743ef980a37fp+4, 0x1.2p+2f, 0x1.c14a12p+0f, 0x1.dcd65p+29f, 0x1.d135a6p+2f},   // supercritical
    {"HYDROGEN", 's', 0x1.2p+3, 0x1.d135a5d6d3c04p+2, 0x1.200004p+2f, 0x1.c14a18p+0f, 0x1.dcd65p+29f, 0x1.0743f4p+4f},   // supercritical
    {"HYDROGEN", 'h', 0x1.65a045a463275p-6, 0x1.6da1c8p-1, 0x1p-1f, 0x1.5991a6p+4f, 0x1.333332p-2f, 0x1.77996cp+0f},   // dome
    {"HYDROGEN", 's', 0x1.65a045a463275p-6, 0x1.77996cp+0, 0x1p-1f, 0x1.5991a6p+4f, 0x1.333332p-2f, 0x1.6da1c8p-1f},   // dome
    {"HYDROGEN", 'h', 0x1.f41cfa8386d9p-1, 0x1.1ecd9cp+1, 0x1.fd70a4p-1f, 0x1.e81486p-1f, 0x1.33332p-2f, 0x1.3858p+1f},   // dome
    {"HYDROGEN", 's', 0x1.f41cfa8386d9p-1, 0x1.385802p+1, 0x1.fd70a4p-1f, 0x1.e8148cp-1f, 0x1.333338p-2f, 0x1.1ecd9ep+1f},   // dome
    {"HYDROGEN", 's', 0x1.acacd7fe78cdep-4, 0x1.a343dbfbb5f03p+2, 0x1.fbb3a8p-1f, 0x1.dfb61ap+4f, 0x1.dcd65p+29f, 0x1.20275ep+2f},   // search, clamped
    {"HYDROGEN", 'h', 0x1.9167df205b5a1p-7, -0x1.3675ee71a10e8p-2, 0x1.8cf59p-2f, 0x1.36298ap-2f, -0x1.dcd65p+29f, -0x1.2cbe2ap-1f},   // search, bisection
    {"HYDROGEN", 's', 0x1.c5df038bd7cd6p-7, -0x1.39037ad65df4p-1, 0x1.656d62p-2f, 0x1.2f11ap-2f, -0x1.dcd65p+29f, -0x1.3f786ap-2f},   // search, bisection
    {"HYDROGEN", 'h', 0x1.ff42b70a9b6fcp-1, 0x1.c771bcfe6d578p+1, 0x1.103b9cp+0f, 0x1.0e1ae8p+1f, 0x1.dcd65p+29f, 0x1.dd83a2p+1f},   // search, clamped
    {"AMMONIA", 'h', 0x1.6656ee0aa98ebp-11, -0x1.6b899ca088a0cp+0, 0x1.cccccep-2f, 0x1.8f85ep-3f, -0x1.dcd65p+29f, -0x1.64d958p+1f},   // liquid
    {"AMMONIA", 's', 0x1.6656ee0aa98ebp-11, -0x1.64d959b41ba82p+1, 0x1.ccccccp-2f, 0x1.8f85ep-3f, -0x1.dcd65p+29f, -0x1.6b899cp+0f},   // liquid
    {"AMMONIA", 'h', 0x1.0f85f9f3f2614p+0, 0x1.0bdd5c312950fp+2, 0x1.e66672p-1f, 0x1.c33378p-2f, -0x1.dcd65p+29f, 0x1.5e003ep+2f},   // liquid
    {"AMMONIA", 's', 0x1.0f85f9f3f2614p+0, 0x1.5e0027731035fp+2, 0x1.e6666ep-1f, 0x1.c33368p-2f, -0x1.dcd65p+29f, 0x1.0bdd6ap+2f},   // liquid, clamped
    {"AMMONIA", 'h', 0x1.88c4e320c762ep-4, 0x1.fb274c48dacbap+2, 0x1.99994ap-1f, 0x1.d7b5f2p+4f, 0x1.dcd65p+29f, 0x1.60559cp+3f},   // vapour
    {"AMMONIA", 's', 0x1.88c4e320c762ep-4, 0x1.6055be0ff674ep+3, 0x1.999874p-1f, 0x1.d7b48ep+4f, 0x1.dcd65p+29f, 0x1.fb2686p+2f},   // vapour, clamped
    {"AMMONIA", 'h', 0x1.999999999999ap-5, 0x1.b547d2012af8cp+3, 0x1.fffffcp+0f, 0x1.391cacp+7f, 0x1.dcd65p+29f, 0x1.00dd44p+4f},   // vapour
    {"AMMONIA", 's', 0x1.999999999999ap-5, 0x1.00dd43ae0d98ep+4, 0x1.fffddcp+0f, 0x1.391b5cp+7f, 0x1.dcd65p+29f, 0x1.b54684p+3f},   // vapour
    {"AMMONIA", 'h', 0x1p+1, 0x1.4f637e08aaba6p+2, 0x1.0cccc8p+0f, 0x1.0baf8cp-1f, -0x1.dcd65p+29f, 0x1.9a400ep+2f},   // supercritical
    {"AMMONIA", 's', 0x1p+1, 0x1.9a401f3c32008p+2, 0x1.0ccce6p+0f, 0x1.0bb022p-1f, -0x1.dcd65p+29f, 0x1.4f63dcp+2f},   // supercritical, clamped
    {"AMMONIA", 'h', 0x1.2p+3, 0x1.b2fe47f5194f2p+4, 0x1.200002p+2f, 0x1.011ccep+1f, 0x1.dcd65p+29f, 0x1.e5ed6p+3f},   // supercritical
    {"AMMONIA", 's', 0x1.2p+3, 0x1.e5ed5d696ad01p+3, 0x1.2p+2f, 0x1.011cccp+1f, 0x1.dcd65p+29f, 0x1.b2fe4ap+4f},   // supercritical
    {"AMMONIA", 'h', 0x1.be543efba8017p-11, 0x1.7f5c62p+0, 0x1p-1f, 0x1.57c8f8p+9f, 0x1.333332p-2f, 0x1.8e39b6p+1f},   // dome
    {"AMMONIA", 's', 0x1.be543efba8017p-11, 0x1.8e39b6p+1, 0x1p-1f, 0x1.57c8f8p+9f, 0x1.333334p-2f, 0x1.7f5c62p+0f},   // dome
    {"AMMONIA", 'h', 0x1.ef50c328ea108p-1, 0x1.6dd48p+2, 0x1.fd70a4p-1f, 0x1.e28a6ap-1f, 0x1.33331ap-2f, 0x1.c2a44ep+2f},   // dome
    {"AMMONIA", 's', 0x1.ef50c328ea108p-1, 0x1.c2a44ep+2, 0x1.fd70a4p-1f, 0x1.e28a6ep-1f, 0x1.33332ap-2f, 0x1.6dd48p+2f},   // dome
    {"AMMONIA", 's', 0x1.66bb487428203p-8, 0x1.e1d85683e214cp+3, 0x1.fbb3d2p-1f, 0x1.625302p+9f, 0x1.dcd65p+29f, 0x1.20f77p+3f},   // search, clamped
    {"AMMONIA", 'h', 0x1.72af801d57ba1p-1, 0x1.c392731ea6e0cp+2, 0x1.e97ff2p-1f, 0x1.4b8992p+1f, 0x1.dcd65p+29f, 0x1.10bc76p+3f},   // search, clamped
    {"AMMONIA", 'h', 0x1.6ca3702ea8c95p-16, -0x1.65ea497915328p+1, 0x1.58aab8p-2f, 0x1.6adfdcp-3f, -0x1.dcd65p+29f, -0x1.945426p+2f},   // search, bisection
    {"AMMONIA", 's', 0x1.6ca3702ea8c95p-16, -0x1.94543abede68ap+2, 0x1.58aab8p-2f, 0x1.6adfdcp-3f, -0x1.dcd65p+29f, -0x1.65ea3cp+1f},   // search, bisection
};

// The bundled record of that name, built.
const SubstanceModel &built(const std::string &name)
{
    static std::map<std::string, std::unique_ptr<SubstanceModel>> models;
    std::unique_ptr<SubstanceModel> &m = models[name];
    if (!m) {
        FILE *in = std::fopen(QUARN_SOURCE_DIR "/data/QUARN.DAT", "r");
        char line[512];
        Substance s{};
        bool found = false;
        while (in && !found && std::fgets(line, sizeof line, in))
            found = !std::strncmp(line, name.c_str(), name.size()) && line[name.size()] == ' ' &&
                    substance_parse(line, &s);
        if (in)
            std::fclose(in);
        EXPECT_TRUE(found) << name;
        m = std::make_unique<SubstanceModel>();
        EXPECT_EQ(model_build(*m, s), nullptr) << name;
    }
    return *m;
}

unsigned bits(float f)
{
    unsigned u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

} // namespace

TEST(InverseBits, EveryStateIsTheOneTheProgramHasAlwaysGiven)
{
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.substance) + " " + c.given + " " + std::to_string(c.pr) + " " +
                     std::to_string(c.y));
        const SubstanceModel &m = built(c.substance);
        float tr, vr, x, other;
        if (c.given == 'h')
            state_ph(m, c.pr, c.y, &tr, &vr, &x, &other);
        else
            state_ps(m, c.pr, c.y, &tr, &vr, &x, &other);
        EXPECT_EQ(bits(tr), bits(c.tr));
        EXPECT_EQ(bits(vr), bits(c.vr));
        EXPECT_EQ(bits(x), bits(c.x));
        EXPECT_EQ(bits(other), bits(c.other));

        // Without the other of h and s the rest is the same.
        float tr2 = 0, vr2 = 0, x2 = 0;
        if (c.given == 'h')
            state_ph(m, c.pr, c.y, &tr2, &vr2, &x2, nullptr);
        else
            state_ps(m, c.pr, c.y, &tr2, &vr2, &x2, nullptr);
        EXPECT_EQ(bits(tr2), bits(c.tr));
        EXPECT_EQ(bits(vr2), bits(c.vr));
        EXPECT_EQ(bits(x2), bits(c.x));
    }
}
