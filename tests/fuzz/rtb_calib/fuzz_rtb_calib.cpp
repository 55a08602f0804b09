// The preview node's calibration reader on a tag of any size and content, with any tuning flag,
// mode, calibration type and multi-calibration JSON: a buffer it gives holds at most what the tag
// held after the header it accepted, and its printout reads only those bytes.
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZJsonParser.h"
#include "FuzzSupport.h"
#include "RtbFuzzFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::APSRTBNode& node = fuzz::rtbNode();
    android::g_rtbParams[20] = in.flag() ? 1 : 0;
    const int calibType = in.range(0, 2);
    const bool ultra = in.flag();
    DIZJsonParser::clearJsonValues();
    if (in.flag()) {
        std::vector<int32_t> multi(size_t(in.range(15, 17)));
        for (int32_t& v : multi) v = in.range(-2, 40);
        DIZJsonParser::setJsonInts("com.tavro.diz.bokeh.multicalibration.param", multi);
        std::vector<int32_t> words(size_t(in.range(1, 1025)), 0);
        words[0] = in.range(0, 32);
        DIZJsonParser::setJsonRawWords("com.tavro.diz.bokeh.calibration.vendortag", words);
    }
    const size_t tagSize = size_t(in.range(0, 4000));
    std::vector<uint8_t> tag(tagSize);
    for (uint8_t& b : tag) b = in.byte();
    fuzz::RtbFuzzFrame frame;
    if (ultra) frame.setParam("operation_mode", "32817");
    if (!tag.empty()) {
        for (const char* name : {"com.tavro.bokeh.dual.calibration", "com.tavro.tele.calibration", "com.tavro.ultratele.calibration"})
            frame.setTagBytes(-1, name, tag.data(), tag.size());
    }
    android::calibData_t calib{};
    const int rc = node.getCalibData(&frame.data, &calib, calibType);
    if (rc != 0 && rc != -1) std::abort();
    if (rc == 0 && (calib.data == nullptr || calib.size == 0 || calib.size > tag.size())) std::abort();
    if (rc == 0) node.printCalibdata(&calib, "default");
    node.freeCalibdata(&calib);
    if (calib.data != nullptr || calib.size != 0) std::abort();
    return 0;
}
