// quorvel-sim's gallery step on the bokeh record: the vendor path blurs the far part of the photo's
// depth map and keeps the near part; the dual-portrait path blurs outside the face it is given.
#include <string>

#include "sim_harness.h"

using namespace simtest;

namespace {

// Runs the gallery step with algo 2 on one generated 48 x 48 frame, once per parameter set, and
// compares the luma written before and after it. The helper writes the scenario, runs the program
// and hands back the call statuses with both luma planes. The test then wants a given rectangle
// unchanged byte for byte and at least one changed sample elsewhere. Both cases share one device
// root and one output folder.
constexpr int kGallerySide = 48;

class GalleryBokehSim : public Sim {
protected:
    // The three calls' statuses, frame 0's luma and the gallery output's.
    void runGallery(const std::string& gallery, std::vector<int>* statuses, std::string* before, std::string* after) {
        if (root_.empty()) root_ = linkedDeviceRoot();
        writeText(dir_ / "s.json", R"({"device_root": ")" + root_.string() + R"(",
            "frames": [{"generate": {"format": "NV21", "width": 48, "height": 48, "pattern": "bars", "ev": 0}}],
            "steps": [], "gallery": )" + gallery + "}");
        const RunResult r = Sim::run({(dir_ / "s.json").string(), "--out", (dir_ / "out").string()});
        // A fatal assertion needs a function returning void, so the results leave through the
        // pointers.
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
        const Json rep = report(dir_ / "out");
        json_object* calls = get(get(rep.get(), "gallery"), "calls");
        for (size_t i = 0; calls != nullptr && i < json_object_array_length(calls); ++i)
            statuses->push_back(num(at(calls, i), "status"));
        *before = readText(dir_ / "out" / "output_00.nv21").substr(0, size_t(kGallerySide) * kGallerySide);
        *after = readText(dir_ / "out" / "gallery_00.nv21").substr(0, size_t(kGallerySide) * kGallerySide);
    }
    fs::path root_;
};

TEST_F(GalleryBokehSim, BothPathsKeepTheirSubjectAndBlurTheRest) {
    struct Case {
        const char* name;
        const char* gallery;
        // Half-open: left and top are inside, right and bottom outside. In the vendor case columns
        // 0 to 21 must stay equal, two short of the near part's edge at 24.
        int keepLeft, keepTop, keepRight, keepBottom;  // kept byte-equal
    };
    // The second kept rectangle, 4,4 to 20,20, equals the face rectangle 8,8,40,40 times the
    // scaleSize of 0.5.
    const Case cases[] = {
        {"vendor library",
         R"({"algo": 2, "output_format": "NV21", "depth_map": {"near": [0, 0, 24, 48]},
             "params": {"need_algo_reinit": "1", "scaleSize": "0.5", "refocus_rect_left": "2", "refocus_rect_top": "2",
                        "refocus_rect_width": "10", "refocus_rect_height": "20", "blur_strength": "60",
                        "input_image_width": "48", "input_image_height": "48", "output_image_width": "48",
                        "output_image_height": "48"}})",
         0, 0, 22, 48},
        {"dual-portrait library",
         R"({"algo": 2, "output_format": "NV21",
             "params": {"vbokeh_version": "1", "need_algo_reinit": "1", "scaleSize": "0.5", "face_count": "1",
                        "face_rects": "8,8,40,40", "face_angles": "0"}})",
         4, 4, 20, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New for each case, because runGallery appends: a list carried over would hold six
        // entries in the second case.
        std::vector<int> statuses;
        std::string before, after;
        runGallery(c.gallery, &statuses, &before, &after);
        EXPECT_EQ(statuses, (std::vector<int>{0, 0, 0}));
        ASSERT_EQ(after.size(), before.size());
        bool blurred = false;
        for (int y = 0; y < kGallerySide; ++y)
            for (int x = 0; x < kGallerySide; ++x) {
                const size_t i = size_t(y) * kGallerySide + x;
                const bool kept = x >= c.keepLeft && x < c.keepRight && y >= c.keepTop && y < c.keepBottom;
                if (kept) EXPECT_EQ(after[i], before[i]) << x << "," << y;
                if (!kept && after[i] != before[i]) blurred = true;
            }
        EXPECT_TRUE(blurred);
    }
}

}  // namespace
