// The source gamma tables of an HDR transform run, from the first source that applies: tables
// published earlier in the request, the ISP gamma tag, the tone curve tag, the preset gamma.
#pragma once

#include <cstdint>

#include "hdrtransform/inc/HDRTransformParam.h"

struct camera_metadata;

namespace android {
namespace hdrtrans {

enum class GammaSource { Published, Cached, Isp, ToneCurve, Preset };

struct GammaRules {
    bool usePublished = true;    // "hdrTransformHLGGamma" / "hdrTransformSRGBGamma"
    bool swapPublished = false;  // light-up: each published table goes to the other role
    bool ignoreIsp = false;      // the ISP table is present but must not be used
    // Caches of an earlier run, taken first when entry 256 of both is set.
    const int32_t* cachedHlg = nullptr;
    const int32_t* cachedSrgb = nullptr;
    const char* toneCurveCheck = "GammaCheck_hlg from IPE";  // check line of a tone-curve HLG table
    const char* noMetaLine = "get meta gamma failed!!! get preset gamma from config";
    int hlgMode = 1;                // preset processing modes
    int srgbMode = 0;
    int srgbModeWithMetaHlg = -1;   // the sRGB mode beside an HLG table from the metadata (-1: srgbMode)
    bool ownInterpolator = false;   // the library's preset interpolator instead of the host's
};

// Fills both int32[257] tables and logs the "GammaCheck_*" lines of the source taken.
GammaSource fillGammaTables(AlgoProcessData* request, camera_metadata* meta, const HdrTransformMetadataHDR& summary,
                            const GammaRules& rules, int32_t* hlg, int32_t* srgb);

// One preset table for the summary's faces, lux, face light ratio and camera mode. A table the
// interpolator leaves unwritten becomes a 4 x i ramp (logged).
void presetTable(const HdrTransformMetadataHDR& summary, int processMode, int32_t* table, bool own = false);

// A published int32[257] table: the tracked block a parameter names, or null.
const int32_t* publishedTable(AlgoProcessData* request, const char* key);

}  // namespace hdrtrans
}  // namespace android
