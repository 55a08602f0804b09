// Tilt-shift settings: the six parameter texts the preview leaves (one a line, in the order
// preview size, type, centre, clear distance, rotate angle, blur value) read into the record.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "DIZParamsHolder.h"
#include "FuzzSupport.h"
#include "tiltshift/VimoTiltShift.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const char* const kKeys[] = {"tilt_shift_preview_size",    "tilt_shift_type",
                                        "tilt_shift_center_position", "tilt_shift_clear_distance",
                                        "tilt_shift_rotate_angle",    "blur_value"};
    const std::string text(reinterpret_cast<const char*>(data), size);
    android::DIZParamsHolder params;
    size_t pos = 0;
    for (const char* key : kKeys) {
        if (pos > text.size()) break;
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        params.setValue(key, text.substr(pos, end - pos));
        pos = end + 1;
    }
    android::TiltShiftParamsStruct s;
    android::tiltshift::readSettings(&params, &s);
    if (s.type != 0 && s.type != 1) std::abort();
    if (s.previewLong < s.previewShort) std::abort();
    if (s.shortQuarter != s.previewShort / 4) std::abort();
    return 0;
}
