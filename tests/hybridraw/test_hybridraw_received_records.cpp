// What the stand-in library is handed in a second-version capture of the 4-frame request, read
// back from its byte copies: the pre-process information, each per-frame record of the fusion
// equal byte for byte to the one written from the field table, the process record's own fields,
// the Images of the inputs and outputs, and the second pass's record and Images.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DIZAlgoEntries.h"
#include "DIZHostPasses.h"
#include "GlueScenario.h"
#include "HybridRawBytes.h"
#include "HybridRawFourFrames.h"
#include "hybridraw/HybridRawPass.h"

namespace {

using hrtest::at;
using hrtest::readFile;

// The first words of an Image: width, height, plane count, then plane 0's width, height and stride.
std::string imageText(const std::string& bytes) {
    if (bytes.size() != 168) return "size " + std::to_string(bytes.size());
    return std::to_string(at<int32_t>(bytes, 0)) + "x" + std::to_string(at<int32_t>(bytes, 4)) + " planes " +
           std::to_string(at<int32_t>(bytes, 8)) + " format " + std::to_string(at<int32_t>(bytes, 28)) +
           " plane0 " + std::to_string(at<int32_t>(bytes, 32)) + "x" + std::to_string(at<int32_t>(bytes, 36)) +
           " stride " + std::to_string(at<int32_t>(bytes, 40));
}

TEST(HybridRawReceivedRecords, SecondVersionCaptureHandsTheFieldTablesRecords) {
    gluetest::Fixture f;
    f.controls = {{"libTZAlgoCamHybridRaw", "{}"}};
    const auto lines = gluetest::runIsolated(f, [&](gluetest::Session& s) {
        auto r = hrtest::fourFramesV2(s);
        (*r)->pLocalHDRMeta = nullptr;
        r->trackMetadata();
        r->params().set<int>("crop_width", 32);
        r->params().set<int>("crop_height", 24);
        r->params().set<int>("decision_bracket_mode", 26);  // bracket code 3, as the field table has it
        android::Quorvel host;
        (*r)->pAlgoInterface = &host;
        android::hybridRawPreProcessItf(r->get());
        s.note("ret " + std::to_string(android::hybridRawProcessItf(r->get())));
        // Calls: the pre-process, the fusion, the second pass.
        const std::string pre = readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record0.pre");
        s.note("pre " + std::to_string(pre.size()) + " bytes: sensor " + std::to_string(at<int32_t>(pre, 0)) +
               " pipeline " + std::to_string(at<int32_t>(pre, 4)) + " input " + std::to_string(at<int32_t>(pre, 8)) +
               " zoom " + std::to_string(at<float>(pre, 12)));
        const std::string base = s.root() + "/standin/libTZAlgoCamHybridRaw.record1";
        for (int i = 0; i < hrtest::kFrames; ++i) {
            const std::string got = readFile(base + ".meta" + std::to_string(i));
            const hrtest::Bytes want = hrtest::expectedV2(i);
            std::string line = "meta" + std::to_string(i) + " " + std::to_string(got.size()) + " bytes";
            size_t wrong = 0;
            for (size_t k = 0; k + 4 <= want.size() && got.size() == want.size(); k += 4)
                if (std::memcmp(got.data() + k, want.data() + k, 4) != 0 && ++wrong <= 8)
                    line += " @" + std::to_string(k) + "=" + std::to_string(at<int32_t>(got, k));
            s.note(line + (got.size() == want.size() && wrong == 0 ? " equal" : ""));
        }
        s.note("meta4 " + std::to_string(readFile(base + ".meta4").size()) + " bytes");
        const std::string rec = readFile(base);
        s.note("record " + std::to_string(rec.size()) + " bytes: frames " + std::to_string(at<int32_t>(rec, 0)) +
               " " + std::to_string(at<int32_t>(rec, 4)) + "x" + std::to_string(at<int32_t>(rec, 8)) + " type " +
               std::to_string(at<int32_t>(rec, 12)) + " base " + std::to_string(at<int32_t>(rec, 16)) +
               " reserved " + std::to_string(at<int32_t>(rec, 24)));
        for (int i = 0; i < hrtest::kFrames; ++i)
            s.note("in" + std::to_string(i) + " " + imageText(readFile(base + ".in" + std::to_string(i))));
        s.note("in4 " + std::to_string(readFile(base + ".in4").size()) + " bytes");
        s.note("image " + imageText(readFile(base + ".image")));
        s.note("gray " + imageText(readFile(base + ".gray")));
        s.note("facemask " + imageText(readFile(base + ".facemask")));
        const std::string out = readFile(base + ".out");
        s.note("out " + std::to_string(out.size()) + " bytes, enables " + std::to_string(at<uint8_t>(out, 0)) + " " +
               std::to_string(at<uint8_t>(out, 1)) + " " + std::to_string(at<uint8_t>(out, 2)));
        const std::string second = readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record2");
        s.note("second pass " + std::to_string(at<int32_t>(second, 4)) + "x" + std::to_string(at<int32_t>(second, 8)) +
               " motion crop " + std::to_string(at<int32_t>(second, 280)) + "," + std::to_string(at<int32_t>(second, 284)) +
               "," + std::to_string(at<int32_t>(second, 288)) + "," + std::to_string(at<int32_t>(second, 292)) + ", in0 " +
               imageText(readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record2.in0")) + ", image " +
               imageText(readFile(s.root() + "/standin/libTZAlgoCamHybridRaw.record2.image")));
        r.reset();
        android::hybridRawUnregisterItf(&s.request());
    });
    const std::vector<std::string> want = {
        "ret 0",
        "pre 16 bytes: sensor 1 pipeline 2 input 3 zoom 2.000000",
        "meta0 42356 bytes equal",
        "meta1 42356 bytes equal",
        "meta2 42356 bytes equal",
        "meta3 42356 bytes equal",
        "meta4 0 bytes",
        "record 560 bytes: frames 4 64x48 type 1 base 1 reserved -1",
        // The RAW16 frames in the record's raw format; the P010, half-crop linear mask and face mask.
        "in0 64x48 planes 1 format 29 plane0 64x48 stride 128",
        "in1 64x48 planes 1 format 29 plane0 64x48 stride 128",
        "in2 64x48 planes 1 format 29 plane0 64x48 stride 128",
        "in3 64x48 planes 1 format 29 plane0 64x48 stride 128",
        "in4 0 bytes",
        "image 64x48 planes 2 format 9 plane0 64x48 stride 128",
        "gray 16x12 planes 1 format 16 plane0 16x12 stride 32",
        "facemask 1024x768 planes 1 format 0 plane0 1024x768 stride 1024",
        "out 160 bytes, enables 0 0 1",
        // The IPE pass's NV21 of the P010's size into the crop, over the base frame's crop region.
        "second pass 64x48 motion crop 8,4,56,40, in0 64x48 planes 2 format 5 plane0 64x48 stride 64, image 32x24 "
        "planes 2 format 5 plane0 32x24 stride 32",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
