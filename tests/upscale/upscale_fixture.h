// A capture request with one host frame for the crop-and-upscale generations, on a private
// device root holding the stand-in upscale libraries.
#pragma once

#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <cutils/properties.h>
#include <system/camera_metadata.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZCropUtils.h"
#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "TraceCounters.h"
#include "standin_root.h"

// What get-info reports for a 4000x3000 frame: the estimate and the memory.
inline std::vector<int32_t> infoAt12Mp(int (*getInfo)(android::AlgoInfoData*)) {
    android::AlgoInfoData info;
    info.width = 4000;
    info.height = 3000;
    getInfo(&info);
    return {info.processTimeEstimate, info.runTimeMemSize};
}

class UpscaleRequest : public ::testing::Test {
public:
    void SetUp() override {
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 3; ++level) {
            g_dizInterfaceLogInfo.mask[0][level] |= diztag::ALGO_UPSCALE.id;
            g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_LAO.id;
        }
        DIZJsonParser::clearJsonValues();
        root = std::make_unique<StandinRoot>();
        dizfs::setDeviceRoot(root->root());
        before = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff);
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder),
                                                         __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        if (source != nullptr) DIZMemTrace::HardwareBuff::release(source, __FILE__, __LINE__);
        source = nullptr;
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, before.count)
            << DIZMemTrace::report();
        EXPECT_EQ(DizHostBuffers::errorCount(), 0u);
        DIZMemTrace::clearFaults();
        DizHostBuffers::clearLockFaults();
        DIZJsonParser::clearJsonValues();
        g_PropEnableFlag = false;
        root.reset();
        dizfs::setDeviceRoot(QUORVEL_DEVICE_DIR);
        g_dizInterfaceLogInfo = savedLog;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Frame 0: luma x + 7y, chroma pairs (x, y) of the pair grid, all modulo the sample range.
    // rowStride and scanline 0: the host's default layout.
    void makeFrame(uint32_t format, uint32_t w, uint32_t h, uint32_t rowStride = 0, uint32_t scanline = 0,
                   uint32_t chromaRowStride = 0) {
        DizHostBufferSpec spec;
        spec.format = format;
        spec.width = w;
        spec.height = h;
        spec.rowStride = rowStride;
        spec.scanline = scanline;
        spec.chromaRowStride = chromaRowStride;
        spec.name = "input";
        void* buffer = DizHostBuffers::create(spec, __FILE__, __LINE__);
        ASSERT_NE(buffer, nullptr);
        DizHostBufferLayout l;
        DizHostBuffers::layout(buffer, &l);
        const bool p010 = format == DIZ_FMT_P010 || format == DIZ_FMT_P010_QC;
        for (uint32_t y = 0; y < h; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 0, y);
            for (uint32_t x = 0; x < w; ++x) put(row, x, p010, (x + 7 * y) & (p010 ? 1023 : 255));
        }
        for (uint32_t y = 0; y < h / 2; ++y) {
            uint8_t* row = DizHostBuffers::planeRow(buffer, 1, y);
            if (row == nullptr) break;  // no chroma plane (RAW16)
            for (uint32_t k = 0; k < w / 2; ++k) {
                put(row, 2 * k, p010, k & (p010 ? 1023 : 255));
                put(row, 2 * k + 1, p010, y & (p010 ? 1023 : 255));
            }
        }
        request->dizInputBuff[0].imageBuffer = buffer;
        request->frameNum = 1;
        input = buffer;
    }

    static void put(uint8_t* row, uint32_t i, bool wide, uint32_t v) {
        if (wide) {
            const uint16_t s = uint16_t(v);
            std::memcpy(row + 2 * i, &s, 2);
        } else {
            row[i] = uint8_t(v);
        }
    }
    static uint32_t sample(void* buffer, int plane, uint32_t row, uint32_t i, bool wide) {
        const uint8_t* r = DizHostBuffers::planeRow(buffer, plane, row);
        if (!wide) return r[i];
        uint16_t s;
        std::memcpy(&s, r + 2 * i, 2);
        return s;
    }

    // The current first input buffer's size.
    std::pair<uint32_t, uint32_t> frameSize() const {
        DizHostBufferLayout l;
        DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &l);
        return {l.width, l.height};
    }

    // Journal lines of a stand-in library that contain text.
    std::vector<std::string> journal(const char* lib, const std::string& text = "") const {
        std::vector<std::string> out;
        for (const std::string& l : root->journalFile(lib)) {
            if (l.find(text) != std::string::npos) out.push_back(l);
        }
        return out;
    }

    // Files in the host's dump folder, and the size of one of them.
    static std::vector<std::string> dumpNames() {
        std::vector<std::string> out;
        if (DIR* d = opendir(dizfs::devicePath(android::DIZDump::getDumpPath()).c_str())) {
            while (dirent* e = readdir(d)) {
                if (e->d_name[0] != '.') out.push_back(e->d_name);
            }
            closedir(d);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static void clearDumps() {
        for (const std::string& n : dumpNames()) ::remove(dizfs::devicePath(android::DIZDump::getDumpPath() + n).c_str());
    }
    static size_t dumpBytes(const std::string& name) {
        struct stat st {};
        return ::stat(dizfs::devicePath(android::DIZDump::getDumpPath() + name).c_str(), &st) == 0 ? size_t(st.st_size)
                                                                                                     : 0;
    }

    // The request's size and crop for a 200 x 150 frame scaled whole to 400 x 300.
    void askEnlargement() {
        for (const auto& [k, v] : std::vector<std::pair<const char*, const char*>>{
                 {"output_width", "400"}, {"output_height", "300"}, {"crop_stage", "1"}, {"crop_type", "1"}})
            params().setValue(k, v);
    }

    // Without the debug switch a run writes nothing into the dump folder.
    void expectNoDumpWithoutTheSwitch(int (*process)(android::AlgoProcessData*)) {
        clearDumps();
        android::createDumpDirectory(android::DIZDump::getDumpPath());
        if (request->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        makeFrame(DIZ_FMT_NV21, 200, 150);
        askEnlargement();
        EXPECT_EQ(process(request.get()), 0);
        EXPECT_NE(request->dizInputBuff[0].imageBuffer, input);
        EXPECT_TRUE(dumpNames().empty()) << ::testing::PrintToString(dumpNames());
    }

    // With the debug switch the process dumps its input before and its output after scaling,
    // named by plane 0's stride and scanline: 8-bit frames with the local time to the second and
    // the milliseconds, P010 frames with the host's time text. Each file holds the padded frame.
    void expectDebugDumps(int (*process)(android::AlgoProcessData*)) {
        expectNoDumpWithoutTheSwitch(process);
        g_PropEnableFlag = true;
        property_set("persist.camera.swmf.debug", "1");
        struct Case {
            uint32_t format;
            uint32_t stride;
            const char* stamp;  // the time text, then what follows the size
            const char* after;
        };
        for (const Case& c : {Case{DIZ_FMT_NV21, 256, "IMG[0-9]{14}_", "_[0-9]{1,3}_"},
                              Case{DIZ_FMT_P010, 512, "IMG[0-9]{8}_[0-9]{6}_[0-9]{3}_", "_"}}) {
            SCOPED_TRACE(c.format);
            clearDumps();
            android::createDumpDirectory(android::DIZDump::getDumpPath());
            if (request->dizInputBuff[0].imageBuffer != nullptr) {
                DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
            }
            makeFrame(c.format, 200, 150, c.stride, 160);
            askEnlargement();
            EXPECT_EQ(process(request.get()), 0);
            DizHostBufferLayout out;
            DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &out);
            const std::string inSize = std::to_string(c.stride) + "x160";
            const std::string outSize =
                std::to_string(out.planes[0].rowStride) + "x" + std::to_string(out.planes[0].scanline);
            size_t before = 0, after = 0;
            for (const std::string& n : dumpNames()) {
                if (std::regex_match(n, std::regex(std::string(c.stamp) + inSize + c.after + "upscale_before\\.yuv"))) {
                    ++before;
                    EXPECT_EQ(dumpBytes(n), size_t(c.stride) * 160 * 3 / 2) << n;
                }
                after += std::regex_match(n, std::regex(std::string(c.stamp) + outSize + c.after + "upscale_after\\.yuv"));
            }
            EXPECT_EQ(before, 1u) << ::testing::PrintToString(dumpNames());
            EXPECT_EQ(after, 1u) << ::testing::PrintToString(dumpNames());
        }
        property_set("persist.camera.swmf.debug", "");
    }

    // A 200 x 150 frame of the format (plane-0 stride, 160 scan lines) scaled to 400 x 300 with
    // the debug switch and tracing on: the trace sections, the parameter text of the file whose
    // name ends with suffix, and the output's layout.
    struct DebugRun {
        std::string sections;
        std::string text;
        DizHostBufferLayout out;
    };
    DebugRun debugRun(int (*process)(android::AlgoProcessData*), uint32_t format, uint32_t stride,
                      const std::string& suffix) {
        DebugRun run;
        g_PropEnableFlag = true;
        property_set("persist.camera.swmf.debug", "1");
        clearDumps();
        android::createDumpDirectory(android::DIZDump::getDumpPath());
        if (request->dizInputBuff[0].imageBuffer != nullptr)
            DIZMemTrace::HardwareBuff::release(request->dizInputBuff[0].imageBuffer, __FILE__, __LINE__);
        makeFrame(format, 200, 150, stride, 160);
        askEnlargement();
        {
            TraceCounters counters;
            const uint64_t traceSwitch = g_dizInterfaceLogInfo.traceSwitch;
            g_dizInterfaceLogInfo.traceSwitch = 1;
            EXPECT_EQ(process(request.get()), 0);
            g_dizInterfaceLogInfo.traceSwitch = traceSwitch;
            run.sections = counters.sections();
        }
        property_set("persist.camera.swmf.debug", "");
        DizHostBuffers::layout(request->dizInputBuff[0].imageBuffer, &run.out);
        size_t files = 0;
        for (const std::string& n : dumpNames()) {
            if (n.size() <= suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
            ++files;
            std::ifstream f(dizfs::devicePath(android::DIZDump::getDumpPath() + n));
            run.text.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        }
        EXPECT_EQ(files, 1u) << ::testing::PrintToString(dumpNames());
        return run;
    }

    // Register refusals of a generation: the record refused (no record left), the library
    // missing, then each entry missing from a variant, each on a fresh root (the loader keeps a
    // library under its path). Every refusal returns 1 with its error line; the meter line of
    // the register's memory scope names the generation.
    struct Refusal {
        const char* variant;  // null: the library file removed
        const char* line;
    };
    template <typename Lib>
    void expectRegisterRefusals(int (*reg)(android::AlgoProcessData*), int (*unreg)(android::AlgoProcessData*),
                                Lib*& record, const char* file, const char* allocLine, const char* meter,
                                const std::vector<Refusal>& rows) {
        unreg(nullptr);
        log.take();
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(reg(request.get()), 1);
        DIZMemTrace::clearFaults();
        const std::vector<LogLine> refused = log.take();
        EXPECT_EQ(linesAt(refused, "ERROR", allocLine), 1u);
        EXPECT_EQ(std::count_if(refused.begin(), refused.end(),
                                [&](const LogLine& l) { return l.text.rfind(std::string("mem: ") + meter + " ", 0) == 0; }),
                  1);
        EXPECT_EQ(record, nullptr);
        for (const Refusal& r : rows) {
            SCOPED_TRACE(r.line);
            root.reset();
            root = std::make_unique<StandinRoot>();
            dizfs::setDeviceRoot(root->root());
            if (r.variant == nullptr) ::remove(root->lib64(file).c_str());
            else root->useVariant(r.variant, file);
            EXPECT_EQ(reg(request.get()), 1);
            const std::vector<LogLine> seen = log.take();
            EXPECT_EQ(linesAt(seen, "ERROR", r.line), 1u);
            EXPECT_EQ(linesAt(seen, "ERROR", "upScaleRegister fail!"), 1u);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->handle, nullptr);
            // A stand-in that journals its loading shows the refused library closed again.
            const std::string lib = std::string(file, std::strlen(file) - 3);
            if (r.variant != nullptr && !journal(lib.c_str(), "dlopen(").empty())
                EXPECT_EQ(journal(lib.c_str(), "dlclose").size(), 1u);
            unreg(nullptr);
        }
    }

    // A 200 x 150 frame scaled to 400 x 300 whose input lock, output allocation or output lock
    // fails: status 1, the frame kept and unlocked.
    void expectBufferFailuresLeaveTheFrame(int (*process)(android::AlgoProcessData*)) {
        for (int fault = 0; fault < 3; ++fault) {
            SCOPED_TRACE(fault);
            makeFrame(DIZ_FMT_NV21, 200, 150);
            askEnlargement();
            if (fault == 0) DizHostBuffers::failNthLock(1);
            if (fault == 1) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);
            if (fault == 2) DizHostBuffers::failNthLock(2);
            EXPECT_EQ(process(request.get()), 1);
            EXPECT_EQ(request->dizInputBuff[0].imageBuffer, input);
            EXPECT_EQ(DizHostBuffers::lockCount(input), 0);
            request->releaseInputBuffer(0);
        }
    }

    bool logged(const std::string& text) {
        for (const LogLine& l : log.take()) {
            if (l.text.find(text) != std::string::npos) return true;
        }
        return false;
    }

    std::unique_ptr<StandinRoot> root;
    std::unique_ptr<android::AlgoProcessData> request;
    void* input = nullptr;
    void* source = nullptr;  // a source image the test made
    android::DIZVendorTagMap tags;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage before;
};
