// libColorMark.so: singleProcessImage fills the colours of its parameter record. With the
// control key "colors" (a text "R G B L;R G B L;...", at most 8 colours) it answers those; otherwise it splits
// the image into colorNum horizontal bands and answers each band's mean colour: mean Y, U, V
// (8-bit, or 10-bit for P010) turned into R, G, B by the full-range BT.601 matrix, clamped to
// the sample range, and L = mean Y.
#include <cstdlib>
#include <cstring>

#include "standin_rt.h"
#include "standin_watermark.h"

namespace {

double clampTo(double v, double hi) { return v < 0.0 ? 0.0 : (v > hi ? hi : v); }

// Colours of the control file, or -1 when it names none.
int scripted(standin_lib* lib, StandinColorParam* p) {
    char text[512];
    if (standin_control_string(lib, "colors", text, sizeof(text)) < 0) return -1;
    int n = 0;
    const char* at = text;
    while (*at != '\0' && n < 8) {
        char* end = nullptr;
        float v[4];
        int k = 0;
        for (; k < 4; ++k) {
            v[k] = std::strtof(at, &end);
            if (end == at) break;
            at = end;
        }
        if (k == 4) {
            for (k = 0; k < 4; ++k) p->colors[n][k] = v[k];
            ++n;
        }
        while (*at != '\0' && *at != ';') ++at;
        if (*at == ';') ++at;
    }
    return n;
}

int sample(const uint8_t* row, int x, bool wide) {
    if (!wide) return row[x];
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

}  // namespace

int behave_singleProcessImage(void* h, algov1::Image* image, void* extra1, void* extra2) {
    (void)h;
    (void)extra2;
    standin_lib* lib = standin_self();
    auto* p = static_cast<StandinColorParam*>(extra1);
    if (p == nullptr || image == nullptr) return STANDIN_ALGO_BAD_PARAM;
    standin_journal(lib, "select image=%dx%d fmt=%d colorNum=%d dump=%d", image->imageWidth, image->imageHeight,
                    image->format, p->colorNum, p->dumpEnable);
    const int fromControl = scripted(lib, p);
    if (fromControl >= 0) {
        p->colorNum = fromControl;
        return 0;
    }
    const bool wide = image->format == 9;
    const bool nv12 = image->format == 6 || wide;
    if ((image->format != 5 && !nv12) || image->numPlane < 2 || image->planes[0].data == nullptr ||
        image->planes[1].data == nullptr || p->colorNum < 1 || p->colorNum > 8 || image->imageHeight < 2 * p->colorNum)
        return STANDIN_ALGO_BAD_PARAM;
    const int w = image->imageWidth;
    const int rowsPerBand = image->imageHeight / 2 / p->colorNum;  // chroma rows
    const double mid = wide ? 512.0 : 128.0;
    const double hi = wide ? 1023.0 : 255.0;
    for (int b = 0; b < p->colorNum; ++b) {
        double sy = 0, su = 0, sv = 0;
        long n = 0;
        for (int cr = b * rowsPerBand; cr < (b + 1) * rowsPerBand; ++cr) {
            const uint8_t* c = image->planes[1].data + long(cr) * image->planes[1].stride;
            const uint8_t* y = image->planes[0].data + long(2 * cr) * image->planes[0].stride;
            for (int x = 0; x + 1 < w; x += 2) {
                sy += sample(y, x, wide);
                const int first = sample(c, x, wide), second = sample(c, x + 1, wide);
                su += nv12 ? first : second;
                sv += nv12 ? second : first;
                ++n;
            }
        }
        if (n == 0) return STANDIN_ALGO_BAD_PARAM;
        const double Y = sy / n, U = su / n - mid, V = sv / n - mid;
        p->colors[b][0] = float(clampTo(Y + 1.402 * V, hi));
        p->colors[b][1] = float(clampTo(Y - 0.344136 * U - 0.714136 * V, hi));
        p->colors[b][2] = float(clampTo(Y + 1.772 * U, hi));
        p->colors[b][3] = float(Y);
    }
    return 0;
}
