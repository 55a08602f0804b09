// quorvel-sim calling afterProcess and joinJpeg as the host does, outside the pipeline: the page
// written to the output slot, and the combined file read back with the library's reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../watermark/jpeg_fixture.h"
#include "sim_harness.h"
#include "supertext/SuperTextJpegFile.h"

namespace {

namespace fs = std::filesystem;
using simtest::get;
using simtest::num;

// A 320x240 NV21 frame: grey (luma 90) with a bright page (luma 201) in its middle.
constexpr const char* kFrame =
    "{\"generate\": {\"format\": \"NV21\", \"width\": 320, \"height\": 240, \"pattern\": \"faces\", "
    "\"faces\": [[80, 60, 240, 180]]}}";

// A test names each run, and that name is both the stem of the JSON file and the output folder
// under dir_. Files that a step reports are therefore read back from dir_ / name, and two runs in
// one test need different names.
class DocumentSim : public simtest::Sim {
protected:
    // Splices extra in as raw text straight after the steps array, so it must be empty or start
    // with a comma, while document must be a complete JSON value. Only the first entry of the
    // document's steps comes back, so callers list one step. Null means the report has no document
    // part.
    json_object* runDocument(const std::string& name, const std::string& extra, const std::string& document) {
        simtest::writeText(dir_ / (name + ".json"), "{\"frames\": [" + std::string(kFrame) + "], \"steps\": []" + extra +
                                                        ", \"document\": " + document + "}");
        const auto r = run({(dir_ / (name + ".json")).string(), "--out", (dir_ / name).string()});
        // This stays an EXPECT because gtest's ASSERT macros need a function returning void. After
        // a failed run the code goes on, and the caller's null check ends the test.
        EXPECT_TRUE(r.exited && r.code == 0) << r.err;
        reports_.push_back(report(dir_ / name));
        json_object* doc = get(reports_.back().get(), "document");
        return doc != nullptr ? simtest::at(get(doc, "steps"), 0) : nullptr;
    }
    // Holds the parsed reports until the test ends. The pointers returned by runDocument lead into
    // these trees and would dangle if the report were a local.
    std::vector<simtest::Json> reports_;
};

TEST_F(DocumentSim, AfterProcessWritesThePageOrTheFrame) {
    struct Case {
        const char* name;
        const char* vertices;  // null: none
        int width, height;
        char luma;  // every luma sample of the page
    };
    // The corners span 0.25 to 0.75 of a 320x240 frame, x 80 to 240 and y 60 to 180, which is
    // exactly the bright rectangle. The page is then 160x120, and its luma 201 comes out inverted
    // as 255 - 201 = 54. The luma of the first case is not read.
    const Case cases[] = {
        {"no_vertices", nullptr, 320, 240, 0},  // an exact copy of the frame
        {"vertices", "[0.25, 0.25, 0.75, 0.25, 0.75, 0.75, 0.25, 0.75]", 160, 120, char(255 - 201)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The vertices travel as a JSON string whose text is itself an array, hence the escaped
        // quotes around them.
        const std::string params =
            c.vertices ? std::string(", \"params\": {\"super_text_vertices\": \"") + c.vertices + "\"}" : "";
        json_object* step = runDocument(c.name, params + ", \"wrapper\": {\"algo\": 28, \"calls\": [\"register\"]}",
                                        "{\"steps\": [\"afterProcess\"]}");
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(num(step, "result"), 0);
        EXPECT_EQ(num(step, "frame_num"), 1);
        json_object* page = get(step, "page");
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(num(page, "format"), 17);
        EXPECT_EQ(num(page, "width"), c.width);
        EXPECT_EQ(num(page, "height"), c.height);
        const std::string bytes = simtest::readText(dir_ / c.name / simtest::str(step, "page_file"));
        // NV21 needs one and a half bytes per pixel: 115200 for the whole frame, 28800 for the
        // 160x120 page.
        ASSERT_EQ(bytes.size(), size_t(c.width) * c.height * 3 / 2);
        if (c.vertices == nullptr) {
            EXPECT_EQ(bytes, simtest::readText(dir_ / c.name / "output_00.nv21"));
        } else {
            // Only the luma plane, the first 160 x 120 = 19200 bytes, is compared here. The copy
            // case compares chroma as well.
            EXPECT_EQ(bytes.substr(0, size_t(c.width) * c.height), std::string(size_t(c.width) * c.height, c.luma));
        }
    }
}

TEST_F(DocumentSim, JoinJpegPacksBothFilesOrRefuses) {
    // The two pictures differ in size, so a join that swapped them would fail the comparisons at
    // the end.
    const std::vector<uint8_t> resultJpeg = wmtest::encodeJpeg(48, 32, 1), originJpeg = wmtest::encodeJpeg(96, 64, 2);
    simtest::writeText(dir_ / "result.jpg", std::string(resultJpeg.begin(), resultJpeg.end()));
    simtest::writeText(dir_ / "origin.jpg", std::string(originJpeg.begin(), originJpeg.end()));
    // The joined file is 94 bytes longer than its two sources together. Both the exact fit and the
    // one-byte-short case are derived from this sum, so a change in what the join adds must be
    // carried over here.
    const size_t joined = resultJpeg.size() + originJpeg.size() + 94;
    // 0.5 and 7.25 have exact float values and sit at the two ends of the corner list, so the
    // checks on corners 0 and 7 cover both the order and the fractions.
    const std::string files = "\"result_jpeg\": \"result.jpg\", \"origin_jpeg\": \"origin.jpg\", "
                              "\"corners\": [0.5, 1, 2, 3, 4, 5, 6, 7.25], \"value\": 7";

    struct Case {
        const char* name;
        long long outputBytes;  // 0: the default (exactly the joined size)
        int result;
    };
    const Case cases[] = {{"fits", 0, 0}, {"one_byte_short", (long long)joined - 1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero leaves the key out altogether, so this table cannot ask for an output of zero
        // bytes.
        const std::string size = c.outputBytes ? ", \"output_bytes\": " + std::to_string(c.outputBytes) : "";
        json_object* step = runDocument(c.name, "", "{\"steps\": [\"joinJpeg\"], " + files + size + "}");
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(num(step, "result"), c.result);
        if (c.result != 0) {
            // Nothing changed: the origin record keeps its own buffer and length.
            EXPECT_EQ(num(step, "origin_length"), int(originJpeg.size()));
            EXPECT_FALSE(json_object_get_boolean(get(step, "origin_names_output")));
            EXPECT_FALSE(json_object_get_boolean(get(step, "result_buffer_cleared")));
            EXPECT_EQ(get(step, "file"), nullptr);
            // A refused join reports no file, so the read-back below has nothing to open.
            continue;
        }
        // On success the origin record's length grows from the origin file's own size to the size
        // of the whole joined file.
        EXPECT_EQ(num(step, "origin_length"), int(joined));
        EXPECT_TRUE(json_object_get_boolean(get(step, "result_buffer_cleared")));
        const std::string file = simtest::readText(dir_ / c.name / simtest::str(step, "file"));
        ASSERT_EQ(file.size(), joined);
        android::supertext::JoinedJpeg j;
        ASSERT_EQ(android::supertext::readJoinedJpeg(reinterpret_cast<const uint8_t*>(file.data()), file.size(), &j), 0);
        EXPECT_EQ(std::vector<uint8_t>(j.result, j.result + j.resultLength), resultJpeg);
        EXPECT_EQ(std::vector<uint8_t>(j.origin, j.origin + j.originLength), originJpeg);
        EXPECT_FLOAT_EQ(j.corners[0], 0.5f);
        EXPECT_FLOAT_EQ(j.corners[7], 7.25f);
        EXPECT_EQ(j.value, 7);
    }
}

}  // namespace
