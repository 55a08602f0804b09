// Shader programs on Mesa: compile and link failures with the driver's log, the binary file round
// trip and its refusals (with a driver's reason), and the array and block setters.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>

#include "DIZMemTrace.h"
#include "DirFiles.h"
#include "LogCapture.h"
#include "StdioFault.h"
#include "face_fixture.h"
#include "facebeauty/ipu/FbIpuGles.h"
#include "facebeauty/ipu/hwbuffer2oes/GLSLProgram.h"
#include "fbipu_fixture.h"
#include "gles_patch.h"

namespace {

const char* kVertex = "#version 300 es\nin vec4 pos;\nout vec2 uv;\nvoid main() { uv = pos.xy; gl_Position = pos; }\n";
const char* kFragment =
    "#version 300 es\nprecision mediump float;\nin vec2 uv;\nuniform vec3 tint;\nuniform int mode;\n"
    "layout(std140) uniform Block { vec4 a; vec4 b; };\nout vec4 colour;\n"
    "void main() { colour = vec4(tint, float(mode)) + a + b + vec4(uv, 0.0, 0.0); }\n";

// Lines whose message, after the logger's prefix, is exactly text.
int programLines(LogCapture& log, const std::string& text) {
    int n = 0;
    for (const LogLine& l : log.take()) {
        const size_t body = l.text.find("()  ");
        n += body != std::string::npos && l.text.compare(body + 4, std::string::npos, text) == 0 ? 1 : 0;
    }
    return n;
}

int linesWith(const std::vector<LogLine>& lines, const std::string& text) {
    int n = 0;
    for (const LogLine& l : lines) n += l.text.find(text) != std::string::npos;
    return n;
}

int programCount(LogCapture& log, const std::string& text) { return linesWith(log.take(), text); }

TEST(FbIpuProgram, CompileAndLinkFailuresLeaveNoProgram) {
    ASSERT_TRUE(fbipu::glContext().ok());
    struct Row {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* lines[2];
    };
    const Row rows[] = {
        {"vertex syntax", "#version 300 es\nvoid main() { gl_Position = vec4(1) }\n", kFragment,
         {"ERROR::SHADER_COMPILATION_ERROR of type: VERTEX", "Compile VERTEX Shader failed"}},
        {"fragment syntax", kVertex, "#version 300 es\nvoid main() { x }\n",
         {"ERROR::SHADER_COMPILATION_ERROR of type: FRAGMENT", "Compile FRAGMENT Shader failed"}},
        {"mismatched varyings", kVertex,
         "#version 300 es\nprecision mediump float;\nin vec3 other;\nout vec4 c;\nvoid main() { c = vec4(other, 1.0); }\n",
         {"ERROR::PROGRAM_LINKING_ERROR of type: PROGRAM", "ERROR::PROGRAM_LINKING_ERROR"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        android::GLSLProgram p;
        LogCapture log;
        EXPECT_FALSE(p.CreateProgramFromSourceString(r.vertex, r.fragment));
        EXPECT_EQ(p.get_id(), 0u);
        const auto lines = log.take();
        for (const char* want : r.lines) {
            int n = 0;
            for (const LogLine& l : lines) n += l.text.find(want) != std::string::npos;
            EXPECT_GE(n, 1) << want;
        }
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    }
    android::GLSLProgram fresh;
    fresh.ReleaseProgram();
    EXPECT_EQ(fresh.get_id(), 0u);
}

TEST(FbIpuProgram, SettersReachTheProgram) {
    ASSERT_TRUE(fbipu::glContext().ok());
    android::GLSLProgram p;
    ASSERT_TRUE(p.CreateProgramFromSourceString(kVertex, kFragment));
    ASSERT_NE(p.get_id(), 0u);
    p.use();
    const float tint[3] = {0.25f, 0.5f, 0.75f};
    p.setUniform("tint", tint, 3);
    p.setUniform("mode", 3);
    float got[3] = {};
    glGetUniformfv(p.get_id(), p.uniform("tint"), got);
    EXPECT_EQ(got[2], 0.75f);
    GLint mode = 0;
    glGetUniformiv(p.get_id(), p.uniform("mode"), &mode);
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(p.attrib("pos"), 0);
    EXPECT_EQ(p.uniform("absent"), -1);

    LogCapture log;
    const int ints[6] = {1, 2, 3, 4, 5, 6};
    p.setUniform("mode", ints, 5);
    EXPECT_EQ(programCount(log, "input error"), 0) << "count 5 does nothing";
    p.setUniform("mode", ints, 6);
    p.setUniform("mode", ints, -1);
    p.setUniform("tint", static_cast<const float*>(nullptr), 3);
    EXPECT_EQ(programCount(log, "input error"), 3);

    // The block is 32 bytes: a shorter upload is logged, read only as far as it goes, and the
    // store still takes the block's size.
    GLuint ubo = 0;
    glGenBuffers(1, &ubo);
    const float block[4] = {1, 2, 3, 4};
    p.setUBOAndBuf(1, ubo, block, 16, "Block");
    EXPECT_EQ(programCount(log, "UBO Block size should be 16"), 1);
    GLint storeSize = 0;
    glBindBuffer(GL_UNIFORM_BUFFER, ubo);
    glGetBufferParameteriv(GL_UNIFORM_BUFFER, GL_BUFFER_SIZE, &storeSize);
    EXPECT_EQ(storeSize, 32);
    const float full[8] = {};
    p.setUBOAndBuf(1, ubo, full, 32, "Block");
    EXPECT_EQ(programCount(log, "UBO"), 0);
    glDeleteBuffers(1, &ubo);
    p.ReleaseProgram();
    EXPECT_EQ(p.get_id(), 0u);
    p.ReleaseProgram();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(FbIpuProgram, BinaryFileRoundTripAndRefusals) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    const auto held = DIZMemTrace::outstanding().count;
    LogCapture log;
    // Never linked: false, and the file is left empty.
    android::GLSLProgram unlinked;
    EXPECT_FALSE(unlinked.SaveProgramToBinary("/odm/etc/camera/none.bin"));
    struct stat st{};
    ASSERT_EQ(stat(root.camera("none.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    EXPECT_FALSE(unlinked.SaveProgramToBinary("/missing/dir/p.bin"));
    EXPECT_EQ(programCount(log, "Failed to open /missing/dir/p.bin for writing to."), 1);

    // Too short to hold a binary: no program is made, nothing is read or logged.
    for (const char* bytes : {"", "abcd"}) {
        root.write(root.camera("short.bin"), bytes);
        android::GLSLProgram p;
        log.take();
        EXPECT_FALSE(p.CreateProgramFromBinary("/odm/etc/camera/short.bin"));
        EXPECT_EQ(p.get_id(), 0u);
        EXPECT_EQ(programCount(log, "ALGO_FACEBEAUTY"), 0) << bytes;
    }
    EXPECT_FALSE(unlinked.CreateProgramFromBinary("/odm/etc/camera/absent.bin"));
    EXPECT_EQ(programCount(log, "Failed to open /odm/etc/camera/absent.bin for loading."), 1);
    // No block for the binary: nothing is made.
    root.write(root.camera("block.bin"), std::string(16, 'b'));
    DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
    EXPECT_FALSE(unlinked.CreateProgramFromBinary("/odm/etc/camera/block.bin"));
    DIZMemTrace::clearFaults();
    EXPECT_EQ(programLines(log, "DIZ_MEM_MALLOC data buffer failed"), 1);

    // A binary the driver does not know: one of the two load-failure lines, no program.
    root.write(root.camera("foreign.bin"), std::string("\x01\x02\x03\x04", 4) + std::string(64, 'z'));
    android::GLSLProgram foreign;
    EXPECT_FALSE(foreign.CreateProgramFromBinary("/odm/etc/camera/foreign.bin"));
    EXPECT_EQ(foreign.get_id(), 0u);
    const auto lines = log.take();
    int refused = 0;
    for (const LogLine& l : lines)
        refused += l.text.find("ERROR : Failed to load binary program") != std::string::npos;
    EXPECT_EQ(refused, 1);
    // Its format word, then its bytes, that cannot be read: logged, and the load goes on.
    for (int nth : {1, 2}) {
        SCOPED_TRACE(nth);
        android::GLSLProgram unread;
        stdiofault::failNth(stdiofault::Call::Read, nth);
        EXPECT_FALSE(unread.CreateProgramFromBinary("/odm/etc/camera/foreign.bin"));
        EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Read));
        stdiofault::clear();
        EXPECT_EQ(programCount(log, "fread cnt = 1, but ret = 0"), 1);
        EXPECT_EQ(unread.get_id(), 0u);
    }

    // The round trip, where the driver offers a binary format.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    android::GLSLProgram linked;
    ASSERT_TRUE(linked.CreateProgramFromSourceString(kVertex, kFragment));
    EXPECT_TRUE(linked.SaveProgramToBinary("/odm/etc/camera/p.bin"));
    if (formats > 0) {
        GLint length = 0;
        glGetProgramiv(linked.get_id(), GL_PROGRAM_BINARY_LENGTH, &length);
        ASSERT_EQ(stat(root.camera("p.bin").c_str(), &st), 0);
        EXPECT_EQ(st.st_size, 4 + length);
        android::GLSLProgram loaded;
        EXPECT_TRUE(loaded.CreateProgramFromBinary("/odm/etc/camera/p.bin"));
        EXPECT_NE(loaded.get_id(), 0u);
        loaded.ReleaseProgram();
    }
    log.take();
    glBindTexture(0x1234, 0);  // an error left pending when the program goes
    linked.ReleaseProgram();
    EXPECT_EQ(linked.get_id(), 0u);
    EXPECT_EQ(programLines(log, "deleteGLProgram ALGOGLBuff ERROR: 1280"), 1);
    EXPECT_EQ(DIZMemTrace::outstanding().count, held) << DIZMemTrace::report();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

// A driver that refuses a binary with a reason (Mesa gives none): the program queries of the
// library's GLES table answer an info log while a test holds this; the rest is Mesa's.
class RefusingDriver {
public:
    explicit RefusingDriver(const char* reason) {
        gl_ = const_cast<android::FbIpuGles*>(android::fbIpuGles());
        if (gl_ == nullptr) return;
        reason_ = reason;
        realIv_ = gl_->GetProgramiv;
        realLog_ = gl_->GetProgramInfoLog;
        gl_->GetProgramiv = &programiv;
        gl_->GetProgramInfoLog = &infoLog;
    }
    ~RefusingDriver() {
        if (gl_ == nullptr) return;
        gl_->GetProgramiv = realIv_;
        gl_->GetProgramInfoLog = realLog_;
    }
    bool ok() const { return gl_ != nullptr; }
    // The buffer the log was read into, and whether the memory trace held it at its length then.
    static inline const void* buffer = nullptr;
    static inline bool bufferTracked = false;

private:
    static void programiv(GLuint program, GLenum name, GLint* value) {
        if (name == GL_INFO_LOG_LENGTH) {
            *value = GLint(std::strlen(reason_) + 1);
            return;
        }
        realIv_(program, name, value);
    }
    static void infoLog(GLuint, GLsizei size, GLsizei* length, GLchar* text) {
        buffer = text;
        bufferTracked = DIZMemTrace::isAllocated(text) && DIZMemTrace::allocationSize(text) == size_t(size);
        const GLsizei n = std::min<GLsizei>(size - 1, GLsizei(std::strlen(reason_)));
        std::memcpy(text, reason_, size_t(n));
        text[n] = '\0';
        if (length != nullptr) *length = n;
    }
    android::FbIpuGles* gl_ = nullptr;
    static inline const char* reason_ = "";
    static inline PFNGLGETPROGRAMIVPROC realIv_ = nullptr;
    static inline PFNGLGETPROGRAMINFOLOGPROC realLog_ = nullptr;
};

// A driver that offers a binary of gBinaryBytes (kBinaryBytes unless a test says) and answers no
// info log.
constexpr GLint kBinaryBytes = 1 << 16;
GLint gBinaryBytes = kBinaryBytes;
void binaryProgramiv(GLuint program, GLenum name, GLint* value) {
    if (name == GL_PROGRAM_BINARY_LENGTH) *value = gBinaryBytes;
    else if (name == GL_INFO_LOG_LENGTH) *value = 0;
    else fbipu::Patched<PFNGLGETPROGRAMIVPROC>::real_(program, name, value);
}

int gBinaryReads = 0;

size_t openDescriptors() { return testutil::dirFiles("/proc/self/fd").size(); }

TEST(FbIpuProgram, DriverFailuresAreLogged) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    LogCapture log;
    {
        fbipu::Patched<PFNGLCREATESHADERPROC> noShader(&android::FbIpuGles::CreateShader, [](GLenum) -> GLuint { return 0; });
        android::GLSLProgram p;
        EXPECT_FALSE(p.CreateProgramFromSourceString(kVertex, kFragment));
        EXPECT_EQ(programLines(log, "glCreateShader failed, ALGOGLBuff ERROR shader:0"), 1);
    }
    {
        // The failed shader's deletion leaves an error pending.
        fbipu::Patched<PFNGLDELETESHADERPROC> erring(&android::FbIpuGles::DeleteShader, [](GLuint shader) {
            glDeleteShader(shader);
            glBindTexture(0x1234, 0);
        });
        android::GLSLProgram p;
        EXPECT_FALSE(p.CreateProgramFromSourceString("#version 300 es\nvoid main() { x }\n", kFragment));
        EXPECT_EQ(programLines(log, "glDeleteShader ALGOGLBuff ERROR: 1280"), 1);
    }
    android::GLSLProgram linked;
    ASSERT_TRUE(linked.CreateProgramFromSourceString(kVertex, kFragment));
    {
        fbipu::Patched<PFNGLGETPROGRAMIVPROC> sized(&android::FbIpuGles::GetProgramiv, &binaryProgramiv);
        {
            fbipu::Patched<PFNGLGETPROGRAMBINARYPROC> empty(
                &android::FbIpuGles::GetProgramBinary,
                [](GLuint, GLsizei, GLsizei* length, GLenum* format, void*) { *length = 0, *format = 1; });
            EXPECT_TRUE(linked.SaveProgramToBinary("/odm/etc/camera/empty.bin"));
            EXPECT_EQ(programLines(log, "Binary Program length is 0.\n"), 1);
            struct stat st{};
            ASSERT_EQ(stat(root.camera("empty.bin").c_str(), &st), 0);
            EXPECT_EQ(st.st_size, 0);
        }
        {
            // A device that takes nothing: the binary, larger than the file's buffer, is refused.
            fbipu::Patched<PFNGLGETPROGRAMBINARYPROC> full(
                &android::FbIpuGles::GetProgramBinary, [](GLuint, GLsizei size, GLsizei* length, GLenum* format, void* data) {
                    std::memset(data, 7, size_t(size));
                    *length = size, *format = 1;
                });
            EXPECT_TRUE(linked.SaveProgramToBinary("/dev/full"));
            EXPECT_EQ(programLines(log, "Couldn't write binary data to file.\n"), 1);
            stdiofault::failNth(stdiofault::Call::Write, 1);
            EXPECT_TRUE(linked.SaveProgramToBinary("/odm/etc/camera/format.bin"));
            EXPECT_FALSE(stdiofault::armed(stdiofault::Call::Write));
            stdiofault::clear();
            const auto formatLines = log.take();
            EXPECT_EQ(linesWith(formatLines, "Couldn't write binary format to file.\n"), 1);
            EXPECT_EQ(linesWith(formatLines, "Couldn't write binary data to file.\n"), 0);
        }
        {
            // No buffer for the binary (none offered, or none to be had): logged, the file left
            // empty and closed, and still true.
            struct Row {
                GLint length;
                bool noMemory;
            };
            for (const Row& r : {Row{0, false}, Row{-1, false}, Row{kBinaryBytes, true}}) {
                SCOPED_TRACE(r.length);
                gBinaryBytes = r.length;
                gBinaryReads = 0;
                fbipu::Patched<PFNGLGETPROGRAMBINARYPROC> counted(
                    &android::FbIpuGles::GetProgramBinary,
                    [](GLuint, GLsizei, GLsizei* length, GLenum* format, void*) { ++gBinaryReads, *length = 0, *format = 1; });
                const size_t fds = openDescriptors(), held = DIZMemTrace::outstanding().count;
                if (r.noMemory) DIZMemTrace::failNthAllocation(1, DIZMemTrace::Kind::Native);
                root.write(root.camera("nomem.bin"), "old");
                EXPECT_TRUE(linked.SaveProgramToBinary("/odm/etc/camera/nomem.bin"));
                DIZMemTrace::clearFaults();
                gBinaryBytes = kBinaryBytes;
                const auto lines = log.take();
                // The product's only line (the host reports the refused allocation itself).
                std::vector<std::string> own;
                for (const LogLine& l : lines)
                    if (l.tag != "DIZ_HOST") own.push_back(messageAt(l.text).value_or(l.text));
                EXPECT_EQ(own, std::vector<std::string>{"DIZ_MEM_MALLOC data buffer failed"});
                EXPECT_EQ(gBinaryReads, 0);
                struct stat st{};
                ASSERT_EQ(stat(root.camera("nomem.bin").c_str(), &st), 0);
                EXPECT_EQ(st.st_size, 0);
                EXPECT_EQ(openDescriptors(), fds);
                EXPECT_EQ(DIZMemTrace::outstanding().count, held);
            }
        }
        // A binary refused without a reason.
        root.write(root.camera("foreign.bin"), std::string("\x01\x02\x03\x04", 4) + std::string(64, 'z'));
        android::GLSLProgram foreign;
        EXPECT_FALSE(foreign.CreateProgramFromBinary("/odm/etc/camera/foreign.bin"));
        EXPECT_EQ(programLines(log, "ERROR : Failed to load binary program !"), 1);
    }
    linked.ReleaseProgram();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(FbIpuProgram, RefusedBinaryLogsTheDriversReasonAndReleasesTheLogBuffers) {
    ASSERT_TRUE(fbipu::glContext().ok());
    facetest::FaceRoot root;
    root.write(root.camera("foreign.bin"), std::string("\x01\x02\x03\x04", 4) + std::string(64, 'z'));
    const auto held = DIZMemTrace::outstanding().count;
    LogCapture log;
    android::GLSLProgram foreign;
    {
        RefusingDriver driver("binary from another GPU");
        ASSERT_TRUE(driver.ok());
        EXPECT_FALSE(foreign.CreateProgramFromBinary("/odm/etc/camera/foreign.bin"));
    }
    EXPECT_EQ(foreign.get_id(), 0u);
    EXPECT_EQ(programCount(log, "ERROR : Failed to load binary program: binary from another GPU."), 1);
    ASSERT_NE(RefusingDriver::buffer, nullptr);
    EXPECT_TRUE(RefusingDriver::bufferTracked) << "the info log is read into a tracked buffer of its length";
    EXPECT_FALSE(DIZMemTrace::isAllocated(RefusingDriver::buffer));
    EXPECT_EQ(DIZMemTrace::outstanding().count, held) << DIZMemTrace::report();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
