// A capture request with its parameter holder, log capture and a memory balance check.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "DIZParamsAccess.h"
#include "LogCapture.h"

class DispatchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        for (unsigned level : {DIZ_LOG_ERROR, DIZ_LOG_INFO}) g_dizInterfaceLogInfo.mask[0][level] |= diztag::LOGIC.id;
        before = DIZMemTrace::outstanding();
        memErrors = DIZMemTrace::errorCount();
        request = std::make_unique<android::AlgoProcessData>();
        request->pParamsHolder = new android::DIZParamsHolder();
        DIZMemTrace::nativeMemAdd(
            DIZMemTrace::mapInsert(request->pParamsHolder, sizeof(android::DIZParamsHolder), __FILE__, __LINE__));
    }

    void TearDown() override {
        request.reset();
        EXPECT_EQ(DIZMemTrace::outstanding().count, before.count) << DIZMemTrace::report();
        EXPECT_EQ(DIZMemTrace::errorCount(), memErrors);
        g_dizInterfaceLogInfo = savedLog;
    }

    android::DIZParamsHolder& params() { return *request->pParamsHolder; }

    static std::string processTypeKey(pid_t tid = gettid()) { return "process_type" + std::to_string(tid); }

    // Stages reached, by the placeholder's "not built" line.
    static std::vector<std::string> stagesCalled(const std::vector<LogLine>& lines) {
        static const std::string kSuffix = ": not built";
        std::vector<std::string> names;
        for (const LogLine& l : lines) {
            const size_t at = l.text.rfind(kSuffix);
            if (at != std::string::npos && at + kSuffix.size() == l.text.size()) names.push_back(l.text.substr(0, at));
        }
        return names;
    }

    static size_t count(const std::vector<LogLine>& lines, const std::string& text, int priority = -1) {
        size_t n = 0;
        for (const LogLine& l : lines) {
            if (l.text.find(text) != std::string::npos && (priority < 0 || l.priority == priority)) ++n;
        }
        return n;
    }

    std::unique_ptr<android::AlgoProcessData> request;
    LogCapture log;

private:
    DIZInterfaceLogInfo savedLog{};
    DIZMemTrace::Usage before;
    size_t memErrors = 0;
};
