/*
 * Declares the menu loop, which clears batch_mode and returns on Esc.
 */
#pragma once

void mainmenu();
