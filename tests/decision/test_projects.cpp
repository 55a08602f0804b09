// Several project decisions in one process: the creators entered at load, a registration that
// runs out of memory and is made again, the builders a second construction leaves, two projects
// constructed one after the other; and the turbo-bokeh switch on the host's support entry.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <new>

#include "AllocFault.h"
#include "DIZHostUtils.h"
#include "DIZJsonParser.h"
#include "DIZMemTrace.h"
#include "DizCapDecisionMode.h"
#include "DizFeatureFactory.h"
#include "DizStageGroups.h"
#include "ProjectRows.h"
#include "dizandroid/PropertyTable.h"

DizCaptureDecision* objectCreator51425();
DizCaptureDecision* objectCreator51609();

// The host's JSON lookup, with a null value of a non-zero count under one key when asked for.
namespace {
bool gNullSupport = false;
}  // namespace

int DIZJsonParser::getJsonMetadata(const char* key, const void** value, size_t* count, const char* sensorName) {
    using Lookup = int (*)(const char*, const void**, size_t*, const char*);
    static const auto real = reinterpret_cast<Lookup>(dlsym(RTLD_NEXT, "_ZN13DIZJsonParser15getJsonMetadataEPKcPPKvPmS1_"));
    if (gNullSupport && key != nullptr && std::strcmp(key, "com.tavro.diz.turbvarido.support") == 0) {
        *value = nullptr;
        *count = 2;
        return 0;
    }
    return real(key, value, count, sensorName);
}

using namespace dectest;

namespace {

void release(DizCaptureDecision* d) { delete d; }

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
    // Neither an empty code nor a missing creator is entered.
    EXPECT_FALSE(DizCaptureDecisionFactory::registerProject("", creator));
    EXPECT_FALSE(DizCaptureDecisionFactory::registerProject("99999", nullptr));
    EXPECT_EQ(map.count(""), 0u);
    EXPECT_EQ(map.count("99999"), 0u);
}

// One test: the registrations are the process's, so the steps depend on each other.
TEST(ProjectDecisions, RegistrationsOfTwoProjects) {
    LogsOn logsOn;
    release(DizCaptureDecisionFactory::createClient());  // no project: the generic builders only
    const auto generic = registrations();
    EXPECT_EQ(generic.count(13), 0u);

    // 51425's last registration (mode 13, a new entry of the map) runs out of memory: the
    // decision is not made, the registrations before stay, the failed one is made next time.
    const auto tracked = DIZMemTrace::outstanding(DIZMemTrace::Kind::Object);
    const size_t errors = DIZMemTrace::errorCount();
    allocfault::failNth(3);  // the decision and its memory-trace entry are the first two allocations
    DizCaptureDecision* failed = objectCreator51425();
    allocfault::failNth(0);
    EXPECT_EQ(failed, nullptr);
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, tracked.count);  // the half-made one left too
    EXPECT_EQ(DIZMemTrace::errorCount(), errors);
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
    EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Object).count, tracked.count);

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

namespace {

// The turbo-bokeh switch: one or two support values (the second for raw scenes 2 and 3), any other
// entry none, a null value of any count none; the property, when read, can switch it off.
TEST(TurboBokehSwitch, SupportValuesAndProperty) {
    constexpr const char* kKey = "com.tavro.diz.turbvarido.support";
    struct Case {
        std::vector<int32_t> values;  // empty: absent
        bool nullValue;
        int rawScene;
        int property;  // -1 not read, -2 read but unset
        bool allowed;
    } cases[] = {
        {{1}, false, 0, -1, true},      {{1}, false, 4, -1, true},       {{1}, false, 2, -1, false},
        {{0, 1}, false, 3, -1, true},   {{0, 1}, false, 1, -1, false},   {{1, 0}, false, 2, -1, false},
        {{1, 1, 1}, false, 0, -1, false}, {{}, false, 0, -1, false},     {{1, 1}, true, 0, -1, false},
        {{1}, false, 0, 0, false},      {{1}, false, 0, -2, true},       {{1}, false, 0, 7, true},
    };
    for (size_t n = 0; n < sizeof(cases) / sizeof(cases[0]); ++n) {
        const Case& c = cases[n];
        DIZJsonParser::removeJsonValue(kKey);
        if (!c.values.empty()) DIZJsonParser::setJsonInts(kKey, c.values);
        gNullSupport = c.nullValue;
        g_PropEnableFlag = c.property != -1;
        dizandroid::clearProperties();
        dizandroid::setProperty("persist.vendor.tavro.turbvarido.enable", "0");  // read only with the flag
        if (c.property == -2) dizandroid::clearProperties();
        if (c.property >= 0) dizandroid::setProperty("persist.vendor.tavro.turbvarido.enable", std::to_string(c.property));
        auto req = request({}, 2);
        setParam(*req, "turbo_raw_sence", std::to_string(c.rawScene));
        EXPECT_EQ(dizstage::turboBokehAllowed(req.get()), c.allowed) << n;
    }
    gNullSupport = false;
    g_PropEnableFlag = false;
    dizandroid::clearProperties();
    DIZJsonParser::removeJsonValue(kKey);
}

}  // namespace
