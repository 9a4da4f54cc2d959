// carbon/app/rgb16.h: a colour as nexum-carbon's settings and colour picker keep it, 16 bits a
// channel.
#pragma once

namespace carbon {

struct rgb16 {
    unsigned short red = 0, green = 0, blue = 0;
};

}  // namespace carbon
