// The capture side's depth fetch from the shared generation-2 preview library and the reference
// render with that depth map: the record handed over, its parameter texts, and the failures that
// leave the record untouched and free what was allocated.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "DIZBufferAccess.h"
#include "DIZHostUtils.h"
#include "RtbV2Fixture.h"
#include "dizandroid/PropertyTable.h"

namespace {

using android::APSRTBNodeV2;
using android::depth_map_data;

class RtbV2Depth : public RtbV2Test {
protected:
    // The maps go first because the base TearDown compares the outstanding allocation count with
    // the one taken in SetUp; a map still held then would count as a leak.
    void TearDown() override {
        for (uint8_t* b : buffers) DIZMemTrace::Native::free(b);
        RtbV2Test::TearDown();
    }
    // Call this after each successful fetch. A later fetch into the same record replaces the
    // buffer pointer without freeing the old map, so this list is what still holds it.
    void keep(const depth_map_data& d) {
        if (d.buffer != nullptr) buffers.push_back(d.buffer);
    }
    // The node is also kept in the fixture's list, so a test may ignore the return value; the
    // library stays up until TearDown releases the node.
    APSRTBNodeV2* started() {
        APSRTBNodeV2* node = make();
        RtbFrame init(0);
        EXPECT_EQ(node->doInit(&init.data), 0);
        return node;
    }
    std::vector<uint8_t*> buffers;
};

TEST_F(RtbV2Depth, WithoutALibraryTheRecordIsLeftAlone) {
    depth_map_data d;
    // A missing library gives 0, not an error, so the return value alone does not tell whether a
    // map arrived; the null buffer does.
    EXPECT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    EXPECT_EQ(d.width, 0);
    EXPECT_EQ(d.buffer, nullptr);
    EXPECT_TRUE(d.params.empty());
    EXPECT_EQ(messages(), (std::vector<std::string>{"rtbGetPreviewDepth E", "rtbGetPreviewDepth gBokehPreivew is null !",
                                                    "rtbGetPreviewDepth X"}));
}

TEST_F(RtbV2Depth, TheMapAndItsParametersReachTheRecordAndTheRender) {
    // Written before the node starts; the value comes back below as the text depth_zoom_type=2.
    root->writeControl(kRtbV2Lib, R"({"depth_zoom": 2})");
    started();
    messages();
    // The start has its own log lines and journal entries. Both are dropped here so that the lists
    // below hold the fetch alone.
    standin_journal_clear(kRtbV2Lib);
    depth_map_data d;
    ASSERT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    keep(d);
    // The size first, then the map.
    EXPECT_EQ(journalWith("getParameters mode="),
              (std::vector<std::string>{"getParameters mode=0", "getParameters mode=1"}));
    {
        // The buffer handed over is the one the line names.
        char address[32];
        // Formatted with %p so that the text can be matched inside the log line, which must name
        // the very pointer the record received.
        std::snprintf(address, sizeof(address), "%p", static_cast<void*>(d.buffer));
        const auto lines = messages();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines.front(), "rtbGetPreviewDepth E");
        EXPECT_TRUE(has(lines, std::string("preview depth buffer, width:48 height:32 bufferLen:1536 depthbuffer:") +
                                   address +
                                   ", rtbGetPreviewDepth depthQuantScale:0.500000 depthQuantOffset:2.000000 "
                                   "focal_length:3.750000"));
        EXPECT_EQ(lines.back(), "rtbGetPreviewDepth X");
    }
    EXPECT_EQ(d.width, 48);
    EXPECT_EQ(d.height, 32);
    // One byte per pixel with no row padding: 48 * 32 = 1536, the bufferLen of the log line.
    EXPECT_EQ(d.length, 48 * 32);
    ASSERT_NE(d.buffer, nullptr);
    // The last byte of the map, index 31 * 48 + 47 = 1535. Its value 78 is row 31 plus column 47,
    // so a copy cut short or made with a wrong stride would show here.
    EXPECT_EQ(d.buffer[31 * 48 + 47], uint8_t(78));
    std::vector<std::string> kv;
    for (const auto& p : d.params) kv.push_back(p.key + "=" + p.value);
    // The order counts as well as the texts, since the entries are changed by index further down.
    // Floats carry six decimals and the zoom type is a plain integer.
    EXPECT_EQ(kv, (std::vector<std::string>{"depth_quant_scale=0.500000", "depth_quant_offset=2.000000",
                                            "depth_base_line=1.250000", "depth_focal_length=3.750000",
                                            "depth_rectify_scale_x=1.000000", "depth_zoom_type=2"}));
    // A second fetch appends six more; the render takes the later values.
    uint8_t* first = d.buffer;
    // The record is not reset before it is used again: the parameters grow from 6 to 12 while the
    // buffer pointer is replaced. The first map is still allocated, so the new address has to
    // differ.
    ASSERT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
    keep(d);
    EXPECT_NE(d.buffer, first);
    ASSERT_EQ(d.params.size(), 12u);
    // Entries 6 to 11 repeat the keys of 0 to 5 in the same order, so 6 is the second
    // depth_quant_scale and 11 the second depth_zoom_type. The new values differ from the first
    // set, which lets the journal show which set was used.
    d.params[6].value = "0.25";
    d.params[7].value = "2.5";
    d.params[8].value = "1.5";
    d.params[9].value = "3.5";
    d.params[10].value = "0.75";
    d.params[11].value = "5";

    RtbFrame capture(1);
    DizBufferPlanes master, output;
    // The planes filled here are what the render reads and writes, so both buffers stay locked
    // until rtbQuickProcess has returned.
    ASSERT_EQ(camDizBufferLockPlanes(capture.data.inputImages[0].imageBuffer, &master, 51, -1), 0);
    ASSERT_EQ(camDizBufferLockPlanes(capture.data.outputImages[0].imageBuffer, &output, 51, -1), 0);
    uint8_t refocus[52] = {};
    const int32_t lastWord = 77;  // the refocus block's last word
    // Copied as bytes because the block is a plain byte array with no alignment promised for an
    // int32_t. Offset 48 plus 4 bytes ends exactly at 52, and the journal must show the word as
    // focus48=77.
    std::memcpy(refocus + 48, &lastWord, sizeof(lastWord));
    android::rtb::image_data_t image{};
    android::quickProcessInputParam in;
    in.master = &master;
    in.output = &output;
    in.refocus = refocus;
    in.timestamp = 123456;
    in.params = capture.data.pParamsHolder;
    in.image = &image;
    in.depth = &d;
    capture.setParam("blur_show", "4.5");
    messages();
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), 0);
    {
        const auto lines = messages();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "rtbQuickProcess E");
        EXPECT_EQ(lines.back(), "rtbQuickProcess X");
    }
    camDizBufferUnlock(capture.data.inputImages[0].imageBuffer, nullptr);
    camDizBufferUnlock(capture.data.outputImages[0].imageBuffer, nullptr);
    // The zoom 5 and scale 0.25 come from entries 11 and 6, not from the earlier 2 and 0.500000;
    // blur_show is the frame parameter's 4.5.
    EXPECT_EQ(journalWith("process type=2"),
              std::vector<std::string>{"process type=2 count=0 blur_show=4.5 zoom=5 scale=0.25 depth=48x32"});
    // The other four changed entries, 7 to 10, arrive through the reference record together with
    // the word from the refocus block.
    EXPECT_EQ(journalWith("reference "),
              std::vector<std::string>{"reference focus48=77 offset=2.5 base=1.5 focal=3.5 rectify=0.75"});
    const auto src = capture.luma(0), out = capture.luma(-1);
    // Output pixel 1 is the truncated mean of master pixels 0 to 2, which shows that the render
    // read the master plane and wrote the output plane.
    EXPECT_EQ(out[1], uint8_t((src[0] + src[1] + src[2]) / 3));

    // Refused before the library: a missing refocus block or depth map.
    in.refocus = nullptr;
    // The two inputs are taken away one at a time, with the refocus block put back before the
    // depth is removed, so each refusal has a single cause.
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    in.refocus = refocus;
    in.depth = nullptr;
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    // Still the one render from above, so neither refused call got as far as the library.
    EXPECT_EQ(journalWith("process type=2").size(), 1u);
    const auto refused = messages();
    EXPECT_TRUE(has(refused, "rtbQuickProcess failed, invalid input buffer"));
    // A refused call logs its entry line but leaves before the exit line: two "E" and no "X".
    EXPECT_EQ(std::count(refused.begin(), refused.end(), "rtbQuickProcess E"), 2);
    EXPECT_FALSE(has(refused, "rtbQuickProcess X"));

    // A depth record without its map, and a render the library refuses, give -1.
    in.depth = &d;
    // The pointer is saved and put back because later renders need the map; the fixture's list
    // holds it as well, so clearing the field loses nothing.
    uint8_t* map = d.buffer;
    d.buffer = nullptr;
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    EXPECT_TRUE(has(messages(), "handle is null"));
    d.buffer = map;
    // The library's own code 3 is not passed on; the caller sees -1.
    root->writeControl(kRtbV2Lib, R"({"reference_rc": 3})");
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), -1);
    EXPECT_TRUE(has(messages(), "rtbQuickProcess failed"));
    // Replaces the control text that made the library refuse, so that the next render can succeed.
    root->writeControl(kRtbV2Lib, R"({"depth_zoom": 2})");
    // Without "blur_show" the render takes 16.
    RtbFrame plain(2);
    in.params = plain.data.pParamsHolder;
    standin_journal_clear(kRtbV2Lib);
    EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), 0);
    const auto rendered = journalWith("process type=2");
    ASSERT_EQ(rendered.size(), 1u);
    // The spaces on both sides make this match the whole value, so 160 or 16.5 would not pass.
    EXPECT_NE(rendered[0].find(" blur_show=16 "), std::string::npos) << rendered[0];
}

TEST_F(RtbV2Depth, AFailedFetchFreesItsBufferAndLeavesTheRecord) {
    struct Case {
        const char* control;
        const char* line;  // the step's own error, before the failure exit's
    };
    // A zero width or height leaves no map to fill and stops with the buffer error. In the last
    // case the step's own line has the same text as the failure exit's, so that line is expected
    // twice.
    const Case cases[] = {
        {R"({"depth_width": 0})", "depth map buffer is NULL"},
        {R"({"depth_height": 0})", "depth map buffer is NULL"},
        {R"({"depth_rc": 5})", "rtbGetPreviewDepth failed"},
    };
    started();
    messages();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        // The library is started once and the control rewritten before each fetch, so the failure
        // hits a running library rather than its start.
        root->writeControl(kRtbV2Lib, c.control);
        // Taken anew for each case, so the check after the fetch covers just what this fetch
        // allocated.
        const size_t outstanding = DIZMemTrace::outstanding().count;
        depth_map_data d;
        EXPECT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), -1);
        EXPECT_EQ(d.buffer, nullptr);
        EXPECT_EQ(d.length, 0);
        EXPECT_TRUE(d.params.empty());
        EXPECT_EQ(DIZMemTrace::outstanding().count, outstanding);
        EXPECT_EQ(messages(), (std::vector<std::string>{"rtbGetPreviewDepth E", c.line, "rtbGetPreviewDepth failed"}));
    }
}

// The depth maps written for a debug capture: one at the fetch (time text, "get_preview") and
// one at the render (time stamp, "quick_process"), under "bokehdump/" of the dump folder.
TEST_F(RtbV2Depth, DebugCaptureWritesBothMaps) {
    // The value is not tested as a bit mask for 8: 12 contains that bit yet writes nothing, while
    // 8 and 13 write both files. With property reads off, 8 has no effect either.
    struct Case {
        bool properties;
        const char* debugcap;
        bool files;
    } const cases[] = {{true, "8", true}, {true, "13", true}, {true, "12", false}, {false, "8", false},
                       {true, nullptr, false}};  // unset is 0
    const std::string folder = rtbDumpFolder() + "bokehdump/";
    ::mkdir(folder.c_str(), 0777);
    // Sorted because readdir promises no order; names starting with a dot, such as the folder's
    // own entries, are skipped.
    auto listed = [&] {
        std::vector<std::string> names;
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') names.push_back(e->d_name);
            closedir(d);
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    started();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.debugcap != nullptr ? c.debugcap : "unset") +
                     (c.properties ? "" : " without property reads"));
        // Files of the previous case are removed first, so the count below belongs to this case.
        for (const std::string& n : listed()) ::remove((folder + n).c_str());
        dizandroid::clearProperties();
        // The properties must be in place before the fetch, since the first of the two files is
        // written there and not at the render.
        if (c.debugcap != nullptr) dizandroid::setProperty("persist.camera.bokeh.debugcap", c.debugcap);
        g_PropEnableFlag = c.properties;
        depth_map_data d;
        ASSERT_EQ(APSRTBNodeV2::rtbGetPreviewDepth(&d), 0);
        keep(d);
        // Without its zoom entry the render's zoom type stays 0.
        d.params.erase(std::remove_if(d.params.begin(), d.params.end(),
                                      [](const params_key_value_t& kv) { return kv.key == "depth_zoom_type"; }),
                       d.params.end());
        RtbFrame capture(1, 80, 48, false, true, 96);
        DizBufferPlanes master, output;
        ASSERT_EQ(camDizBufferLockPlanes(capture.data.inputImages[0].imageBuffer, &master, 51, -1), 0);
        ASSERT_EQ(camDizBufferLockPlanes(capture.data.outputImages[0].imageBuffer, &output, 51, -1), 0);
        uint8_t refocus[52] = {};
    const int32_t lastWord = 77;  // the refocus block's last word
    std::memcpy(refocus + 48, &lastWord, sizeof(lastWord));
        android::rtb::image_data_t image{};
        android::quickProcessInputParam in;
        in.master = &master;
        in.output = &output;
        in.refocus = refocus;
        in.timestamp = 987654;
        in.params = capture.data.pParamsHolder;
        in.image = &image;
        in.depth = &d;
        standin_journal_clear(kRtbV2Lib);
        EXPECT_EQ(APSRTBNodeV2::rtbQuickProcess(in), 0);
        camDizBufferUnlock(capture.data.inputImages[0].imageBuffer, nullptr);
        camDizBufferUnlock(capture.data.outputImages[0].imageBuffer, nullptr);
        const auto render = journalWith("process type=2");
        ASSERT_EQ(render.size(), 1u);
        EXPECT_NE(render[0].find(" zoom=0 "), std::string::npos) << render[0];
        const auto names = listed();
        if (!c.files) {
            EXPECT_TRUE(names.empty());
            continue;
        }
        ASSERT_EQ(names.size(), 2u);
        const std::string renderName = "IMG987654_quick_process_depth_48x32_len_1536.gray";
        EXPECT_EQ(std::count(names.begin(), names.end(), renderName), 1);
        // Two files are listed and one is the render's, so the other must be the fetch's,
        // whichever of the two sorts first.
        const std::string& fetch = names[0] == renderName ? names[1] : names[0];
        const std::string fetchTail = "_get_preview_depth_48x32_len_1536.gray";
        EXPECT_EQ(fetch.rfind("IMG", 0), 0u);
        // Keeps the unsigned subtraction below from wrapping, and asks for at least one character
        // of time text between "IMG" and the tail.
        ASSERT_GT(fetch.size(), fetchTail.size() + 3);
        EXPECT_EQ(fetch.substr(fetch.size() - fetchTail.size()), fetchTail);
        // 1536 bytes is the bare 48x32 map, with no header in the file.
        for (const std::string& n : names) EXPECT_EQ(fileText(folder + n).size(), 1536u) << n;
    }
    // The folder has to be empty before rmdir can remove it.
    for (const std::string& n : listed()) ::remove((folder + n).c_str());
    ::rmdir(folder.c_str());
    // The flag and the properties are process-wide and would otherwise carry over into later
    // tests.
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
}

}  // namespace
