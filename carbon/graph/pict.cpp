// carbon/graph/pict.cpp: writing the version -2 picture of a graph's image.
#include "carbon/graph/pict.h"

#include <cmath>
#include <cstring>

namespace carbon_graph {

namespace {

void put16(std::string& s, int v)
{
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
    s.push_back(static_cast<char>(v & 0xFF));
}

void put32(std::string& s, uint32_t v)
{
    put16(s, static_cast<int>(v >> 16));
    put16(s, static_cast<int>(v & 0xFFFF));
}

void rect(std::string& s, int t, int l, int b, int r)
{
    put16(s, t), put16(s, l), put16(s, b), put16(s, r);
}

void clip(std::string& s, int t, int l, int b, int r)
{
    put16(s, 0x0001), put16(s, 10);
    rect(s, t, l, b, r);
}

// Comment 150 (rotation begins: justification 1, no flip, the negated angle in degrees and in
// 16.16), 154 (the centre, at no offset), the text clipped away, and 151 (rotation ends).
void rotated_text(std::string& s, const pict_text& t, int w, int h)
{
    const int32_t neg = -t.angle;
    put16(s, 0x00A1), put16(s, 150), put16(s, 16);
    s.push_back(1), s.push_back(0), put16(s, 0);
    put32(s, static_cast<uint32_t>(neg));
    s.push_back(0), s.push_back(0), put16(s, 0);
    put32(s, static_cast<uint32_t>(neg) << 16);
    put16(s, 0x00A1), put16(s, 154), put16(s, 8);
    put32(s, 0), put32(s, 0);
    clip(s, 0, 0, 0, 0);
    const std::string text = t.text.substr(0, 255);
    put16(s, 0x0028);                    // LongText at the pen
    put16(s, t.y), put16(s, t.x);
    s.push_back(static_cast<char>(text.size()));
    s += text;
    if ((text.size() + 1) % 2) s.push_back(0);
    clip(s, 0, 0, h, w);
    put16(s, 0x00A0), put16(s, 151);
}

}  // namespace

std::string pict_picture(const unsigned char* argb, int w, int h, int stride, double hdpi, double vdpi,
                         const std::vector<pict_text>& texts)
{
    // Fixed-point 16.16 resolution.
    const uint32_t hres = static_cast<uint32_t>(std::lround(hdpi * 65536.0));
    const uint32_t vres = static_cast<uint32_t>(std::lround(vdpi * 65536.0));
    std::string s;
    put16(s, 0);               // size, filled in below
    rect(s, 0, 0, h, w);       // the frame: the drawing rectangle
    put16(s, 0x0011), put16(s, 0x02FF);   // version 2
    put16(s, 0x0C00);                     // header: version -2, resolution, source rectangle
    put16(s, 0xFFFE), put16(s, 0);
    put32(s, hres), put32(s, vres);
    rect(s, 0, 0, h, w);
    put32(s, 0);
    clip(s, 0, 0, h, w);                  // clip region: the frame
    for (const pict_text& t : texts) rotated_text(s, t, w, h);
    put16(s, 0x009A);                     // DirectBitsRect
    put32(s, 0x000000FF);                 // base address of a direct pixel map
    const int row_bytes = w * 4;
    put16(s, 0x8000 | row_bytes);
    rect(s, 0, 0, h, w);
    put16(s, 0);                          // pixel map version
    put16(s, 1);                          // pack type 1: rows as they are
    put32(s, 0);
    put32(s, hres), put32(s, vres);
    put16(s, 16), put16(s, 32), put16(s, 3), put16(s, 8);   // RGB direct, 32 bits, 3 x 8
    put32(s, 0), put32(s, 0), put32(s, 0);
    rect(s, 0, 0, h, w);                  // source
    rect(s, 0, 0, h, w);                  // destination
    put16(s, 0);                          // copy mode
    // Cairo's premultiplied ARGB32 in host order to x R G B bytes (graphs are opaque).
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = argb + static_cast<size_t>(y) * stride;
        for (int x = 0; x < w; ++x) {
            uint32_t p;
            std::memcpy(&p, row + 4 * x, 4);
            s.push_back(0);
            s.push_back(static_cast<char>((p >> 16) & 0xFF));
            s.push_back(static_cast<char>((p >> 8) & 0xFF));
            s.push_back(static_cast<char>(p & 0xFF));
        }
    }
    put16(s, 0x00FF);                     // end of picture
    const size_t n = s.size();
    s[0] = static_cast<char>((n >> 8) & 0xFF);
    s[1] = static_cast<char>(n & 0xFF);
    return s;
}

}  // namespace carbon_graph
