// The simulation file names of face information: any text read back as a name, and names built
// from any parameters read back again. A name matches only with five parts; faces are taken only
// when their count is the one the name gives; a name built from values that fit its four-digit
// fields reads back to the same values.
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "faceinfo/v0/utils/FaceSimulation.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input in(data, size);
    const std::string text = in.text(300);
    const faceinfo::SimulationName s = faceinfo::parseSimulationName(text.c_str());
    if (!s.matched && (s.facesTaken || s.preFaceNum != 0)) std::abort();
    if (s.facesTaken && (s.preFaceNum < 1 || s.preFaceNum > faceinfo::kNameFaces || s.faceItems != s.preFaceNum))
        std::abort();
    if (s.faceItems < 0 || s.faceItems > faceinfo::kNameFaces) std::abort();
    if (std::strlen(s.prefix) >= sizeof(s.prefix)) std::abort();

    // Built from values within the fields, read back.
    const int32_t w = in.range(1000, 9999), h = in.range(1000, 9999);
    const int32_t stride = in.range(1000, 9999), scanline = in.range(1000, 9999);
    int32_t numbers[7];
    for (int32_t& n : numbers) n = in.range(0, 9999);
    const int32_t count = in.range(0, 9);
    faceinfo::NameFace faces[faceinfo::kNameFaces];
    for (faceinfo::NameFace& f : faces) f = {in.range(0, 9999), in.range(0, 9999), in.range(0, 9999), in.range(0, 9999), in.range(0, 9999)};
    const int numberCount = 1 + in.range(0, 6);
    const std::string full =
        faceinfo::inputDumpName("/d/", "T1", w, h, stride, scanline, numbers, numberCount, count, faces);
    std::string joined;
    for (int i = 0; i < numberCount; ++i) joined += (i ? "-" : "") + std::to_string(numbers[i]);
    if (full.size() > 255) std::abort();
    const std::string name = full.substr(full.rfind('/') + 1);
    const faceinfo::SimulationName b = faceinfo::parseSimulationName(name.c_str());
    if (!b.matched || b.width != w || b.height != h || b.stride != stride || b.scanline != scanline) std::abort();
    if (joined.size() <= 29 && b.orientation != numbers[0]) std::abort();
    if (b.preFaceNum != count) std::abort();
    if (b.facesTaken != (count >= 1 && count <= faceinfo::kNameFaces)) std::abort();
    for (int i = 0; b.facesTaken && i < count; ++i)
        if (b.faces[i].left != faces[i].left || b.faces[i].bottom != faces[i].bottom ||
            b.faces[i].gender != faces[i].gender)
            std::abort();
    return 0;
}
