// Full-screen viewer for text files of any size.
#pragma once

void viewfile(const char *path);
