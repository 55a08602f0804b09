// One journal line for an image record of the adapter layouts: the image's and its first plane's
// sizes, each on its own, so a test can hold every field against the frame it handed over.
#pragma once

#include "standin_algobase.h"
#include "standin_rt.h"

template <typename Record>
inline void standin_journal_image(standin_lib* L, const char* who, const Record* img) {
    if (img == nullptr) return;
    standin_journal(L, "image record (%s): width %d, height %d, planes %d, format %d; plane 0: width %d, height %d, stride %d, "
                       "scanline %d",
                    who, img->imageWidth, img->imageHeight, img->numPlane, img->format, img->planes[0].width,
                    img->planes[0].height, img->planes[0].stride, img->planes[0].scanline);
}
