// What data-entry blocks need to see of the top box: its stored text lines and the
// geometry of its body. All act on the box on top of the box stack.
#pragma once

char *box_line(int text_line);     // stored text line (from 1, headers not counted), 79 bytes
int box_text_lines();              // number of text lines stored so far
int box_top_line();                // text line shown first (from 1)
void box_set_top_line(int line);   // sets it without redrawing; the caller redraws
int box_visible_rows();            // text rows shown; 0 until the first boxsho
int box_first_row();               // screen row of the first text cell
int box_first_col();               // screen column of the first text cell
