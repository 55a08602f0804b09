// The parameter text over arbitrary records: channel lengths, face counts, curve and gamma counts
// of any value, missing lists and both generations' blocks. The text is built within the tables.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzSupport.h"
#include "turbohdr/TurboHdrParamText.h"

using namespace android;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    auto record = std::make_unique<TRMetaInfo>();
    std::memset(record.get(), 0, sizeof(TRMetaInfo));
    record->i32RawType = in.range(3330, 4400);
    for (int32_t& l : record->i32LSChannelLength) l = in.flag() ? in.range(-20, 1100) : in.take<int32_t>();
    for (float& g : record->fWBGain) g = in.take<float>();
    record->fSensorGain = in.take<float>();
    record->fISPGain = in.take<float>();
    auto curve = std::make_unique<TRFace1DLut>();
    curve->xCount = in.flag() ? in.range(-5, 1100) : in.take<int32_t>();
    curve->yCount = in.flag() ? in.range(-5, 1100) : in.take<int32_t>();
    std::vector<TRFaceRect> faces(static_cast<size_t>(in.range(0, kMaxFaces)));
    for (TRFaceRect& f : faces) f = TRFaceRect{in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>(), in.take<int32_t>()};
    std::vector<float> gamma(kGammaEntries, 0.5f), ccm(9, 1.0f);
    std::vector<uint16_t> ipe(kGammaEntries, 7);
    TRBackGroundParam background;
    turbohdr::ParamTextEngineTail tail;
    tail.hasZoom = in.flag();
    turbohdr::ParamText p;
    p.generation = in.range(1, 2);
    p.header = in.flag();
    p.tail = in.flag();
    p.frameIndex = in.take<int32_t>();
    p.record = in.flag() ? record.get() : nullptr;
    p.ccm = in.flag() ? ccm.data() : nullptr;
    p.faces = faces.empty() || in.flag() ? nullptr : faces.data();
    p.faceSlots = static_cast<int32_t>(faces.size());
    p.faceCount = in.flag() ? static_cast<int32_t>(faces.size()) : in.take<int32_t>();
    p.faceCurve = in.flag() ? curve.get() : nullptr;
    p.gammaCount = in.take<int32_t>();
    p.gammaX = in.flag() ? gamma.data() : nullptr;
    p.gammaY = in.flag() ? gamma.data() : nullptr;
    p.ipeGammaX = in.flag() ? ipe.data() : nullptr;
    p.ipeGammaY = in.flag() ? ipe.data() : nullptr;
    p.background = in.flag() ? &background : nullptr;
    p.faceCcm = in.flag() ? ccm.data() : nullptr;
    p.engine = in.flag() ? &tail : nullptr;
    p.deleteFrames = in.text(40);
    const std::string text = turbohdr::paramText(p);
    // At most 60 shading rows of 17 values per table, and ten faces.
    if (text.size() > 400000) std::abort();
    return 0;
}
