// One journal line for an image record handed to a library: the image's and its first plane's
// sizes, each on its own, so a test can hold every field against the frame it handed over.
#pragma once

#include "standin_algobase.h"
#include "standin_rt.h"

inline void standin_journal_image_fields(standin_lib* L, const char* who, long width, long height, long planes,
                                         long format, long planeWidth, long planeHeight, long stride, long scanline) {
    standin_journal(L, "image record (%s): width %ld, height %ld, planes %ld, format %ld; plane 0: width %ld, height %ld, "
                       "stride %ld, scanline %ld",
                    who, width, height, planes, format, planeWidth, planeHeight, stride, scanline);
}

// The adapter layouts (both generations' Image records).
template <typename Record>
inline void standin_journal_image(standin_lib* L, const char* who, const Record* img) {
    if (img == nullptr) return;
    standin_journal_image_fields(L, who, img->imageWidth, img->imageHeight, img->numPlane, img->format,
                                 img->planes[0].width, img->planes[0].height, img->planes[0].stride,
                                 img->planes[0].scanline);
}
