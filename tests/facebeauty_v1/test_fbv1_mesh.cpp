// The face mesh and fusion buffers of a portrait capture: their sizes in the request's records,
// the mesh handed to the library, the copy into the output record, an all-zero mesh dropped, and
// the request releasing what it was given.
#include <cstring>

#include "fbv1_fixture.h"
#include "facebeauty/v1/FbMeshV1.h"

namespace {

using fbv1test::paramFile;
using fbv1test::twoFaces;

// "fb_default" with the morph type on every node.
std::string withMorphType(std::string text, int morph) {
    const std::string at = "\"softenType_flag\": {";
    const std::string flag = "\"morphType_flag\": {\"enable\": 1, \"value\": " + std::to_string(morph) + "},\n   ";
    for (size_t i = text.find(at); i != std::string::npos; i = text.find(at, i + flag.size() + at.size()))
        text.insert(i, flag);
    return text;
}

float firstFloat(const void* buffer) {
    float v = 0.0f;
    std::memcpy(&v, buffer, sizeof(v));
    return v;
}

bool allZero(const void* buffer, int32_t size) {
    const uint8_t* b = static_cast<const uint8_t*>(buffer);
    for (int32_t i = 0; i < size; ++i)
        if (b[i] != 0) return false;
    return true;
}

class V1Mesh : public fbv1test::V1Bench {};

TEST_F(V1Mesh, MeshAndFusionSizes) {
    const struct Row {
        const char* name;
        int stage, morph;
        bool fusion, meshEnable, meshFill;
        int32_t meshSize, triangleCount;  // meshSize 0: no mesh
        int32_t outSize, header;          // outSize 0: no output buffer
        bool libraryMesh;                 // the library was handed a mesh (and marks it)
    } rows[] = {
        {"whole run, mesh wanted", 0, 0, false, true, true, 94080, 488, 0, 0, true},
        {"morph type 2", 0, 2, false, true, true, 114048, 592, 0, 0, true},
        {"mesh not wanted", 0, 0, false, false, true, 0, 0, 0, 0, false},
        {"left all zero by the library", 0, 0, false, true, false, 0, 488, 0, 0, true},
        {"face morphing only", 5, 0, false, true, true, 94080, 488, 2 * 23520, 488, true},
        {"face morphing only, morph type 2", 5, 2, false, false, true, 0, 0, 2 * 28512, 592, true},
        {"fusion", 0, 0, true, true, true, 0, 0, 778752, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fbv1::resetEntryState();
        writeParams(withMorphType(paramFile(12), row.morph));
        if (!row.meshFill) root_.writeControl(fbv1test::kLib, "{\"mesh\": 0}");
        FbMeshRecord mesh;
        mesh.enable = row.meshEnable ? 1 : 0;
        {
            fbtest::DriverRequest req(true, 0);
            twoFaces(req);
            if (row.fusion) req.set("fb_fdc_fusion_process", "true");
            android::AlgoProcessData* r = req.get();
            r->pFbMesh = &mesh;
            r->fbStageMode = row.stage;
            mark();
            log_.take();
            ASSERT_EQ(android::faceBeautyRegisterV1(r), 0);
            EXPECT_EQ(android::faceBeautyProcessV1(r), 0);
            EXPECT_EQ(journalCount("triangles=ptr"), row.libraryMesh ? 1 : 0);
            lines_ = log_.take();
            EXPECT_EQ(mesh.buffer != nullptr, row.meshSize > 0);
            if (row.meshSize > 0) {
                EXPECT_EQ(mesh.size, row.meshSize);
                EXPECT_EQ(mesh.faceCount, 2);
                EXPECT_EQ(firstFloat(mesh.buffer), 2.0f);  // the library's mark
            }
            EXPECT_EQ(mesh.triangleCount, row.triangleCount);
            // A mesh that was made and left empty is dropped and logged.
            EXPECT_EQ(fbtest::countLogged(lines_, "face beauty mesh is not valid!"), row.meshEnable && row.meshSize == 0 && !row.fusion ? 1 : 0);
            const FbBeautyOutput& out = r->fbBeautyOutput;
            EXPECT_EQ(out.buffer != nullptr, row.outSize > 0);
            if (row.outSize > 0) {
                EXPECT_EQ(out.size, row.outSize);
                EXPECT_EQ(out.scale, 2.0f);
                EXPECT_EQ(out.faceCount, 2);
                EXPECT_EQ(out.meshHeader[0], 0);
                EXPECT_EQ(out.meshHeader[1], row.header);
                // The library's mesh reaches the output (copied from the mesh record, or written there).
                if (row.libraryMesh)
                    EXPECT_EQ(firstFloat(out.buffer), 2.0f);
                else
                    EXPECT_TRUE(allZero(out.buffer, out.size));
            }
            EXPECT_EQ(fbtest::countLogged(lines_, "fdcNeedFbDiff: 1, fbDiffBuf: 0x"), row.fusion ? 1 : 0);
            // The mesh record is sized whenever it is wanted and no fusion runs.
            EXPECT_EQ(fbv1test::exactLines(lines_, "faceBeautyMesh mashTrangleNum:" + std::to_string(row.morph == 2 ? 592 : 488) +
                                                       " faceBeautyParam_init.snapshot_init_param.morphTypeFlag.value:" +
                                                       std::to_string(row.morph) + "!"),
                      row.meshEnable && !row.fusion ? 1u : 0u);
            android::faceBeautyUnregisterV1(r);
        }
        // The request released the buffers with itself (the fixture counts what is left).
        EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
        root_.removeControl(fbv1test::kLib);
    }
}

TEST_F(V1Mesh, GroupPhotoMeshHoldsThirtyFaces) {
    writeParams(paramFile(12));
    FbMeshRecord mesh;
    mesh.enable = 1;
    fbtest::DriverRequest req(true, 0);
    req.capture(50, "imx", -1);
    fbv1test::GroupFaces group(req, 6, 8);
    req.get()->pFbMesh = &mesh;
    ASSERT_EQ(android::faceBeautyRegisterV1(req.get()), 0);
    EXPECT_EQ(android::faceBeautyProcessV1(req.get()), 0);
    EXPECT_EQ(mesh.size, 705600);
    EXPECT_EQ(mesh.faceCount, 6);
    android::faceBeautyUnregisterV1(req.get());
}

// A request that runs again with a larger buffer asked for (face morphing only, then the fusion)
// gets it made anew instead of zeroing past the one it holds; a smaller one reuses it.
TEST_F(V1Mesh, AHeldOutputBufferTooSmallIsMadeAnew) {
    {
        android::AlgoProcessData r;
        fbv1::snapshotProcessParam_t sp{};
        fbv1::prepareMeshBuffers(&r, fbv1::MeshRequest{1, 5, false, 0, false}, &sp);
        EXPECT_EQ(r.fbBeautyOutput.size, 23520);
        EXPECT_EQ(sp.triangles, r.fbBeautyOutput.buffer);
        sp = fbv1::snapshotProcessParam_t{};
        fbv1::prepareMeshBuffers(&r, fbv1::MeshRequest{1, 0, true, 0, false}, &sp);
        EXPECT_EQ(r.fbBeautyOutput.size, 778752);
        EXPECT_EQ(sp.fbDiffBuf, r.fbBeautyOutput.buffer);
        EXPECT_EQ(sp.fdcNeedFbDiff, 1);
        EXPECT_EQ(sp.triangles, nullptr);
        void* held = r.fbBeautyOutput.buffer;
        std::memset(held, 7, 778752);
        sp = fbv1::snapshotProcessParam_t{};
        fbv1::prepareMeshBuffers(&r, fbv1::MeshRequest{2, 5, false, 2, false}, &sp);
        EXPECT_EQ(r.fbBeautyOutput.buffer, held);
        EXPECT_EQ(r.fbBeautyOutput.size, 2 * 28512);
        EXPECT_TRUE(allZero(held, 2 * 28512));
    }
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// An output buffer or a mesh that cannot be made is logged and left out of the library's record.
TEST_F(V1Mesh, BuffersThatCannotBeMade) {
    for (const int strategy : {5, 0}) {
        SCOPED_TRACE(strategy);
        FbMeshRecord mesh;
        mesh.enable = 1;
        android::AlgoProcessData r;
        r.pFbMesh = &mesh;
        fbv1::snapshotProcessParam_t sp{};
        log_.take();
        DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);  // the output buffer, else the mesh
        fbv1::prepareMeshBuffers(&r, fbv1::MeshRequest{2, strategy, false, 0, false}, &sp);
        DIZMemTrace::clearFaults();
        EXPECT_EQ(fbv1test::exactLines(log_.take(), "faceBeautyMesh malloc fail!"), 1u);
        EXPECT_EQ(r.fbBeautyOutput.buffer, nullptr);
        EXPECT_EQ(mesh.buffer != nullptr, strategy == 5);
        EXPECT_EQ(sp.triangles, mesh.buffer);
    }
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// The copy after face morphing only, and the check, on records filled by hand.
TEST_F(V1Mesh, CopyIntoTheOutputAndTheAllZeroCheck) {
    std::vector<uint8_t> meshBytes(94080, 0), outBytes(47040, 0xEE);
    FbMeshRecord mesh;
    mesh.buffer = DIZMemTrace::Native::malloc(meshBytes.size(), __FILE__, __LINE__);
    mesh.size = static_cast<int32_t>(meshBytes.size());
    std::memset(mesh.buffer, 0, meshBytes.size());
    const float mark = 3.5f;
    std::memcpy(static_cast<uint8_t*>(mesh.buffer) + 47036, &mark, sizeof(mark));  // last float of the copy
    {
        android::AlgoProcessData r;
        r.pFbMesh = &mesh;
        FbBeautyOutput& out = r.fbBeautyOutput;
        out.buffer = DIZMemTrace::Native::malloc(outBytes.size(), __FILE__, __LINE__);
        out.size = static_cast<int32_t>(outBytes.size());
        std::memset(out.buffer, 0xEE, outBytes.size());
        fbv1::snapshotProcessParam_t sp{};
        sp.triangles = mesh.buffer;
        out.scale = 0.0f;  // no output wanted
        fbv1::copyMeshToOutput(&r, 5, sp);
        EXPECT_EQ(static_cast<uint8_t*>(out.buffer)[0], 0xEE);
        out.scale = 2.0f;
        fbv1::copyMeshToOutput(&r, 4, sp);  // not face morphing only
        EXPECT_EQ(static_cast<uint8_t*>(out.buffer)[0], 0xEE);
        fbv1::copyMeshToOutput(&r, 5, sp);
        EXPECT_EQ(std::memcmp(out.buffer, mesh.buffer, outBytes.size()), 0);
        // The check keeps a mesh with one non-zero float and drops an empty one.
        fbv1::checkMesh(&r);
        EXPECT_NE(mesh.buffer, nullptr);
        std::memset(mesh.buffer, 0, meshBytes.size());
        log_.take();
        fbv1::checkMesh(&r);
        EXPECT_EQ(mesh.buffer, nullptr);
        std::vector<LogLine> lines = log_.take();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].text.find("[ ALGO_MASKREFINE ]"), std::string::npos) << lines[0].text;
        EXPECT_NE(lines[0].text.find("face beauty mesh is not valid!"), std::string::npos);
        // Below one float: dropped too.
        mesh.buffer = DIZMemTrace::Native::malloc(3, __FILE__, __LINE__);
        std::memset(mesh.buffer, 0xFF, 3);
        mesh.size = 3;
        fbv1::checkMesh(&r);
        EXPECT_EQ(mesh.buffer, nullptr);
        mesh.buffer = DIZMemTrace::Native::malloc(8, __FILE__, __LINE__);
        mesh.size = 8;
    }
    // The request freed the mesh it was given and its output buffer.
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

}  // namespace
