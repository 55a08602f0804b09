// Registration and unregistration of the gallery-edit face edit.
#include <cerrno>
#include <fstream>

#include "DIZHostUtils.h"
#include "face_request.h"
#include "faceedit_fixture.h"
#include "glue/DIZGlueEntries.h"

namespace faceedittest {
namespace {

using android::faceedit::gl_algoProcessData;

TEST_F(FaceEdit, RegisterWithoutSensorNameWritesEveryDefault) {
    holder_->setValue("input_cap_mode", "5");
    holder_->setValue("face_beauty_strategy", "4");
    holder_->setValue("zoom_ratio", "2.5");
    ASSERT_EQ(registerType(0), 0);
    const std::pair<const char*, const char*> keys[] = {
        {"input_is_gallery", "1"}, {"input_cap_mode", "1"}, {"camera_id", "1"},
        {"face_beauty_logic_camera_id", "1"}, {"face_beauty_strategy", "0"}, {"jpeg_real_orientation", "0"},
        {"zoom_ratio", "1.000000"}, {"face_beauty_type", "0"},
        {"custom_beauty_param", "[30, 30, 0, 0, 30, 30, 30, 30, 0, 0, 0, 0, 0, 30]"},
        {"input_face_beauty_level", "1"}, {"input_aimekeup_state", "0"}, {"face_info_color_temperature", "4500"},
        {"face_info_iso", "1000"}, {"face_info_face_luma_ratio", "1.000000"}, {"face_info_face_luma", "0"},
        {"input_function_type", "0"},
        // Fixed keys.
        {"is_diz_parallel_mode", "1"}, {"group_photo_on_off", "0"}, {"faceinfo_serial_process", "0"},
        {"copied_base_frame_index", "0"}, {"job_l1_boost", "0"}, {"is_single_jpeg_from_3rd_app", "0"},
        {"mirror_enable", "0"}, {"10bits_enable", "0"}, {"rearSelfMode", "0"}, {"flash_status", "0"},
        {"is_fb_stride_need_aligment", "0"}, {"face_beauty_index", "0"}, {"face_beauty_enable", "1"},
        {"makeup_value", "0"}, {"support_makeup", "0"}, {"makeup_type", "1"},
    };
    for (const auto& k : keys) EXPECT_EQ(holder_->getValue(k.first), k.second) << k.first;
    EXPECT_EQ(result("algoinit"), "0");
    EXPECT_EQ(holder_->getValue(android::buildParamKey("", "algoinit", "result", "INT_BASIC")), "0");
    EXPECT_EQ(gl_algoProcessData.capMode, 1);
    EXPECT_EQ(gl_algoProcessData.cameraId, 1);
    EXPECT_EQ(gl_algoProcessData.dizInputBuff[0].imageBuffer, image_.buffer);
    EXPECT_EQ(android::faceedit::gl_fbStrategy, 0);
    EXPECT_EQ(logged("szStr = , sensorName = marshfront, isVimoOr3rd = 1"), 1);
}

TEST_F(FaceEdit, RegisterWithSensorNameKeepsCallerValuesButForcesModeAndCamera) {
    holder_->setValue("face_beauty_sensor_name", "imx766");
    holder_->setValue("input_cap_mode", "5");
    holder_->setValue("camera_id", "3");
    holder_->setValue("zoom_ratio", "2.5");
    holder_->setValue("input_function_type", "1");
    ASSERT_EQ(registerType(0), 0);
    EXPECT_EQ(holder_->getValue("input_cap_mode"), "1");
    EXPECT_EQ(holder_->getValue("camera_id"), "1");
    EXPECT_EQ(holder_->getValue("zoom_ratio"), "2.5");
    EXPECT_EQ(holder_->getValue("input_function_type"), "1");
    EXPECT_EQ(holder_->getValue("input_is_gallery"), "1");
    EXPECT_EQ(std::string(android::faceedit::gl_recordSensorName), "imx766");
}

TEST_F(FaceEdit, RegisterByInitType) {
    struct Case {
        int type;
        int status;
        bool faceInfo, faceBeauty;
        const char* line;
        bool contextAfterUnregister;  // an environment was recorded by this or an earlier row
    };
    const Case cases[] = {
        {0, 0, true, false, "doIpuFaceInfoRegister state = 0, gl_isFFDInit=1", false},
        {1, 0, true, true, "doIpuFaceBeautyRegister state = 0, gl_isFBInit=1", true},
        {2, 1, false, false, "ipuFaceBeautyRegister input funFlag error! algoInitType=2", true},
    };
    android::faceedit::gl_eglEnv = {};  // as at load: no environment recorded yet
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        forget();
        EXPECT_EQ(registerType(c.type), c.status);
        EXPECT_EQ(result("algoinit"), std::to_string(c.status));
        EXPECT_EQ(android::faceedit::gl_isFFDInit, c.faceInfo);
        EXPECT_EQ(android::faceedit::gl_isFBInit, c.faceBeauty);
        EXPECT_EQ(android::faceedit::gl_texConvertHandle != nullptr, c.faceBeauty);
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(exact("ipuFaceEditRegister E, version: v1.0.26"), 1);
        EXPECT_EQ(exact("init in gl_isFFDInit = 0, gl_isFBInit = 0"), 1);
        EXPECT_EQ(matching("fiLibVersion=0, fbLibVersion=0, capMode=1, cameraId=1, logicCameraId=1, "
                           "facebeautyStrategy=0"),
                  1);
        EXPECT_EQ(exact("initAlgoProcessData success, state = 0"), 1);
        // The record's detect-result and local-HDR blocks, zero-filled.
        ASSERT_NE(gl_algoProcessData.pSnapFaceInfo, nullptr);
        ASSERT_NE(gl_algoProcessData.pLocalHDRMeta, nullptr);
        EXPECT_EQ(gl_algoProcessData.pLocalHDRMeta->valid, 0u);
        EXPECT_EQ(gl_algoProcessData.pLocalHDRMeta->hwBuffer72, nullptr);
        EXPECT_EQ(exact("algoInitType = " + std::to_string(c.type) + ", isGallery = 1"), 1);
        EXPECT_EQ(exact("ipuFaceEditRegister X, state=" + std::to_string(c.status)), 1);
        // The environment recorded at the face-beauty registration; the shared context stays empty.
        const standin_egl::Context& gl = glContext();
        EXPECT_EQ(exact("init gl_eglEnv(eglDisplay, eglSurfaceDraw, eglSurfaceRead, eglContext, sharedContext): " +
                        pointers({gl.display(), gl.surface(), gl.surface(), gl.context(), nullptr})),
                  c.faceBeauty ? 1 : 0);
        forget();
        EXPECT_EQ(android::ipuFaceEditUnregister(holder_), 0);
        EXPECT_EQ(exact("ipuFaceEditUnregister E"), 1);
        EXPECT_EQ(exact(std::string("uninit in gl_isFFDInit = ") + (c.faceInfo ? "1" : "0") +
                        ", gl_isFBInit = " + (c.faceBeauty ? "1" : "0")),
                  1);
        // The conversion handle is logged once cleared.
        EXPECT_EQ(matching("uninit gl_texConvertHandle = (\\(nil\\)|0x0)"), c.faceBeauty ? 1 : 0);
        EXPECT_EQ(exact("ipuFaceEditUnregister X, state=0"), 1);
        EXPECT_EQ(result("destroy"), "0");
        EXPECT_FALSE(android::faceedit::gl_isFFDInit || android::faceedit::gl_isFBInit);
        // Unregister binds the environment recorded at the face-beauty register: none without one.
        EXPECT_EQ(eglGetCurrentContext() == glContext().context(), c.contextAfterUnregister);
        glContext().makeCurrent();
    }
}

TEST_F(FaceEdit, SecondRegistrationOnlyAddsWhatIsMissing) {
    ASSERT_EQ(registerType(0), 0);
    const void* detect = gl_algoProcessData.pSnapFaceInfo;
    const void* localHdr = gl_algoProcessData.pLocalHDRMeta;
    forget();
    ASSERT_EQ(registerType(1), 0);
    EXPECT_EQ(gl_algoProcessData.pSnapFaceInfo, detect);  // the record's blocks are kept
    EXPECT_EQ(gl_algoProcessData.pLocalHDRMeta, localHdr);
    EXPECT_EQ(logged("faceinfo have been inited, gl_isFFDInit=1"), 1);
    EXPECT_EQ(logged("gl_sensorName.count"), 0);  // the table is read from idle only
    forget();
    ASSERT_EQ(registerType(1), 0);
    EXPECT_EQ(logged("facebeauty have been inited, gl_isFBInit=1"), 1);
}

TEST_F(FaceEdit, FaceBeautyRegistrationNeedsTheCallersContext) {
    eglMakeCurrent(glContext().display(), EGL_NO_SURFACE, EGL_NO_SURFACE, glContext().context());
    EXPECT_EQ(registerType(1), 1);
    EXPECT_EQ(logged("eglGetCurrentSurface EGL_DRAW failed 12288"), 1);
    EXPECT_EQ(logged("creatSharedContext fail. state = 12288"), 1);
    // The capture stops at the draw surface: display and context taken, the rest empty.
    EXPECT_EQ(exact("init gl_eglEnv(eglDisplay, eglSurfaceDraw, eglSurfaceRead, eglContext, sharedContext): " +
                    pointers({glContext().display(), nullptr, nullptr, glContext().context(), nullptr})),
              1);
    EXPECT_TRUE(android::faceedit::gl_isFFDInit);
    EXPECT_FALSE(android::faceedit::gl_isFBInit);
    EXPECT_EQ(android::faceedit::gl_texConvertHandle, nullptr);
}

// A failing face information gives back the record's blocks and stays unregistered; a failing
// face beauty, or a conversion handle that cannot be made, leaves face information registered
// and no handle behind.
TEST_F(FaceEdit, FailedRegistrationGivesBackWhatItTook) {
    {
        // Face information registered elsewhere already: the face edit's own registration fails.
        facetest::FaceRequest other;
        ASSERT_EQ(android::faceInfoRegister(other.get()), 0);
        const int status = registerType(1);
        android::faceInfoUnregister(other.get());
        ASSERT_NE(status, 0);
        EXPECT_EQ(result("algoinit"), std::to_string(status));
        EXPECT_EQ(exact("faceInfoRegister fail. state = " + std::to_string(status) + "."), 1);
        EXPECT_EQ(exact("doIpuFaceInfoRegister state = " + std::to_string(status) + ", gl_isFFDInit=0"), 1);
        EXPECT_EQ(logged("doIpuFaceBeautyRegister"), 0);
        EXPECT_FALSE(android::faceedit::gl_isFFDInit);
        EXPECT_FALSE(android::faceedit::gl_isFBInit);
        EXPECT_EQ(gl_algoProcessData.pSnapFaceInfo, nullptr);
        EXPECT_EQ(gl_algoProcessData.pLocalHDRMeta, nullptr);
        EXPECT_EQ(android::faceedit::gl_texConvertHandle, nullptr);
    }
    forget();
    {
        // A root of its own: under the shared root's path the staged library may still be mapped.
        auto own = std::make_unique<facetest::FaceRoot>();
        own->useVariant("rivedezoduzur-notable", "libTZAlgoCamRiveDezoduZur.so");
        const int status = registerType(1);
        EXPECT_NE(status, 0);
        EXPECT_EQ(result("algoinit"), std::to_string(status));
        EXPECT_EQ(exact("doIpuFaceBeautyRegister state = " + std::to_string(status) + ", gl_isFBInit=0"), 1);
        EXPECT_TRUE(android::faceedit::gl_isFFDInit);
        EXPECT_FALSE(android::faceedit::gl_isFBInit);
        EXPECT_EQ(android::faceedit::gl_texConvertHandle, nullptr);
        EXPECT_NE(gl_algoProcessData.pSnapFaceInfo, nullptr);
        // The beauty side keeps its adapter after a failed bind: dropped, so later tests bind afresh.
        android::faceBeautyUnregister(&gl_algoProcessData);
        own.reset();
        dizfs::setDeviceRoot(root().root());
        standin_rt_reset(root().root().c_str());
    }
    forget();
    // No memory for the conversion handle: 1, and face beauty stays unregistered.
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_EQ(registerType(1), 1);
    DIZMemTrace::clearFaults();
    EXPECT_EQ(matching("initTexConvert fail, gl_texConvertHandle=(\\(nil\\)|0x0)"), 1);
    EXPECT_EQ(logged("doIpuFaceBeautyRegister"), 0);
    EXPECT_EQ(result("algoinit"), "1");
    EXPECT_TRUE(android::faceedit::gl_isFFDInit);
    EXPECT_FALSE(android::faceedit::gl_isFBInit);
}

// The entry mutex not taken: each entry stops with its own status and writes no result key.
TEST_F(FaceEdit, EntriesStopWhenTheMutexIsNotTaken) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutex_init(&android::faceedit::gl_InitMutex, &attr);
    pthread_mutexattr_destroy(&attr);
    pthread_mutex_lock(&android::faceedit::gl_InitMutex);  // a second lock by this thread fails
    forget();
    EXPECT_EQ(registerType(1), 1);
    EXPECT_EQ(process(2), 2);
    EXPECT_EQ(android::ipuFaceEditUnregister(holder_), 3);
    pthread_mutex_unlock(&android::faceedit::gl_InitMutex);
    pthread_mutex_destroy(&android::faceedit::gl_InitMutex);
    android::faceedit::gl_InitMutex = PTHREAD_MUTEX_INITIALIZER;
    EXPECT_EQ(exact("Failed to lock gl_InitMutex, error code: " + std::to_string(EDEADLK)), 3);
    for (const char* phase : {"algoinit", "processImage", "destroy"}) EXPECT_EQ(result(phase), "") << phase;
    EXPECT_EQ(logged("init in gl_isFFDInit"), 0);
    EXPECT_FALSE(android::faceedit::gl_isFFDInit || android::faceedit::gl_isFBInit);
}

TEST_F(FaceEdit, InputImageMustBeALiveHostBuffer) {
    const struct {
        const char* value;
        const char* line;
    } cases[] = {{"0", "inputImageHWBuffer is nullptr"},
                 {"4096", "inputImageHWBuffer 4096 is not a live hardware buffer"},
                 {"not a number", "inputImageHWBuffer is nullptr"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        forget();
        holder_->setValue("input_image_data", c.value);
        EXPECT_EQ(registerType(0), 1);
        EXPECT_EQ(result("algoinit"), "1");
        EXPECT_EQ(logged(c.line), 1);
        EXPECT_EQ(logged("initAlgoProcessData fail. state = 769"), 1);
        EXPECT_FALSE(android::faceedit::gl_isFFDInit);
    }
}

TEST_F(FaceEdit, UnregisterWithoutRegistration) {
    EXPECT_EQ(android::ipuFaceEditUnregister(holder_), 0);
    EXPECT_EQ(result("destroy"), "0");
    EXPECT_EQ(exact("uninit in gl_isFFDInit = 0, gl_isFBInit = 0"), 1);  // as at load
}

// The conversion programs belong to the recorded context: unregister deletes them there, and
// leaves that context current.
TEST_F(FaceEdit, UnregisterDeletesConversionProgramsInTheRecordedContext) {
    ASSERT_EQ(registerType(1), 0);
    const GLuint program = android::faceedit::gl_texConvertHandle->yuv2RgbaProgram.get_id();
    ASSERT_NE(program, 0u);
    ASSERT_TRUE(glIsProgram(program));
    ASSERT_EQ(android::ipuFaceEditUnregister(holder_), 0);
    EXPECT_EQ(eglGetCurrentContext(), glContext().context());
    EXPECT_FALSE(glIsProgram(program));
    EXPECT_EQ(android::faceedit::gl_texConvertHandle, nullptr);
    EXPECT_EQ(ownAllocations(), 0u) << DIZMemTrace::report();
}

// Sensor names from the configuration file, through the device root.
class SensorNames : public FaceEdit {
protected:
    void writeConfig(const std::string& text) {
        root().write(root().camera("config/tavro_camera_diz_config.json"), text);
    }
    static std::string names(int n) {
        std::string list;
        for (int i = 0; i < n; ++i) list += (i ? ", \"s" : "\"s") + std::to_string(i) + "\"";
        return "{\"com.tavro.diz.turbohdr.sensorName\": [" + list + "]}";
    }
};

TEST_F(SensorNames, RecordNameFromTheTable) {
    struct Case {
        std::string file;
        int count;
        const char* name;
    };
    const Case cases[] = {
        {names(1), 1, "s0"},
        {names(2), 2, "s1"},
        {names(3), 3, "s1"},
        {names(40), 32, "s1"},
        {"{\"com.tavro.diz.turbohdr.sensorName\": [", 0, "marshfront"},
        {"{\"com.tavro.diz.turbohdr.sensorName\": 7}", 0, "marshfront"},
        {"", 0, "marshfront"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DIZJsonParser::clearJsonValues();
        writeConfig(c.file);
        forget();
        ASSERT_EQ(registerType(0), 0);
        EXPECT_EQ(logged("gl_sensorName.count = " + std::to_string(c.count)), 1);
        EXPECT_EQ(std::string(android::faceedit::gl_recordSensorName), c.name);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(exact("idx / count = " + std::to_string(i) + " / " + std::to_string(c.count) +
                            ", gl_sensorName = s" + std::to_string(i)),
                      1)
                << i;
        android::ipuFaceEditUnregister(holder_);
        glContext().makeCurrent();
    }
    ::remove(root().camera("config/tavro_camera_diz_config.json").c_str());
}

// A block shorter than the table, with a count past 32: nothing is read past what came back.
TEST_F(SensorNames, ShortBlockIsCopiedOnlyAsFarAsItGoes) {
    std::vector<int32_t> words = {40};
    words.resize(1 + 32, 0);
    std::memcpy(&words[1], "abc", 4);
    ASSERT_EQ(DIZJsonParser::setJsonRawWords("com.tavro.diz.turbohdr.sensorName", words), 0);
    android::faceedit::SensorNameTable table;
    std::memset(&table, 0x55, sizeof table);
    android::faceedit::readSensorNameTable(&table);
    EXPECT_EQ(table.count, 1u);
    EXPECT_STREQ(table.names[0], "abc");
    EXPECT_EQ(table.names[1][0], 0);
}

}  // namespace
}  // namespace faceedittest
