// 3D photo: the mesh copy under "photo_3d_mesh_ptr" against the stand-in's grid, the create
// parameters, the segmentation's faces and version triple, refusals and library failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "DIZMemTrace.h"
#include "PersonFrameFixture.h"
#include "photo3d/ThreeDPhoto.h"
#include "standin_photo3d.h"

namespace {

using persontest::kH;
using persontest::kStride;

constexpr const char* kPhotoLib = "lib3d_photo";
constexpr const char* kSegLib = "libIxoSegBaseSdk";
constexpr const char* kVersionKey = "com.tavro.diz.params.ixo.version";

class Photo3dTest : public persontest::PersonFrameTest {
protected:
    void SetUp() override { start(diztag::ALGO_3D_PHOTO, 1); }
    void TearDown() override {
        android::threeDPhotoUnregister(nullptr);
        EXPECT_EQ(android::g3dPhotoLib, nullptr);
        EXPECT_EQ(android::gIxoLib, nullptr);
        EXPECT_EQ(standin_handle_count(kSegLib), 0);
        EXPECT_EQ(standin_counter_get(kPhotoLib, "live_models"), 0);
        finish();
    }
    // The mesh the stand-in must build from the frame as it is now.
    standin_photo3d::Mesh expectedMesh() {
        const persontest::Luma l = frame();
        const std::vector<uint8_t> mask = personMask(l, standin_photo3d::kPersonLuma);
        standin_photo3d::Mesh m;
        standin_photo3d::build(l.bytes.data(), mask.data(), int(l.stride), int(l.rows), &m);
        return m;
    }
    std::string meshKey() const { return request->pParamsHolder->getValue("photo_3d_mesh_ptr"); }
    // The mesh named by the key, taken over as its reader does.
    android::V3DPHOTO_MODEL* takeMesh() {
        const std::string text = meshKey();
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        EXPECT_TRUE(!text.empty() && errno == 0 && *end == '\0') << text;
        return reinterpret_cast<android::V3DPHOTO_MODEL*>(static_cast<intptr_t>(v));
    }
};

template <typename T>
std::vector<T> arrayOf(const void* p, size_t n) {
    const T* t = static_cast<const T*>(p);
    return std::vector<T>(t, t + n);
}

TEST_F(Photo3dTest, MeshCopyOutlivesTheModelAndMatchesTheGrid) {
    faces(2);
    orientation(90);
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    const standin_photo3d::Mesh want = expectedMesh();
    ASSERT_EQ(android::threeDPhotoProcess(request.get()), 0);
    EXPECT_EQ(standin_counter_get(kPhotoLib, "live_models"), 0);  // destroyed in the call
    EXPECT_EQ(android::g3dPhotoModel, nullptr);
    android::V3DPHOTO_MODEL* mesh = takeMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(DIZMemTrace::isAllocated(mesh, DIZMemTrace::Kind::Native));
    EXPECT_EQ(std::memcmp(mesh, &want.header, 4), 0);
    EXPECT_EQ(mesh->vertexCount, uint32_t(standin_photo3d::gridCols(kStride) * standin_photo3d::gridRows(kH)));
    EXPECT_EQ(mesh->faceCount, want.header.faceCount);
    EXPECT_EQ(mesh->header12, want.header.header12);
    EXPECT_EQ(mesh->header52, want.header.header52);
    EXPECT_EQ(mesh->header64, want.header.header64);
    EXPECT_EQ(arrayOf<float>(mesh->vertices, want.vertices.size()), want.vertices);
    EXPECT_EQ(arrayOf<uint32_t>(mesh->colours, want.colours.size()), want.colours);
    EXPECT_EQ(arrayOf<uint32_t>(mesh->faces, want.faces.size()), want.faces);
    EXPECT_EQ(arrayOf<uint8_t>(mesh->flags, want.flags.size()), want.flags);
    EXPECT_EQ(std::string(static_cast<const char*>(mesh->extra), mesh->extraLength), "grid 12x8");
    EXPECT_NE(mesh->vertices, want.header.vertices);
    // The person lies in the mask: some vertices have depth 1.
    EXPECT_NE(std::find(want.flags.begin(), want.flags.end(), 255), want.flags.end());
    android::photo3d::freeMesh(mesh);

    const std::string create = "create kind 2, 48 x 30, size " + std::to_string(kStride * kH * 3 / 2);
    EXPECT_TRUE(standintest::journalHas(kPhotoLib, create)) << create;
    EXPECT_TRUE(standintest::journalHas(kPhotoLib,
                                        "depth /odm/etc/camera/3dphoto/midas_small_ver9_fp16_gpu.dlc, inpaint "
                                        "/odm/etc/camera/3dphoto/color_depth_inpaint.dlc, direction 0"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "segment 48 x 30"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "faces 2, mode 1"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "face 1: 1 2 4 5"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "config model /odm/etc/camera/ixosegbase/model.data, cache "
                                                 "/odm/etc/camera/ixosegbase/, libs /odm/lib64/"));
    EXPECT_TRUE(standintest::journalHas(kSegLib, "40, 1, 0, 104)"));
}

TEST_F(Photo3dTest, DirectionFacesAndVersionTriplePerRequest) {
    struct Case {
        int32_t orientation;  // -1: no tag
        int direction;
        int roiCount;  // -1: no face record
        const char* segment;
        size_t bytes = android::captureface::kFaceRecordBytes;  // of the entry; a longer one gives its first 12072
    };
    const Case cases[] = {
        {90, 0, -1, "faces 0 (none), mode 1"}, {270, 1, 0, "faces 0 (none), mode 1"},
        {180, 3, 1, "faces 1, mode 1"},        {0, 2, 11, "faces 11, mode 1"},
        {45, 2, 12, "faces 11, mode 1"},       {-1, 2, 200, "faces 11, mode 1"},
        {90, 0, 2, "faces 2, mode 1", 12080},
    };
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + " / " + std::to_string(c.roiCount));
        fresh(DIZ_FMT_NV21);
        if (c.orientation >= 0) orientation(c.orientation);
        if (c.roiCount >= 0) faces(uint32_t(c.roiCount), c.bytes);
        standin_journal_clear(kPhotoLib);
        standin_journal_clear(kSegLib);
        standintest::KeptLog log;
        ASSERT_EQ(android::threeDPhotoProcess(request.get()), 0);
        EXPECT_TRUE(standintest::journalHas(kPhotoLib, "direction " + std::to_string(c.direction)));
        EXPECT_TRUE(standintest::journalHas(kSegLib, c.segment));
        EXPECT_FALSE(standintest::journalHas(kSegLib, "face 11:"));  // never fdDimensionW
        EXPECT_EQ(log.has("get meta data ANDROID_JPEG_ORIENTATION fail"), c.orientation < 0);
        EXPECT_EQ(log.has("get meta data com.tavro.PlatformFaceROIInfoDIZ fail"), c.roiCount < 0);
        if (c.roiCount >= 0) EXPECT_TRUE(log.has("faceNum: " + std::to_string(c.roiCount)));
        android::photo3d::freeMesh(takeMesh());
    }
    android::threeDPhotoUnregister(nullptr);

    // A three-integer value replaces the triple for the process; other lengths keep the last one.
    struct Version {
        const char* json;  // null: absent
        const char* getter;
    };
    const Version versions[] = {
        {"[2, 1, 7]", "40, 2, 1, 7)"}, {"[3, 3]", "40, 2, 1, 7)"}, {"[4, 4, 4, 4]", "40, 2, 1, 7)"},
        {nullptr, "40, 2, 1, 7)"},     {"[1, 0, 104]", "40, 1, 0, 104)"},
    };
    for (const Version& v : versions) {
        SCOPED_TRACE(v.json != nullptr ? v.json : "absent");
        if (v.json != nullptr)
            ASSERT_EQ(DIZJsonParser::setJsonValue(kVersionKey, v.json), 0);
        else
            DIZJsonParser::removeJsonValue(kVersionKey);
        standin_journal_clear(kSegLib);
        standintest::KeptLog log;
        ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
        EXPECT_TRUE(standintest::journalHas(kSegLib, v.getter));
        const bool replaced = v.json != nullptr && (std::string(v.json) == "[2, 1, 7]" || std::string(v.json) == "[1, 0, 104]");
        EXPECT_EQ(log.has("tag: com.tavro.diz.params.ixo.version not config, use default"), !replaced);
        android::threeDPhotoUnregister(nullptr);
    }
    DIZJsonParser::removeJsonValue(kVersionKey);
}

// A copy that cannot be completed (an array missing from the model, or an allocation refused)
// gives no mesh and holds nothing; a complete one holds its own arrays.
// Both 4:2:0 formats are taken: a flexible YUV frame gives its mesh too.
TEST_F(Photo3dTest, FlexibleYuvFrameGivesItsMesh) {
    fresh(DIZ_FMT_YCBCR_420_888);
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    EXPECT_EQ(android::threeDPhotoProcess(request.get()), 0);
    android::V3DPHOTO_MODEL* mesh = takeMesh();
    ASSERT_NE(mesh, nullptr);
    android::photo3d::freeMesh(mesh);
}

TEST_F(Photo3dTest, AnIncompleteMeshCopyGivesNoneAndHoldsNothing) {
    std::vector<float> vertices(6, 1.5f);   // 2 x 12 bytes
    std::vector<uint32_t> colours(2, 7);    // 2 x 4 bytes
    std::vector<uint32_t> faceWords(3, 1);  // 1 x 12 bytes
    std::vector<uint8_t> flags(2, 255);     // 2 bytes
    android::V3DPHOTO_MODEL model{};
    model.elementWidth = 12;
    model.vertexCount = 2;
    model.faceCount = 1;
    model.vertices = vertices.data();
    model.colours = colours.data();
    model.faces = faceWords.data();
    model.flags = flags.data();
    struct Case {
        const char* name;
        bool coloursMissing;
        int refused;  // the n-th tracked allocation refused (1: the header), 0: none
    } cases[] = {
        {"colours missing", true, 0},
        {"faces array refused", false, 4},
        {"header refused", false, 1},
        {"complete", false, 0},
    };
    const size_t before = DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        android::V3DPHOTO_MODEL from = model;
        if (c.coloursMissing) from.colours = nullptr;
        if (c.refused > 0) DIZMemTrace::failNthAllocation(c.refused, DIZMemTrace::Kind::Native);
        android::V3DPHOTO_MODEL* mesh = android::photo3d::getMeshPtr(&from);
        DIZMemTrace::clearFaults();
        if (c.coloursMissing || c.refused > 0) {
            EXPECT_EQ(mesh, nullptr);
        } else {
            ASSERT_NE(mesh, nullptr);
            EXPECT_NE(mesh->colours, model.colours);
            EXPECT_EQ(std::vector<uint32_t>(static_cast<uint32_t*>(mesh->colours), static_cast<uint32_t*>(mesh->colours) + 2),
                      colours);
            EXPECT_EQ(mesh->extra, nullptr);
            android::photo3d::freeMesh(mesh);
        }
        EXPECT_EQ(DIZMemTrace::outstanding(DIZMemTrace::Kind::Native).count, before);
    }
}

TEST_F(Photo3dTest, RefusedRequestsLeaveNoKey) {
    struct Case {
        const char* name;
        uint32_t format;
        bool registered;
        const char* control;  // for the 3D photo library
        const char* segFile;  // the segmentation library removed (null: kept)
        const char* line;
        bool noMask = false;  // the mask buffer cannot be had
    };
    const Case cases[] = {
        {"raw16", DIZ_FMT_RAW16, true, nullptr, nullptr, "format:32 not support"},
        {"unregistered", DIZ_FMT_NV21, false, nullptr, nullptr, "3d photo lib not loaded"},
        {"create error", DIZ_FMT_NV21, true, R"({"create_error": 5})", nullptr, "threeDPhotoProcess X for error: 5"},
        {"no segmentation", DIZ_FMT_NV21, true, nullptr, "libIxoSegBaseSdk.so", "ixo seg lib not bound"},
        {"no mask memory", DIZ_FMT_NV21, true, nullptr, nullptr, "maskBuffer is NULL!", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reroot(c.segFile != nullptr ? c.segFile : "", c.segFile != nullptr ? nullptr : "");
        if (c.control != nullptr) root->writeControl(kPhotoLib, c.control);
        fresh(c.format, persontest::kW, kH, c.format == DIZ_FMT_RAW16 ? 0 : kStride);
        if (c.registered) ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
        standintest::KeptLog log;
        if (c.noMask) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
        EXPECT_EQ(android::threeDPhotoProcess(request.get()), -1);
        DIZMemTrace::clearFaults();
        EXPECT_TRUE(log.has(c.line));
        if (c.noMask) EXPECT_EQ(log.at("ERROR", c.line), 1u);
        EXPECT_EQ(meshKey(), "");
        // The frame is unlocked again.
        DizBufferPlanes v;
        EXPECT_EQ(camDizBufferLockPlanes(request->dizInputBuff[0].imageBuffer, v, 51, -1), 0);
        camDizBufferUnlock(request->dizInputBuff[0].imageBuffer, 0);
        android::threeDPhotoUnregister(nullptr);
    }
    EXPECT_EQ(android::threeDPhotoProcess(nullptr), -1);
    android::AlgoInfoData info;
    info.processTimeEstimate = 3;
    info.width = 9;
    EXPECT_EQ(android::threeDPhotoGetInfo(&info), 0);
    EXPECT_EQ(info.processTimeEstimate, 10000);
    EXPECT_EQ(info.runTimeMemSize, 1536);
    EXPECT_EQ(info.width, 9);
    EXPECT_EQ(android::threeDPhotoGetInfo(nullptr), 0);
}

TEST_F(Photo3dTest, RegisterFailuresAndRepeats) {
    struct Case {
        const char* file;
        const char* variant;  // null: file removed
        const char* control;  // segmentation library control
        int status;
        const char* line;
    };
    const Case cases[] = {
        {"lib3d_photo.so", nullptr, nullptr, -1, "dlopen failed, "},
        {"lib3d_photo.so", "photo3d-noversion", nullptr, -1, "load v3dphoto_get_version failed, "},
        {"lib3d_photo.so", "photo3d-nocreate", nullptr, -1, "load v3dphoto_create failed, "},
        {"lib3d_photo.so", "photo3d-nodestroy", nullptr, -1, "load v3dphoto_destroy failed, "},
        {"libIxoSegBaseSdk.so", nullptr, nullptr, 0, "dlopen ixo lib failed, "},
        {"libIxoSegBaseSdk.so", "segbase-nogetter", nullptr, 0, "load _ixo_segbase_sdk_get_funcstions failed, "},
        {"libIxoSegBaseSdk.so", "", R"({"status": {"_ixo_segbase_sdk_get_funcstions": 3}})", 0,
         "load _ixo_segbase_sdk_get_funcstions failed, "},
        {"libIxoSegBaseSdk.so", "", R"({"fail_init": -3})", 0, "ixoGetFunctions failed! rc: -3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.variant != nullptr ? c.variant : "missing"));
        reroot(c.file, c.variant);
        if (c.control != nullptr) root->writeControl(kSegLib, c.control);
        standintest::KeptLog log;
        standin_journal_clear(kPhotoLib);
        standin_journal_clear(kSegLib);
        EXPECT_EQ(android::threeDPhotoRegister(nullptr), c.status);
        EXPECT_TRUE(log.has(c.line));
        // A library that opened and then failed is closed again.
        const bool opened = c.variant != nullptr;
        EXPECT_EQ(standintest::journalCount(kPhotoLib, "dlclose"), opened && c.status != 0 ? 1u : 0u);
        EXPECT_EQ(standintest::journalCount(kSegLib, "dlclose"), opened && c.status == 0 ? 1u : 0u);
        // The loader's own text follows: the missing file's name, or nothing when it has none.
        if (c.variant == nullptr) EXPECT_TRUE(log.has(c.line, c.file));
        if (c.control != nullptr && std::string(c.line).rfind("load ", 0) == 0) EXPECT_EQ(log.at("ERROR", c.line), 1u);
        if (c.status != 0) {
            EXPECT_TRUE(log.has("threeDPhotoLoadLib fail!"));
            EXPECT_EQ(android::g3dPhotoLib, nullptr);
        } else {
            // The record stays, without a library: no second try until unregister.
            ASSERT_NE(android::gIxoLib, nullptr);
            EXPECT_EQ(android::gIxoLib->library, nullptr);
            EXPECT_EQ(standin_handle_count(kSegLib), 0);
        }
        android::threeDPhotoUnregister(nullptr);
    }

    reroot("", "");
    standintest::KeptLog log;
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    EXPECT_TRUE(log.has("3d photo Version=Standin3dPhoto 1.0.0"));
    EXPECT_TRUE(log.has("ixo seg base version: IxoSegBase stand-in 1.0.104"));
    android::ThreeDPhotoLib* first = android::g3dPhotoLib;
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    EXPECT_EQ(android::g3dPhotoLib, first);
    size_t calls = 0;  // the library's own calls, the loader's lines aside
    for (const std::string& l : standintest::journal(kPhotoLib)) calls += l.rfind("dl", 0) != 0;
    EXPECT_EQ(calls, 2u);  // one init, one version
    EXPECT_EQ(standin_handle_count(kSegLib), 1);
    standin_journal_clear(kPhotoLib);
    standin_journal_clear(kSegLib);
    EXPECT_EQ(android::threeDPhotoUnregister(nullptr), 0);
    EXPECT_EQ(standin_handle_count(kSegLib), 0);
    EXPECT_EQ(standintest::journalCount(kPhotoLib, "dlclose"), 1u);
    EXPECT_EQ(standintest::journalCount(kSegLib, "dlclose"), 1u);

    // Records that cannot be had: the 3D photo one fails the register, the segmentation one (the
    // second) only leaves the segmentation unbound.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::threeDPhotoRegister(nullptr), -1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "g3dPhotoLib malloc fail!"), 1u);
    EXPECT_EQ(android::g3dPhotoLib, nullptr);
    DIZMemTrace::failNthAllocation(2, DIZMemTrace::Kind::Native);
    EXPECT_EQ(android::threeDPhotoRegister(nullptr), 0);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(log.at("ERROR", "gIxoLib DIZ_MEM_MALLOC fail!"), 1u);
    EXPECT_EQ(android::gIxoLib, nullptr);
    EXPECT_EQ(android::threeDPhotoUnregister(nullptr), 0);
}

TEST_F(Photo3dTest, MaskDumpOnlyWithBothSwitches) {
    const std::string folder = root->root() + "/sdcard/Android/data/com.tavro.camera/files/spdebug/3dphoto";
    ASSERT_EQ(std::system(("mkdir -p " + folder).c_str()), 0);
    ASSERT_EQ(android::threeDPhotoRegister(nullptr), 0);
    struct Case {
        bool enable;
        const char* prop;
        bool written;
    };
    const Case cases[] = {{false, "1", false}, {true, "0", false}, {true, "1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.enable) + c.prop);
        fresh(DIZ_FMT_NV21);
        g_PropEnableFlag = c.enable;
        property_set("cam.diz.3dphoto.mask.dump", c.prop);
        standintest::KeptLog log;
        ASSERT_EQ(android::threeDPhotoProcess(request.get()), 0);
        android::photo3d::freeMesh(takeMesh());
        const std::string size = std::to_string(kStride * kH * 3 / 2);
        EXPECT_EQ(log.has("_mask_48x30_77.yuv,length:" + size + " "), c.written);
    }
    property_set("cam.diz.3dphoto.mask.dump", "");
}

}  // namespace
