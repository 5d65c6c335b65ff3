// Full-screen viewer for text files of any size.
#pragma once

void viewfile(const char *path);

// For tests: called each time the viewer is about to wait for a key, and what it shows.
struct ViewState {
    unsigned top, left;      // file line on screen row 2 and first column shown, from 1
    unsigned lines, width;   // lines in the file (at most 65534) and the longest line
    unsigned count, first;   // cached blocks and the block held in the first slot
};
extern void (*view_wait_hook)();
ViewState view_state();
