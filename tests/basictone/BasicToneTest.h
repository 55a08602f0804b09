// A request for the basic tone suites: the look library's table files (LMT inverts, ODT halves),
// the vendor tags the stages read, frame 0 with its own metadata, and helpers for the process
// type of this thread and the last records the library saw.
#pragma once

#include <cutils/properties.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <system/camera_metadata.h>

#include "ArcImageTest.h"
#include "DIZBufferAccess.h"
#include "LogCapture.h"
#include "BasicToneRecords.h"
#include "basictone/v0/VimoBasicTone.h"
#include "basictone/v1/VimoBasicToneV1.h"
#include "sys/stat.h"

namespace tonetest {

// Sets up one request with a single frame, and the tables and tags the tone code reads, so a test
// can call the entries directly. SetUp writes the tables, registers the tags, allocates the
// metadata and builds frame 0, in that order. The setters change the fixture's own metadata block
// and then hand the request a fresh copy, so a change made through them reaches the next processed
// frame. Results are read back from slot 0, from the log and from the library's last parameter
// record.
constexpr const char* kLib = "libBasicTonePhoto";
constexpr const char* kFile = "libBasicTonePhoto.so";
constexpr uint32_t kW = 16, kH = 8;

inline uint8_t flat(uint32_t, uint32_t) { return 100; }

// INFO lines of the basic tone tag (not the library adapter's) whose message is text.
inline size_t toneLines(const std::vector<LogLine>& lines, const std::string& text) {
    // Each comparison adds 0 or 1. Both the tag and the exact message must match, so a bare "E"
    // does not count longer lines that start with E.
    size_t n = 0;
    for (const LogLine& l : lines)
        n += l.text.find("[ ALGO_BASIC_TONE ] ") != std::string::npos && messageAt(l.text, "INFO") == text;
    return n;
}

class ToneTest : public arcimagetest::StepTest {
protected:
    ToneTest() : StepTest(kLib) {}
    void SetUp() override {
        StepTest::SetUp();
        // mkdir makes one level at a time, so the parents come first. An existing directory only
        // makes the call fail, which is ignored here.
        const std::string dir = root->root() + "/odm/etc/camera/basictone/";
        ::mkdir((root->root() + "/odm/etc").c_str(), 0755);
        ::mkdir((root->root() + "/odm/etc/camera").c_str(), 0755);
        ::mkdir(dir.c_str(), 0755);
        std::string lmt(256, '\0'), odt(256, '\0');
        // A luma of 100 becomes 255 - 100 = 155 after the LMT and 155 / 2 = 77 after the ODT. The
        // ODT alone gives 50, so the output value shows which stages ran.
        for (int i = 0; i < 256; ++i) lmt[i] = char(255 - i), odt[i] = char(i / 2);
        std::ofstream(dir + "lmt", std::ios::binary) << lmt;
        std::ofstream(dir + "odt", std::ios::binary) << odt;
        for (const char* t : {"com.tavro.rawhdr.isp.luxindex", "com.qti.chi.statsaec.AecLux",
                              "com.qti.stats_control.hdr_EV_Zero", "com.qti.stats_control.drc_gain",
                              "com.tavro.aec.faceLumaRatio", "com.tavro.frame.avgluma", "com.tavro.frame.brightluma",
                              "com.tavro.frame.darkluma"})
            android::DIZVendorTags::registerTag(t, TYPE_FLOAT);
        android::DIZVendorTags::registerTag("com.tavro.pf.colortemperature", TYPE_INT32);
        for (const char* t : {"com.tavro.DolExposureInfo", "com.tavro.diz.capture.HalInputFaceROI",
                              "com.tavro.PlatformFaceROIInfoDIZ"})
            android::DIZVendorTags::registerTag(t, TYPE_BYTE);
        // The map is filled after the registrations above so that it holds their names.
        android::DIZVendorTags::fillVendorTagMap(tags);
        request->vendorTagMap = &tags;
        // Must exist before input(), which copies it into the request.
        meta = allocate_camera_metadata(16, 32000);
        input(DIZ_FMT_NV21);
    }
    void TearDown() override {
        StepTest::TearDown();
        free_camera_metadata(meta);
        // The property outlives the fixture, so it is cleared for the next test.
        property_set("persist.vendor.tavro.basic.tone.dump", "");
    }
    void unregisterAll() override {
        // Covers several registrations left by a test that stopped early. Unregistering more often
        // than registering is allowed.
        for (int i = 0; i < 4; ++i) {
            android::basicToneUnregisterV0(nullptr);
            android::basicToneUnregisterV1(nullptr);
        }
    }
public:
    // Frame 0 of that format (luma by flat), the request's only frame, owning a copy of meta.
    void input(uint32_t format, uint32_t w = kW, uint32_t h = kH, uint8_t (*luma)(uint32_t, uint32_t) = flat) {
        request->releaseInputBuffer(0);
        // A reference to the slot itself, so both branches below store the new buffer directly in
        // the request.
        void*& b = request->dizInputBuff[0].imageBuffer;
        if (format == DIZ_FMT_NV21) b = arcimagetest::frame(format, w, h, luma);
        else EXPECT_EQ(DIZMemTrace::HardwareBuff::allocate(w, h, format, &b, 0x20003, "test", __FILE__, __LINE__), 0);
        request->frameNum = 1;
        commitMeta();
    }
    void commitMeta() {
        // The request owns its copy, so the old one is freed before it is replaced. The slot can
        // still be null on the first call.
        if (request->logicMeta[0] != nullptr) DIZMemTrace::Native::free(request->logicMeta[0], __FILE__, __LINE__);
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(meta);
    }
    void setFloat(const char* name, float v) {
        android::DIZMetadata::setMetadata(meta, tags, name, &v, 1);
        commitMeta();
    }
    void setInt(const char* name, int32_t v) {
        android::DIZMetadata::setMetadata(meta, tags, name, &v, 1);
        commitMeta();
    }
    void setBytes(const char* name, const std::vector<uint8_t>& bytes) {
        android::DIZMetadata::setMetadata(meta, tags, name, bytes.data(), int(bytes.size()));
        commitMeta();
    }
    // The key ends in the thread id, so this must run on the same thread as the entry under test.
    void processType(int type) { params().setValue("process_type" + std::to_string(gettid()), std::to_string(type)); }
    void setParam(const std::string& key, const std::string& value) { params().setValue(key, value); }

    DizHostBufferLayout layout0() {
        // Zeroed, so a failed layout query returns zeros along with the test failure.
        DizHostBufferLayout l{};
        EXPECT_TRUE(DizHostBuffers::layout(slot0(), &l));
        return l;
    }
    template <typename T>
    T lastParam() {
        return arcimagetest::lastRecord<T>(kLib, "param");
    }

    android::DIZVendorTagMap tags;
    camera_metadata_t* meta = nullptr;
};

}  // namespace tonetest
