// Capture-blur stand-ins: captureFaceBlur box-blurs the luma outside the face rectangles by the
// strength (standin_stblur::blurRadius); captureFaceEffect sets the chroma outside the faces to
// grey (every pixel in mode 3). The image is one block: luma rows, then the VU rows at
// stride x scan lines. Both journal the faces they were given.
#include <cstring>
#include <string>
#include <vector>

#include "standin_rt.h"
#include "standin_stblur.h"

namespace {

// Edits an image in place outside a set of face rectangles: one entry point blurs luma, the other
// greys chroma. Both first pass their arguments through this check, then journal the faces, then
// touch pixels, so a refused call changes nothing and logs nothing. The rectangles come as
// parallel arrays, which may be null when count is 0. The fifth array isn't covered here, so each
// caller tests it as well.
bool usable(const uint8_t* image, int width, int height, int stride, int scan, int count, const int* l, const int* t,
            const int* w, const int* h) {
    if (image == nullptr || width < 2 || height < 2 || stride < width || scan < height || count < 0) return false;
    return count == 0 || (l != nullptr && t != nullptr && w != nullptr && h != nullptr);
}

// Indexes the five arrays without a check, so callers must have validated them. The fifth value is
// logged as it stands and does not influence the pixels.
void journalFaces(standin_lib* lib, const char* what, int angle, float strength, int count, const int* l,
                  const int* t, const int* w, const int* h, const int* fifth) {
    std::string rects;
    for (int i = 0; i < count; ++i) {
        rects += " [" + std::to_string(l[i]) + "," + std::to_string(t[i]) + "," + std::to_string(w[i]) + "," +
                 std::to_string(h[i]) + "," + std::to_string(fifth[i]) + "]";
    }
    standin_journal(lib, "%s angle=%d strength=%g faces=%d%s", what, angle, strength, count, rects.c_str());
}

}  // namespace

int behave_captureFaceBlur(void* handle, uint8_t* image, int fmt, int width, int height, int stride, int scan,
                           int angle, float strength, float ratio, int count, int* l, int* t, int* w, int* h,
                           int* fifth) {
    (void)handle;
    (void)fmt;
    (void)ratio;
    standin_lib* lib = standin_self();
    if (!usable(image, width, height, stride, scan, count, l, t, w, h) || (count > 0 && fifth == nullptr)) return -2;
    journalFaces(lib, "blur", angle, strength, count, l, t, w, h, fifth);
    // The means must come from untouched luma; reading from image itself would feed already
    // blurred pixels into their neighbours.
    const std::vector<uint8_t> src(image, image + size_t(stride) * height);
    // Strength 0.5 gives 1 + int(2.5) = 3, a 7x7 box. Boxes near a face still include face pixels;
    // only the writing is limited to the background.
    const int r = standin_stblur::blurRadius(strength);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!standin_stblur::inFace(x, y, count, l, t, w, h))
                image[size_t(y) * stride + x] = standin_stblur::boxMean(src.data(), stride, width, height, x, y, r);
    return 0;
}

int behave_captureFaceEffect(void* handle, uint8_t* image, int fmt, int width, int height, int stride, int scan,
                             int angle, int count, int* l, int* t, int* w, int* h, int* fifth, void* record) {
    auto* settings = static_cast<StandinFaceEffectSettings*>(record);
    (void)handle;
    (void)fmt;
    standin_lib* lib = standin_self();
    // settings is tested first because the journal lines and the loop below read it.
    if (settings == nullptr || !usable(image, width, height, stride, scan, count, l, t, w, h) ||
        (count > 0 && fifth == nullptr))
        return -2;
    standin_journal(lib, "effect mode=%d ratio=%g strength=%g reserved=%d portrait=%s background=%s", settings->mode,
                    settings->ratio, settings->strength, settings->reserved, standin_str(settings->portraitLut),
                    standin_str(settings->backgroundLut));
    journalFaces(lib, "effect", angle, settings->strength, count, l, t, w, h, fifth);
    // Chroma starts after scan rows, not height rows, as the luma block may carry extra lines at
    // its end.
    uint8_t* vu = image + size_t(stride) * scan;
    // Visits the top-left pixel of each 2x2 block, and that pixel alone decides for the shared
    // pair. For a face starting at x = 5, the block at x = 4 counts as background. Pixel (6,4)
    // maps to chroma row 2, byte 6. An odd last row or column is left out.
    for (int y = 0; y + 1 < height; y += 2)
        for (int x = 0; x + 1 < width; x += 2)
            if (settings->mode == 3 || !standin_stblur::inFace(x, y, count, l, t, w, h))
                std::memset(vu + size_t(y / 2) * stride + x, 128, 2);
    return 0;
}
