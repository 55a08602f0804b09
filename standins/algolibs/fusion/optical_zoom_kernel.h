// The stand-in optical-zoom engines' fusion: the master image with its centre replaced by the
// auxiliary image scaled down to the auxiliary camera's share of the master's view.
#pragma once

#include <cstdint>

#include "FusionRecords.h"

namespace standin_zoom {

// z = active width / image-rectangle width (1 when either is not positive).
double zoomOf(int activeWidth, int64_t rectWidth);
// tan(fovAux / 2) / tan(fovMaster / 2) x zMaster / zAux (fields of view in degrees; 0 when
// either is out of (0, 180) or a zoom is not positive).
double auxShare(double fovMaster, double fovAux, double zMaster, double zAux);
// out := master, then the centred share x width by share x height region := aux resampled to
// it (nearest sample). Both planes of 8-bit NV21 or NV12 or 16-bit P010; false (out untouched) when the images
// do not fit (formats, sizes, planes).
bool centreInsert(const android::fusion::ASVLOffscreen& master, const android::fusion::ASVLOffscreen& aux,
                  const android::fusion::ASVLOffscreen& out, double share);

}  // namespace standin_zoom
