// Steady-flow equipment on the selected substance.
#pragma once

void equipment_menu();
void solve_junction();
void solve_mixer();
void solve_separator();
void solve_nozzle();
void solve_turbine();
void solve_compressor();
