// The third and sixth super night generations' test fixture: a private device root with the
// super night RAW stand-in answering in the generation's call form, the sensor's tuning, the
// host callback it counts, and the balance of buffers and engine blocks after every test.
#pragma once

#include <dlfcn.h>

#include <dirent.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>
#include <vector>

#include "DIZDump.h"
#include "DIZFileSystem.h"
#include "DIZHostUtils.h"
#include "DIZMemTrace.h"
#include "DIZMetadata.h"
#include "LlhdrTestUtil.h"
#include "SnTestUtil.h"
#include "dizandroid/PropertyTable.h"
#include "standin_root.h"
#include "supernight/v3/VimoSuperNightV3.h"
#include "supernight/v6/VimoSuperNightV6.h"
#include "supernightse/VimoSuperNightSE.h"

namespace sntest {

using namespace android;

inline int gRawCallbacks = 0;
inline int gRawLastCode = -1;
inline void rawHostCallback(int code, std::vector<callback_data_t>& data, void*, std::vector<params_key_value_t>&) {
    ++gRawCallbacks;
    gRawLastCode = code;
    EXPECT_EQ(data.size(), 1u);
}

struct Generation {
    int number;
    int (*registerFn)(AlgoProcessData*);
    int (*unregisterFn)(AlgoProcessData*);
    int (*processFn)(AlgoProcessData*);
    int (*getInfoFn)(AlgoInfoData*);
    snraw::State& (*state)();
    const char* memScope;  // the host memory scope register runs in
    const char* lib = kSnLib;  // the stand-in answering the generation
};
inline const Generation kV3{3, superNightRegisterV3, superNightUnregisterV3, superNightProcessV3, superNightGetInfoV3,
                            snv3::state, "superNightV3"};
inline const Generation kV6{6, superNightRegisterV6, superNightUnregisterV6, superNightProcessV6, superNightGetInfoV6,
                            snv6::state, "superNightV6"};
// The SE engine's stand-in answers in the sixth generation's call form (its run in slices).
inline const Generation kSE{6, SNSERegister, SNSEUnregister, SNSEProcess, SNSEGetInfo, snse::state, "superNightSe",
                            "libarcsoft_super_night_se_raw"};

class SnRawTest : public ::testing::Test {
protected:
    explicit SnRawTest(const Generation& g) : gen(g) {}
    void SetUp() override {
        dizfs::setDeviceRoot(root.root());
        standin_rt_reset(root.root().c_str());
        DIZJsonParser::clearJsonValues();
        DIZJsonParser::loadJsonString(R"({"sensors": {"IMX_NIGHT": {"NIGHT_SCENE_SENSOR_BAYER_PATTERN": 0,
            "NIGHT_SCENE_CAMERA_MODE": 4, "SENSOR_BLACK_LEVEL_ISDYNAMIC": 0}}})");
        staticMeta();
        control("{}");
        hardwareBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count;
        nativeBefore = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
        gRawCallbacks = 0;
    }
    void TearDown() override {
        gen.unregisterFn(nullptr);
        DIZJsonParser::clearJsonValues();
        dizandroid::clearProperties();
        DIZDump::mDumpEnable = false;
        g_PropEnableFlag = false;
        root.removeControl(gen.lib);
        DIZMemTrace::clearFaults();
        snraw::State& s = gen.state();
        s.processTimeout = s.generation == snraw::kSeGeneration ? 8000 : 15000;
        s.lastCameraState = 2;
        EXPECT_EQ(s.hHandle, nullptr);
        EXPECT_EQ(s.faceInfo.pFaceRects, nullptr);
        EXPECT_EQ(standin_counter_get("libmpbase", "live_blocks"), 0);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::HardwareBuff).count, hardwareBefore);
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, nativeBefore);
    }
    // The stand-in's control file with the generation's call form added.
    void control(const std::string& body) const {
        std::string text = body;
        const std::string key = "\"generation\": " + std::to_string(gen.number);
        text.insert(1, text.size() > 2 ? key + ", " : key);
        root.writeControl(gen.lib, text);
    }
    // Register, process (journal cleared first), unregister.
    int run(Burst& b) {
        EXPECT_EQ(gen.registerFn(&b.pd()), 0);
        standin_journal_clear(gen.lib);
        const int status = gen.processFn(&b.pd());
        EXPECT_EQ(gen.unregisterFn(&b.pd()), 0);
        return status;
    }
    // Register on a device root of its own, with the stand-in's variant (nullptr: no library file),
    // fails with line and the load-failure line, and keeps no binding.
    void expectRegisterFails(const char* variant, const char* file, const char* line, const char* loadFail) const {
        SCOPED_TRACE(line);
        StandinRoot own;
        dizfs::setDeviceRoot(own.root());
        if (variant != nullptr) {
            own.useVariant(variant, file);
        } else {
            ::remove(own.lib64(file).c_str());
        }
        llhdrtest::Logged log;
        EXPECT_EQ(gen.registerFn(nullptr), -1);
        EXPECT_TRUE(log.has(line));
        EXPECT_TRUE(log.has(loadFail));
        EXPECT_EQ(gen.state().lib, nullptr);
        // A failed binding closes the engine library again.
        void* still = dlopen(own.lib64(file).c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr);
        if (still != nullptr) dlclose(still);
    }
    // Register runs in the host memory scope of the generation's name; unregister closes the engine library.
    void expectRegisterMemScope() const {
        llhdrtest::Logged log;
        ASSERT_EQ(gen.registerFn(nullptr), 0);
        EXPECT_TRUE(log.has(std::string("mem: ") + gen.memScope + " ")) << gen.memScope;
        gen.unregisterFn(nullptr);
        void* still = dlopen(root.lib64(std::string(gen.lib) + ".so").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        EXPECT_EQ(still, nullptr) << "unregister leaves the engine library open";
        if (still != nullptr) dlclose(still);
    }
    // A failed fusion without a base copy moves the frame chosen by the EV list into slot 0.
    void expectFallbackFrame(const char* evs, int chosen, const char* processSymbol) {
        SCOPED_TRACE(evs);
        BurstSpec spec;
        spec.frames.resize(4);
        spec.evList = evs;
        Burst b(spec);
        std::vector<void*> before;
        for (int i = 0; i < 4; ++i) before.push_back(b.pd().dizInputBuff[i].imageBuffer);
        control(std::string(R"({"status": {")") + processSymbol + R"(": -5}})");
        ASSERT_EQ(gen.registerFn(nullptr), 0);
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::HardwareBuff);  // the copy
        EXPECT_EQ(gen.processFn(&b.pd()), 0);
        EXPECT_EQ(b.pd().dizInputBuff[0].imageBuffer, before[static_cast<size_t>(chosen)]);
        EXPECT_EQ(b.pd().dizInputBuff[chosen].imageBuffer, before[0]);
        EXPECT_FALSE(journalHas("correct factor", gen.lib));
        expectUnlocked(b);
        gen.unregisterFn(nullptr);
    }
    // The text dumps and the number of raw dumps of a run, the folder removed after.
    struct Dumps {
        std::string text;                // every text file, one after the other
        std::vector<std::string> files;  // each text file's own text
        size_t raws = 0;
        size_t count(const std::string& needle) const {
            size_t n = 0;
            for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
            return n;
        }
    };
    Dumps takeDumps() const {
        Dumps out;
        const std::string folder = root.root() + "/data/vendor/camera_dump/rawhdr/";
        if (DIR* d = opendir(folder.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n.size() > 7 && n.substr(n.size() - 7) == "_SN.txt") {
                    out.files.push_back(readFile(folder + n));
                    out.text += out.files.back();
                }
                if (n.find("_rawhdrdump_64x48_") != std::string::npos) ++out.raws;
            }
            closedir(d);
        }
        EXPECT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
        return out;
    }
    static void expectUnlocked(Burst& b) {
        for (int i = 0; i < b.pd().frameNum && i < 24; ++i)
            EXPECT_EQ(DizHostBuffers::lockCount(b.pd().dizInputBuff[i].imageBuffer), 0) << i;
    }
    static int32_t boostOf(Burst& b, int frame) {
        void* p = nullptr;
        if (DIZMetadata::getMetadata(b.pd().logicMeta[frame], ANDROID_CONTROL_POST_RAW_SENSITIVITY_BOOST, &p) != 0 || p == nullptr)
            return -1;
        int32_t v;
        std::memcpy(&v, p, sizeof(v));
        return v;
    }
    const Generation& gen;
    const StandinRoot& root = hdrtest::hdrRoot();
    size_t hardwareBefore = 0, nativeBefore = 0;
};

}  // namespace sntest
