// A colour set: box style 1..3, four box attributes, and the highlight attribute.
#pragma once

struct ColourSet {
    unsigned char style, frame, header, text, footer, highlight;
};
