// Several project decisions in one process: the creators entered at load, a registration that
// runs out of memory and is made again, the builders a second construction leaves, and two
// projects constructed one after the other.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "ProjectRows.h"

DizCaptureDecision* objectCreator51425();
DizCaptureDecision* objectCreator51609();

namespace {

// Throwing allocations fail while the count is above 0 (one each); nothrow ones always succeed.
std::atomic<int> gFailingAllocations{0};

void* allocate(std::size_t n) { return std::malloc(n != 0 ? n : 1); }

}  // namespace

void* operator new(std::size_t n) {
    int left = gFailingAllocations.load();
    while (left > 0 && !gFailingAllocations.compare_exchange_weak(left, left - 1)) {
    }
    void* p = left > 0 ? nullptr : allocate(n);
    if (p == nullptr) throw std::bad_alloc();
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

using namespace dectest;

namespace {

void release(DizCaptureDecision* d) {
    DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(d, "test", __LINE__));
    delete d;
}

std::map<int, IFeatureRegister<DizCapDecisionMode>*> registrations() {
    std::map<int, IFeatureRegister<DizCapDecisionMode>*> out;
    for (int mode = 0; mode <= 40; ++mode) {
        if (auto* r = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, mode)) out[mode] = r;
    }
    return out;
}

TEST(ProjectDecisions, LoadingEntersEveryProjectOnce) {
    auto& map = DizCaptureDecisionFactory::constructorMap();
    for (const char* code : {"53041", "51425", "51609", "51516", "51203", "51406", "52813"}) EXPECT_EQ(map.count(code), 1u) << code;
    const auto creator = map.at("51425");
    EXPECT_FALSE(DizCaptureDecisionFactory::registerProject("51425", [] { return static_cast<DizCaptureDecision*>(nullptr); }));
    EXPECT_EQ(map.at("51425"), creator);
}

// One test: the registrations are the process's, so the steps depend on each other.
TEST(ProjectDecisions, RegistrationsOfTwoProjects) {
    LogsOn logsOn;
    release(DizCaptureDecisionFactory::createClient());  // no project: the generic builders only
    const auto generic = registrations();
    EXPECT_EQ(generic.count(13), 0u);

    // 51425's last registration (mode 13, a new entry of the map) runs out of memory: the
    // decision is not made, the registrations before stay, the failed one is made next time.
    gFailingAllocations = 1;
    DizCaptureDecision* failed = objectCreator51425();
    gFailingAllocations = 0;
    EXPECT_EQ(failed, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal51425"}, {35, "DizCapDecisionRearNormal51425"},
                    {3, "DizCapDecisionFrontBokeh51425"}, {13, ""}});
    DizCaptureDecision* made = objectCreator51425();
    ASSERT_NE(made, nullptr);
    expectRegistry({{13, "DizCapDecisionRearNormal51425"}});

    // A second construction registers nothing.
    const auto first = registrations();
    DizCaptureDecision* again = objectCreator51425();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, made);
    EXPECT_EQ(registrations(), first);
    release(again);
    release(made);

    // 51609 takes modes 0 to 3; 13 and 35 stay 51425's, 28, 33 and 34 generic.
    DizCaptureDecision* other = objectCreator51609();
    ASSERT_NE(other, nullptr);
    expectRegistry({{0, "DizCapDecisionRearNormal51609"},
                    {1, "DizCapDecisionFrontNormal51609"},
                    {2, "DizCapDecisionRearBokeh51609"},
                    {3, "DizCapDecisionFrontBokeh51609"},
                    {13, "DizCapDecisionRearNormal51425"},
                    {35, "DizCapDecisionRearNormal51425"},
                    {28, "DizCapDecisionRearNormal"},
                    {33, "DizCapDecisionRearMaster"},
                    {34, "DizCapDecisionRearMaster"}});

    // A mode without a builder: both error lines and -1; mode 33 reaches the generic master builder.
    auto none = runRear(*other, Case({}, 5));
    EXPECT_EQ(none->count, -1);
    EXPECT_TRUE(none->logged("No feature found for index:5", ANDROID_LOG_ERROR));
    EXPECT_TRUE(none->logged("pDizCapDecisionMode: 0x0 in nullptr!", ANDROID_LOG_ERROR) ||
                none->logged("pDizCapDecisionMode: (nil) in nullptr!", ANDROID_LOG_ERROR));
    auto master = runRear(*other, Case({DIZ_ALGO_HDR}, 33, 3));
    EXPECT_EQ(master->count, 0);
    EXPECT_TRUE(master->logged("updatePipelines is blank"));
    // Each capture gets a builder of its own.
    auto* reg = FindRegistration<DizCapDecisionMode>(kFeatureSlotCapDecisionMode, 0);
    DizCapDecisionMode* a = reg->CreateFeature();
    DizCapDecisionMode* b = reg->CreateFeature();
    EXPECT_NE(a, b);
    delete a;
    delete b;
    release(other);
}

}  // namespace
