// Shared pieces of the watermark tests: a private device root with the stand-in libraries,
// captured log lines, a request with its parameter holder, host buffers with pixel access, and
// the memory balance checked at the end of every test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DIZBufferAccess.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZInterfaceLog.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"
#include "VimoWaterMark.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"

namespace wmtest {

constexpr const char* kWmLib = "libwatermark_photo";
constexpr const char* kColorLib = "libColorMark";

// Message texts of the library's lines (after the logger's "file:line func()  " prefix).
inline std::string messageOf(const LogLine& l) {
    const size_t p = l.text.find("()  ");
    return p == std::string::npos ? l.text : l.text.substr(p + 4);
}

class WaterMarkTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (int level = 0; level <= 2; ++level)
            g_dizInterfaceLogInfo.mask[0][level] |=
                diztag::ALGO_WATERMARK.id | diztag::ALGO_ALGO_BASE.id | diztag::LOGIC.id | diztag::ALGO_BLURLESS.id;
        for (int level = 0; level <= 2; ++level) g_dizInterfaceLogInfo.mask[1][level] |= diztag::ALGO_LAO.id;
        savedRoot_ = dizfs::deviceRoot();
        dizfs::setDeviceRoot(root_.root());
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        android::waterMarkResetForTest();
        before_ = DIZMemTrace::outstanding();
        memErrors_ = DIZMemTrace::errorCount();
        bufferErrors_ = DizHostBuffers::errorCount();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        android::waterMarkResetForTest();
        DIZMemTrace::clearFaults();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before_.count) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors_) << "frees of unknown or freed blocks";
        dizandroid::clearProperties();
        DIZJsonParser::clearJsonValues();
        dizfs::setDeviceRoot(savedRoot_);
        g_dizInterfaceLogInfo = savedLog_;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    // Messages logged since the last call.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const LogLine& l : log_.take()) out.push_back(messageOf(l));
        return out;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& part) {
        for (const std::string& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    // Lines of a stand-in's journal that start with the symbol.
    static std::vector<std::string> journal(const char* lib, const std::string& prefix) {
        std::vector<std::string> out;
        for (const std::string& l : journalLines(lib))
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }

    StandinRoot root_;
    std::unique_ptr<android::AlgoProcessData> request;

private:
    LogCapture log_;
    DIZInterfaceLogInfo savedLog_{};
    std::string savedRoot_;
    DIZMemTrace::Usage before_;
    size_t memErrors_ = 0;
    size_t bufferErrors_ = 0;
};

}  // namespace wmtest
