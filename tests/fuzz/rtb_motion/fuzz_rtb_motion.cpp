// The preview nodes' motion-sample readers on gyro, OIS and AF DAC tags of any size and content:
// generation 0 with a library table whose OIS entries check what they receive (a Hall value is
// a 16-bit signed value, an enable word 0 or 1), generation 2 with its hand-over block checked
// (at most 100 samples a camera, each a 16-bit signed value).
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzSupport.h"
#include "RtbFuzzFrame.h"
#include "rtb/v2/APSRTBNodeV2.h"

namespace {

void checkHall(const float* hall) {
    for (int i = 0; i < 2; ++i)
        if (!(hall[i] >= -32768.0f && hall[i] <= 32767.0f) || hall[i] != std::floor(hall[i])) std::abort();
}

int multiValue(void*, void* block) {
    const auto* b = static_cast<const android::paral::BokehOISValue*>(block);
    if (b->masterOisValid < 0 || b->masterOisValid > 1 || b->slaveOisValid < 0 || b->slaveOisValid > 1) std::abort();
    checkHall(b->masterHall);
    checkHall(b->slaveHall);
    return 0;
}

int singleValue(void*, void* hall) {
    checkHall(static_cast<const float*>(hall));
    return -1;
}

void checkHalf(int32_t count, const float* x, const float* y) {
    if (count < 0 || count > 100 || (count > 0 && (x == nullptr || y == nullptr))) std::abort();
    for (int32_t i = 0; i < count; ++i) {
        const float hall[2] = {x[i], y[i]};
        checkHall(hall);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    android::APSRTBNode& v0 = fuzz::rtbNode();
    static android::APSRTBNodeV2 v2;
    const bool second = in.flag();
    android::APSRTBNode& node = second ? v2 : v0;
    static android::RTBFuncTable table{};
    const bool multi = in.flag();
    table.rtbSetOISMultiValue = multi ? multiValue : nullptr;
    table.rtbSetOISValue = singleValue;
    android::APSRTBNode::m_funcRTBHandle = &table;
    fuzz::RtbFuzzFrame frame;
    node.m_dualOis = in.range(0, 1);
    node.m_slaveIndex = uint32_t(in.range(0, 2));
    const char* tags[] = {"com.tavro.camera.gyro.value.gyrotoeis", "com.tavro.camera.ois.value.oistoeis"};
    for (int t = 0; t < 3; ++t) {
        if (!in.flag()) continue;
        std::vector<uint8_t> payload(size_t(in.range(0, t == 0 ? 3000 : 1700)));
        // Counts and time stamps first, then the samples.
        for (size_t i = 0; i < payload.size() && !in.empty(); ++i) payload[i] = in.byte();
        if (!payload.empty()) frame.setTagBytes(t == 2 ? 1 : 0, tags[t == 0 ? 0 : 1], payload.data(), payload.size());
    }
    std::vector<int32_t> dac(size_t(in.range(0, 4)));
    for (int32_t& v : dac) v = in.take<int32_t>();
    if (!dac.empty()) frame.setTag(0, "com.tavro.af.dac.value", dac);
    if (second) {
        if (v2.setRtbOISParams(&frame.data) != 0) std::abort();
        const android::rtb::rtb_ois_block_v2_t& b = v2.m_oisBlockV2;
        checkHalf(b.master.count, b.master.x, b.master.y);
        checkHalf(b.slave.count, b.slave.x, b.slave.y);
        if (b.slaveValid != (b.slave.count > 0 ? 1 : 0)) std::abort();
    } else if (node.setRtbOISParams(&frame.data) != 0) {
        std::abort();
    }
    android::APSRTBNode::m_funcRTBHandle = nullptr;
    return 0;
}
