// carbon/graph/pict.h: the PICT file of a graph: 512 zero bytes, then a version -2 picture whose
// frame is the drawing rectangle, holding the drawing as one 32-bit DirectBitsRect.
#pragma once
#include <cstdint>
#include <string>

#include "carbon/graph/geometry.h"
#include "carbon/graph/gtext.h"

namespace carbon_graph {

// The picture (without the 512-byte file header) of an ARGB32 image of w x h pixels (stride bytes
// a row) at hdpi by vdpi dots per inch; each rotated text comes first as the rotated-text comments 150, 154
// and 151 around an invisible copy of the text, for readers that draw such text themselves.
std::string pict_picture(const unsigned char* argb, int w, int h, int stride, double hdpi, double vdpi,
                         const std::vector<pict_text>& texts = {});
// The whole file's bytes.
inline std::string pict_file(const unsigned char* argb, int w, int h, int stride, double hdpi, double vdpi,
                             const std::vector<pict_text>& texts = {})
{
    return std::string(512, '\0') + pict_picture(argb, w, h, stride, hdpi, vdpi, texts);
}

}  // namespace carbon_graph
