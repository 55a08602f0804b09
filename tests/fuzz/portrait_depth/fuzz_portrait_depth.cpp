// The single portrait's depth hand-off: a depth record and its depth-output block as the library
// fills them (any sizes, counts and values; maps as large as their sizes say) copied into a
// front-depth record, twice, as a reused record would be. Each image's size is its width times
// height or 0, at most ten faces are copied, and a second hand-off replaces the first's buffers.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DIZMemTrace.h"
#include "FuzzSupport.h"
#include "singleportrait/v3/VimoSinglePortrait_V3.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    std::vector<std::vector<uint8_t>> maps;
    auto map = [&](DepthOutput::Map& m) {
        m.width = in.range(-4, 64);
        m.height = in.range(-4, 64);
        const bool present = in.flag();
        const size_t bytes = m.width > 0 && m.height > 0 ? static_cast<size_t>(m.width) * m.height : 0;
        maps.emplace_back(bytes, in.byte());
        m.data = present ? (bytes > 0 ? maps.back().data() : reinterpret_cast<uint8_t*>(&m)) : nullptr;
    };
    DepthOutput out{};
    map(out.depth);
    map(out.segment);
    map(out.hairMask);
    DepthOutput::Map matte{};
    map(matte);
    out.matteWidth = matte.width;
    out.matteHeight = matte.height;
    out.matteImg = matte.data;
    out.startXSrc = in.take<int32_t>();
    out.startYSrc = in.take<int32_t>();
    map(out.negEv);
    BokehParams params;
    params.depthOutput = in.flag() ? &out : nullptr;
    params.format = in.take<int32_t>();
    params.width = in.take<int32_t>();
    params.faceCount = in.take<int32_t>();
    int32_t faces[4][10];
    for (auto& list : faces)
        for (int32_t& v : list) v = in.take<int32_t>();
    params.faceLeft = faces[0];
    params.faceTop = faces[1];
    params.faceWidth = in.flag() ? faces[2] : nullptr;
    params.faceHeight = faces[3];
    params.isNegEVImgEnable = in.byte();
    FrontDepthInfo info;
    for (int round = 0; round < 2; ++round) {
        setFrontDepthInfo(&info, &params);
        for (const FrontDepthInfo::Buffer& b : info.images)
            if (b.size < 0 || (b.data != nullptr && !DIZMemTrace::isAllocated(b.data))) abort();
        if (info.faceCount != params.faceCount) abort();
    }
    for (FrontDepthInfo::Buffer& b : info.images) DIZMemTrace::Native::free(b.data);
    setFrontDepthInfo(nullptr, &params);
    return 0;
}
