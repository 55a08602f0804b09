// A capture request with one host frame for the rotate/mirror step.
#pragma once

#include <gtest/gtest.h>
#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCmdThread.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "DIZTimeCalculater.h"
#include "LogCapture.h"
#include "VimoRotateMirror.h"
#include "kernel_fixture.h"

// Runs one host frame through the rotate/mirror step and works out the picture that must come
// back. A test builds the frame with makeFrame, takes imageOf before and after the step, and
// compares the second with expectedPicture, which applies the plain maps of the kernel fixture to
// the first. SetUp puts the step's global state at fixed values and notes how many hardware
// buffers exist. TearDown destroys the request first and then expects the same number, so a buffer
// a test takes out of the request must be released by that test.
class RotateMirrorStep : public ::testing::Test {
public:
    void SetUp() override {
        savedLog = g_dizInterfaceLogInfo;
        rmtest::enableRotateMirrorLogs();
        DIZJsonParser::clearJsonValues();
        android::gRotateMirrorParams = {42, 0};
        android::gRotateMirrorBypassRule = {0, 0, 0, 0, 0, 0};
        android::gRotateMirrorEstimateTime = 42;
        android::gRotateMirrorLastTime = 42;
        android::DIZCmdThread::clearJournal();
        before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff);
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        // The holder comes from plain new, so it is entered in the native memory trace by hand.
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder),
                                                         __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        // The request only borrows the EXIF block, so it is freed here, once the request is gone.
        if (exif != nullptr) free_camera_metadata(exif);
        exif = nullptr;
        g_PropEnableFlag = false;
        property_set("vendor.tavro.rotate.open", "");
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before.count)
            << DIZMemTrace::report();
        EXPECT_EQ(DizHostBuffers::errorCount(), 0u);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        DIZJsonParser::clearJsonValues();
        g_dizInterfaceLogInfo = savedLog;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Frame 0 of the given geometry filled with a pattern; its metadata (and an EXIF block)
    // carry the orientation when one is given.
    void makeFrame(uint32_t format, uint32_t w, uint32_t h, int orientation, bool withExif = true) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = w;
        spec.height = h;
        spec.name = "input";
        void* buffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
        ASSERT_NE(buffer, nullptr);
        uint8_t* bytes = DizHostBuffers::data(buffer);
        DizHostBufferLayout l;
        DizHostBuffers::layout(buffer, &l);
        // The shifted term breaks the pattern's period of 256 bytes: bytes 0 and 512 are 0 and 1
        // instead of equal, so rows that lie 512 bytes apart differ. Padding is filled as well.
        for (size_t i = 0; i < l.allocSize; ++i) bytes[i] = uint8_t(i * 131 + (i >> 9));
        request->dizInputBuff[0].imageBuffer = buffer;
        request->frameNum = 1;
        input = buffer;
        camera_metadata_t* plain = allocate_camera_metadata(4, 32);
        // A negative orientation leaves the tag out, which is different from a stored 0.
        if (orientation >= 0) add_camera_metadata_entry(plain, ANDROID_JPEG_ORIENTATION, &orientation, 1);
        // The request gets its own copy; the plain block then either becomes the EXIF block or is
        // freed.
        request->logicMeta[0] = android::DIZMetadata::copyMetadata(plain);
        if (withExif && orientation >= 0) {
            exif = plain;
            request->pExifMetadata = exif;
        } else {
            free_camera_metadata(plain);
        }
    }

    // Returns -1 both for null metadata and for a missing tag, so -1 means that no orientation was
    // found.
    static int32_t orientationOf(const camera_metadata* meta) {
        camera_metadata_ro_entry_t e;
        if (meta == nullptr || find_camera_metadata_ro_entry(meta, ANDROID_JPEG_ORIENTATION, &e) != 0) return -1;
        return e.data.i32[0];
    }

    // The image bytes of a host buffer as one semi-planar block (luma rows then chroma rows,
    // each plane with its own stride), and its geometry.
    static std::vector<uint8_t> imageOf(void* buffer, rmtest::Geometry* g) {
        DizHostBufferLayout l;
        DizHostBuffers::layout(buffer, &l);
        const int sample = (l.format == DIZ_FMT_P010 || l.format == DIZ_FMT_P010_QC) ? 2 : 1;
        *g = rmtest::Geometry{int(l.width), int(l.height), int(l.planes[0].rowStride), int(l.planes[0].scanline),
                              sample};
        const uint8_t* b = DizHostBuffers::data(buffer);
        // Padding stays zero here and in expectedPicture, so whole blocks can be compared without
        // padding bytes counting. Chroma begins at stride * scanline and uses the luma stride,
        // whatever offset and stride the buffer has: with a stride of 64 and 8 rows it begins at
        // 512.
        std::vector<uint8_t> out(size_t(g->s()) * g->l() + size_t(g->s()) * g->chromaRows(), 0);
        for (int r = 0; r < g->height; ++r) {
            std::memcpy(&out[size_t(r) * g->s()], b + size_t(r) * l.planes[0].rowStride, size_t(g->rowBytes()));
        }
        for (int r = 0; r < g->chromaRows(); ++r) {
            std::memcpy(&out[size_t(g->s()) * g->l() + size_t(r) * g->s()],
                        b + l.planes[1].offset + size_t(r) * l.planes[1].rowStride, size_t(g->pairs() * g->pairBytes()));
        }
        return out;
    }

    // The picture of `before` (geometry g) turned by code, then mirrored left to right when
    // asked, laid out as imageOf lays out a buffer of geometry t.
    static std::vector<uint8_t> expectedPicture(const std::vector<uint8_t>& before, const rmtest::Geometry& g,
                                                int code, bool mirror, const rmtest::Geometry& t) {
        // With code 0 the bytes keep their layout, so t must then match g.
        std::vector<uint8_t> out = before;
        if (code != 0) {
            out.assign(size_t(t.s()) * t.l() + size_t(t.s()) * t.chromaRows(), 0);
            rmtest::refTurn(rmtest::turnOf(code), before.data(), g.s(), out.data(), t.s(), g.width, g.height,
                            g.sample, t.width, t.height);
            // Chroma turns in whole pairs of 2 * sample bytes, which keeps the two components of a
            // pair in order. A quarter turn of an 8 x 4 image takes its 4 x 2 pairs to 2 x 4.
            rmtest::refTurn(rmtest::turnOf(code), before.data() + size_t(g.s()) * g.l(), g.s(),
                            out.data() + size_t(t.s()) * t.l(), t.s(), g.pairs(), g.chromaRows(), 2 * g.sample,
                            t.pairs(), t.chromaRows());
        }
        // The mirror comes after the turn and runs along the turned width. Before a quarter turn
        // it would give the picture flipped top to bottom instead.
        if (mirror) {
            rmtest::refMirrorRows(out.data(), t.s(), t.width, t.height, t.sample);
            rmtest::refMirrorRows(out.data() + size_t(t.s()) * t.l(), t.s(), t.pairs(), t.chromaRows(), 2 * t.sample);
        }
        return out;
    }

    bool logged(const std::vector<LogLine>& lines, const std::string& text) const {
        for (const LogLine& l : lines) {
            if (l.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<android::AlgoProcessData> request;
    camera_metadata_t* exif = nullptr;
    void* input = nullptr;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage before;
};
