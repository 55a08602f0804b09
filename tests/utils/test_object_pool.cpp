// The per-request record pool: last in, first out reuse and its trail of log lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AlgoObjectManager.h"
#include "DIZInterfaceLog.h"
#include "LogCapture.h"
#include "PointerText.h"

namespace {

struct Record {
    int value = 0;
};

class ObjectPool : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = g_dizInterfaceLogInfo;
        g_dizInterfaceLogInfo.outputSwitch = 1;
        g_dizInterfaceLogInfo.mask[0][DIZ_LOG_INFO] |= diztag::LOGIC.id;
    }
    void TearDown() override {
        pool.release();
        g_dizInterfaceLogInfo = saved_;
    }
    // Message texts of the info lines since the last call.
    std::vector<std::string> lines() {
        std::vector<std::string> out;
        for (const LogLine& l : log.withTag("DIZ_INTERFACE")) {
            const size_t p = l.text.find("()  ");
            if (l.priority == ANDROID_LOG_INFO) out.push_back(p == std::string::npos ? l.text : l.text.substr(p + 4));
        }
        return out;
    }

    DIZInterfaceLogInfo saved_{};
    LogCapture log;
    android::AlgoObjectManager<Record> pool{"Pool"};
};

TEST_F(ObjectPool, ReusesTheLastCachedRecordAndLogsEachStep) {
    Record* a = pool.allocate();
    Record* b = pool.allocate();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);
    a->value = 7;
    pool.cache(a);
    pool.cache(b);
    std::vector<Record*> walked;
    pool.forEach([&](Record* r) { walked.push_back(r); });
    EXPECT_EQ(walked, (std::vector<Record*>{a, b}));
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Pool]: allocate p=" + pointerText(a), "[Pool]: allocate p=" + pointerText(b),
                                                 "[Pool]: cache obj=" + pointerText(a), "[Pool]: cache obj=" + pointerText(b),
                                                 "[Pool]: forEach, obj=" + pointerText(a), "[Pool]: forEach, obj=" + pointerText(b)}));

    // Taken back last in, first out, as its last user left it.
    EXPECT_EQ(pool.allocate(), b);
    Record* again = pool.allocate();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->value, 7);
    EXPECT_EQ(pool.freeCount(), 0u);
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Pool]: allocate p=" + pointerText(b), "[Pool]: allocate p=" + pointerText(a)}));

    pool.cache(a);
    pool.cache(b);
    lines();
    pool.release();
    EXPECT_EQ(lines(), (std::vector<std::string>{"[Pool] release obj=" + pointerText(a), "[Pool] release obj=" + pointerText(b)}));
    EXPECT_EQ(pool.freeCount(), 0u);
}

}  // namespace
