// Pixel rules of the beauty library stand-ins, over the luma plane inside a rectangle.
#pragma once

#include <stdint.h>

#include "standin_facebeauty.h"

namespace standin_fb {

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
    bool empty() const { return right <= left || bottom <= top; }
};

struct Plane {
    uint8_t* data;
    int width, height, stride;
};

Rect wholeImage(const Plane& p);
// A rectangle clamped to the plane.
Rect clampRect(const Plane& p, int left, int top, int right, int bottom);
// The bounding box of points first..last of a face (inclusive; points at the origin ignored).
Rect pointBox(const Plane& p, const StandinFbPoint* points, int first, int last);
Rect pointBox3D(const Plane& p, const Standin3DPoint* points, int first, int last);

// Box blur of radius ceil(level / 20) (windows clipped to the plane), written inside r.
void soften(const Plane& p, Rect r, int level);
// + level / 5, clamped to 255.
void brighten(const Plane& p, Rect r, int level);
// + value, clamped to 255.
void add(const Plane& p, Rect r, int value);
// A byte 40 or more below the mean of its 3 x 3 window becomes that mean.
void deblemish(const Plane& p, Rect r);
// + ceil(level / 10) on rows 45 % to 60 % of r.
void depouch(const Plane& p, Rect r, int level);
// The rectangle's content scaled about its centre by (100 + enlarge) / 100 (nearest sample).
void enlarge(const Plane& p, Rect r, int enlarge);

// Sum of bytes, as the journal shows masks.
unsigned long long checksum(const uint8_t* data, long long size);

}  // namespace standin_fb
