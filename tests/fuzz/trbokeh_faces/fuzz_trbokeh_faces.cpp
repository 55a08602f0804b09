// The turbo-raw bokeh's readers of host data on any bytes: the DCIR face list of a HAL face
// record in a crop (at most ten faces, none starting before the target's origin, right and bottom
// not before left and top; a face may reach past the target's edge), and the calibration range of
// a distance among six bounds (0 to 4).
#include <cstdlib>
#include <string>

#include "FuzzSupport.h"
#include "bokeh/diz5/trbokeh/TRBokeh.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    APSRECT crop;
    crop.left = in.take<uint32_t>();
    crop.top = in.take<uint32_t>();
    crop.width = in.take<uint32_t>();
    crop.height = in.take<uint32_t>();
    const int iw = in.take<int32_t>(), ih = in.take<int32_t>(), tw = in.take<int32_t>(), th = in.take<int32_t>();
    int32_t bounds[6];
    for (int32_t& b : bounds) b = in.take<int32_t>();
    const float distance = in.take<float>();
    const int range = trb::calibRangeOf(bounds, distance);
    if (range < 0 || range > 4) std::abort();
    const bool padded = in.flag();
    std::string record = in.rest();
    if (padded) record.resize(trb::kFaceRecordBytes);
    trb::TRBFaceList list;
    const int n = trb::buildDcirFaceList(reinterpret_cast<const uint8_t*>(record.data()), record.size(), crop, iw, ih, tw,
                                         th, list);
    if (n != list.count || n < 0 || n > 10) std::abort();
    for (int i = 0; i < n; ++i) {
        const int32_t* r = list.rects[i];
        if (r[0] < 0 || r[1] < 0 || r[2] < r[0] || r[3] < r[1]) std::abort();
    }
    return 0;
}
