/*
 * Builds, stores and drives one OpenGL ES program, whose id is kept in mId. A program comes either
 * from two shader sources, which are compiled and linked, or from a binary file that an earlier
 * save wrote, and a failed link or load sets mId back to 0. Each operation fetches the table of GL
 * calls first and fails or does nothing without it. Creating, using and deleting need the same GL
 * context, or one that shares with it, current on the thread. The uniform setters look names up in
 * mId but write to the program in use, so use() has to come before them.
 */
#include "GLSLProgram.h"

#include <cstdio>
#include <cstring>

#include "DIZFileSystem.h"
#include "DIZInterfaceLog.h"
#include "DIZMemTrace.h"
#include "facebeauty/ipu/FbIpuGles.h"

namespace android {

namespace {

constexpr GLenum kTextureExternalOes = 0x8D65;
// Longer logs are cut by GL, which counts the terminator within this size.
constexpr int kInfoLogBytes = 1024;

// The calls; every operation does nothing (or fails) without them.
const FbIpuGles* programGles() { return fbIpuGlesFor("GLSLProgram"); }

// Takes the id by pointer so that the owner's field drops to 0 along with the program. A GL error
// is only logged.
void deleteProgram(const FbIpuGles* gl, GLuint* id) {
    gl->DeleteProgram(*id);
    *id = 0;
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR)
        DIZ_LOGE(ALGO_FACEBEAUTY, "deleteGLProgram ALGOGLBuff ERROR: %d", err);
}

// A compiled shader of kind, or 0 (logged; nothing left behind).
GLuint compiledShader(GLSLProgram* self, const FbIpuGles* gl, GLenum type, const char* source, const char* kind) {
    const GLuint shader = gl->CreateShader(type);
    if (shader == 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "glCreateShader failed, ALGOGLBuff ERROR shader:%u", shader);
        return 0;
    }
    // A null length array tells GL that the source ends at its terminator.
    gl->ShaderSource(shader, 1, &source, nullptr);
    gl->CompileShader(shader);
    if (self->checkCompileErrors(shader, kind)) return shader;
    gl->DeleteShader(shader);
    if (const GLenum err = gl->GetError(); err != GL_NO_ERROR)
        DIZ_LOGE(ALGO_FACEBEAUTY, "glDeleteShader ALGOGLBuff ERROR: %d", err);
    DIZ_LOGE(ALGO_FACEBEAUTY, "Compile %s Shader failed", kind);
    return 0;
}

}  // namespace

GLSLProgram::GLSLProgram() = default;

GLuint GLSLProgram::get_id() const { return mId; }

// Each shader has one owner at a time: the vertex shader is deleted here if the fragment shader
// fails, and after that CreateProgramFromID takes over both.
bool GLSLProgram::CreateProgramFromSourceString(const char* vertexSource, const char* fragmentSource) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr || vertexSource == nullptr || fragmentSource == nullptr) return false;
    const GLuint vertex = compiledShader(this, gl, GL_VERTEX_SHADER, vertexSource, "VERTEX");
    if (vertex == 0) return false;
    const GLuint fragment = compiledShader(this, gl, GL_FRAGMENT_SHADER, fragmentSource, "FRAGMENT");
    if (fragment == 0) {
        gl->DeleteShader(vertex);
        return false;
    }
    return CreateProgramFromID(vertex, fragment);
}

// Uses up both shaders: they are deleted whether or not the link succeeds, so the caller must not
// use their ids again.
bool GLSLProgram::CreateProgramFromID(GLuint vertexShader, GLuint fragmentShader) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return false;
    // The old id is overwritten, so a program already held has to go through ReleaseProgram first.
    mId = gl->CreateProgram();
    gl->AttachShader(mId, vertexShader);
    gl->AttachShader(mId, fragmentShader);
    gl->LinkProgram(mId);
    const bool linked = checkCompileErrors(mId, "PROGRAM");
    if (linked) {
        // A shader that is still attached is only marked for deletion. Detaching lets the deletes
        // below take effect at once; on the failure path, deleting the program detaches them.
        gl->DetachShader(mId, vertexShader);
        gl->DetachShader(mId, fragmentShader);
    } else {
        deleteProgram(gl, &mId);
    }
    gl->DeleteShader(vertexShader);
    gl->DeleteShader(fragmentShader);
    return linked;
}

// The exact text "PROGRAM" selects the link status; any other kind is treated as a shader and
// serves only as a label in the log.
bool GLSLProgram::checkCompileErrors(GLuint object, std::string kind) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return false;
    // Starts at 0, so a query that GL rejects without writing a value counts as a failure.
    GLint ok = 0;
    char log[kInfoLogBytes];
    std::memset(log, 0, sizeof log);
    if (kind == "PROGRAM") {
        gl->GetProgramiv(object, GL_LINK_STATUS, &ok);
        if (ok == 0) {
            gl->GetProgramInfoLog(object, kInfoLogBytes, nullptr, log);
            DIZ_LOGE(ALGO_FACEBEAUTY, "ERROR::PROGRAM_LINKING_ERROR of type: %s \n %s \n", kind.c_str(), log);
        }
    } else {
        gl->GetShaderiv(object, GL_COMPILE_STATUS, &ok);
        if (ok == 0) {
            gl->GetShaderInfoLog(object, kInfoLogBytes, nullptr, log);
            DIZ_LOGE(ALGO_FACEBEAUTY, "ERROR::SHADER_COMPILATION_ERROR of type: %s \n %s \n", kind.c_str(), log);
        }
    }
    return ok != 0;
}

// Needs a linked program in mId. False means there was no call table or path, the file could not
// be opened, or the program is not linked.
bool GLSLProgram::SaveProgramToBinary(const char* path) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr || path == nullptr) return false;
    // Opening truncates the file before the link status is known. An unlinked program thus leaves
    // an empty file, which CreateProgramFromBinary turns down by its size.
    FILE* f = dizfs::fopen(path, "wb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Failed to open %s for writing to.\n", path);
        return false;
    }
    GLint linked = 0;
    gl->GetProgramiv(mId, GL_LINK_STATUS, &linked);
    if (linked == 0) {
        std::fclose(f);
        return false;
    }
    GLint length = 0;
    gl->GetProgramiv(mId, GL_PROGRAM_BINARY_LENGTH, &length);
    // The length can be 0 when the driver offers no binary, and then nothing is allocated.
    void* data = length >= 1 ? DIZMemTrace::Native::malloc(size_t(length), __FILE__, __LINE__) : nullptr;
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC data buffer failed");
        std::fclose(f);
        return true;
    }
    GLsizei written = 0;
    GLenum format = 0;
    gl->GetProgramBinary(mId, length, &written, &format, data);
    if (written == 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Binary Program length is 0.\n");
    } else {
        // The format goes first as a 4-byte word in the machine's byte order, followed by the
        // program data. A 1000-byte binary makes a 1004-byte file, and the loader subtracts the
        // same 4 bytes.
        const uint32_t word = format;
        if (std::fwrite(&word, sizeof word, 1, f) != 1)
            DIZ_LOGE(ALGO_FACEBEAUTY, "Couldn't write binary format to file.\n");
        else if (std::fwrite(data, size_t(length), 1, f) != 1)
            DIZ_LOGE(ALGO_FACEBEAUTY, "Couldn't write binary data to file.\n");
    }
    std::fclose(f);
    DIZMemTrace::Native::free(data, __FILE__, __LINE__);
    return true;
}

bool GLSLProgram::CreateProgramFromBinary(const char* path) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr || path == nullptr) return false;
    FILE* f = dizfs::fopen(path, "rb");
    if (f == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "Failed to open %s for loading. \n", path);
        return false;
    }
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    // Needs at least one byte after the format word. The test also catches the -1 that ftell gives
    // on failure.
    if (size <= 4) {
        std::fclose(f);
        return false;
    }
    const size_t length = size_t(size - 4);
    void* data = DIZMemTrace::Native::malloc(length, __FILE__, __LINE__);
    if (data == nullptr) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "DIZ_MEM_MALLOC data buffer failed");
        std::fclose(f);
        return false;
    }
    std::fseek(f, 0, SEEK_SET);
    uint32_t format = 0;
    // Reads one item of the full size, so the result is 1 only if the whole item arrived.
    size_t got = std::fread(&format, sizeof format, 1, f);
    if (got == 1) got = std::fread(data, length, 1, f);
    if (got != 1) DIZ_LOGE(ALGO_FACEBEAUTY, "fread cnt = 1, but ret = %d", int(got));
    std::fclose(f);
    mId = gl->CreateProgram();
    gl->ProgramBinary(mId, format, data, GLsizei(length));
    DIZMemTrace::Native::free(data, __FILE__, __LINE__);
    GLint linked = 0;
    // GL reports through the link status whether it took the binary. Drivers may refuse one made
    // by another driver or version, so callers need a way to build from source.
    gl->GetProgramiv(mId, GL_LINK_STATUS, &linked);
    if (linked != 0) return true;
    GLint logLength = 0;
    gl->GetProgramiv(mId, GL_INFO_LOG_LENGTH, &logLength);
    if (logLength <= 0) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "ERROR : Failed to load binary program !");
    } else {
        // The fixed words around the log take 32 characters, well within the extra 256. A log
        // length of 100 gives a 356-byte buffer, of which at most 132 are used.
        const size_t textBytes = size_t(logLength) + 256;
        char* log = new char[size_t(logLength)]();
        char* text = new char[textBytes]();
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(log, size_t(logLength), __FILE__, __LINE__));
        DIZMemTrace::nativeMemAdd(DIZMemTrace::mapInsert(text, textBytes, __FILE__, __LINE__));
        gl->GetProgramInfoLog(mId, logLength, nullptr, log);
        std::snprintf(text, textBytes, "Failed to load binary program: %s.", log);
        DIZ_LOGE(ALGO_FACEBEAUTY, "ERROR : %s", text);
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(log, __FILE__, __LINE__));
        DIZMemTrace::nativeMemDec(DIZMemTrace::mapDelete(text, __FILE__, __LINE__));
        delete[] log;
        delete[] text;
    }
    // With the id back at 0, a later ReleaseProgram has nothing to do.
    deleteProgram(gl, &mId);
    return false;
}

void GLSLProgram::ReleaseProgram() {
    // Makes a second release harmless, since deleting sets the id to 0.
    if (mId == 0) return;
    if (const FbIpuGles* gl = programGles()) deleteProgram(gl, &mId);
}

void GLSLProgram::use() {
    // With mId at 0 this leaves no program in use.
    if (const FbIpuGles* gl = programGles()) gl->UseProgram(mId);
}

GLint GLSLProgram::attrib(const char* name) const {
    const FbIpuGles* gl = programGles();
    // GL also answers -1 for an unknown name, so callers can't tell that from a missing call
    // table.
    return gl != nullptr ? gl->GetAttribLocation(mId, name) : -1;
}

GLint GLSLProgram::uniform(const char* name) const {
    const FbIpuGles* gl = programGles();
    return gl != nullptr ? gl->GetUniformLocation(mId, name) : -1;
}

void GLSLProgram::enableVertexAttribArray(GLuint index, GLint size, GLenum type, uint8_t normalized, GLsizei stride,
                                          const void* pointer) {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return;
    // With a buffer bound to GL_ARRAY_BUFFER, pointer is an offset into it; otherwise it is client
    // memory that must stay valid until the draw. An index of -1 from attrib turns into a huge
    // unsigned value that GL rejects.
    gl->VertexAttribPointer(index, size, type, normalized, stride, pointer);
    gl->EnableVertexAttribArray(index);
}

void GLSLProgram::disableVertexAttribArray(GLuint index) {
    if (const FbIpuGles* gl = programGles()) gl->DisableVertexAttribArray(index);
}

void GLSLProgram::set2DTextureUnit(int unit, GLuint texture, const char* name) const {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return;
    // The texture unit is selected by enum but the sampler takes the plain number: unit 2
    // activates GL_TEXTURE2 and stores 2. The unit remains active afterwards.
    gl->ActiveTexture(GL_TEXTURE0 + GLenum(unit));
    gl->BindTexture(GL_TEXTURE_2D, texture);
    gl->Uniform1i(gl->GetUniformLocation(mId, name), unit);
}

void GLSLProgram::set2D_OES_TextureUnit(int unit, GLuint texture, const char* name) const {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return;
    gl->ActiveTexture(GL_TEXTURE0 + GLenum(unit));
    // External images have a binding point of their own, so the shader must declare this sampler
    // as samplerExternalOES.
    gl->BindTexture(kTextureExternalOes, texture);
    gl->Uniform1i(gl->GetUniformLocation(mId, name), unit);
}

void GLSLProgram::setUniform(const char* name, int value) const {
    // An unknown name gives location -1, which GL silently ignores.
    if (const FbIpuGles* gl = programGles()) gl->Uniform1i(gl->GetUniformLocation(mId, name), value);
}

void GLSLProgram::setUniform(const char* name, float value) const {
    // The argument's type picks the overload: 1 goes to the int version and 1.0f to this one. GL
    // rejects an int written to a float uniform.
    if (const FbIpuGles* gl = programGles()) gl->Uniform1f(gl->GetUniformLocation(mId, name), value);
}

namespace {

// One vector of count (1..4) values; 0 and 5 do nothing; a null array or another count is refused.
template <typename T, typename Setter>
void setVector(const FbIpuGles* (*calls)(), GLuint program, const char* name, const T* values, int count,
               Setter FbIpuGles::*const (&setters)[4]) {
    if (values == nullptr || count < 0 || count > 5) {
        DIZ_LOGE(ALGO_FACEBEAUTY, "setUniform %s: input error, values %p, count %d", name != nullptr ? name : "",
                 static_cast<const void*>(values), count);
        return;
    }
    // The call table is fetched only for counts that have a setter. A count of 3 then picks entry
    // 2, the three-component call, and sends one vector.
    const FbIpuGles* gl = count >= 1 && count <= 4 ? calls() : nullptr;
    if (gl == nullptr) return;
    (gl->*setters[count - 1])(gl->GetUniformLocation(program, name), 1, values);
}

// Entry n handles n + 1 components, so the order matters here and in the float table.
constexpr PFNGLUNIFORM1IVPROC FbIpuGles::*kIntVectors[4] = {&FbIpuGles::Uniform1iv, &FbIpuGles::Uniform2iv,
                                                           &FbIpuGles::Uniform3iv, &FbIpuGles::Uniform4iv};
constexpr PFNGLUNIFORM1FVPROC FbIpuGles::*kFloatVectors[4] = {&FbIpuGles::Uniform1fv, &FbIpuGles::Uniform2fv,
                                                             &FbIpuGles::Uniform3fv, &FbIpuGles::Uniform4fv};

}  // namespace

void GLSLProgram::setUniform(const char* name, const int* values, int count) const {
    setVector(programGles, mId, name, values, count, kIntVectors);
}

void GLSLProgram::setUniform(const char* name, const float* values, int count) const {
    setVector(programGles, mId, name, values, count, kFloatVectors);
}

void GLSLProgram::setUBOAndBuf(GLuint binding, GLuint buffer, const void* data, int size, const char* blockName) const {
    const FbIpuGles* gl = programGles();
    if (gl == nullptr) return;
    const GLuint block = gl->GetUniformBlockIndex(mId, blockName);
    // The block and the buffer meet at the binding number: this ties the block to it, and
    // BindBufferBase below ties the buffer.
    gl->UniformBlockBinding(mId, block, binding);
    GLint blockSize = 0;
    gl->GetActiveUniformBlockiv(mId, block, GL_UNIFORM_BLOCK_DATA_SIZE, &blockSize);
    // A size mismatch is only logged; the upload goes ahead with the block's real size.
    if (size != blockSize) DIZ_LOGE(ALGO_FACEBEAUTY, "UBO %s size should be %d", blockName, size);
    gl->BindBuffer(GL_UNIFORM_BUFFER, buffer);
    // The store takes the block's size; no more of the caller's data is read than it gave.
    if (data != nullptr && size >= blockSize) {
        gl->BufferData(GL_UNIFORM_BUFFER, blockSize, data, GL_DYNAMIC_DRAW);
    } else {
        // With a block of 64 bytes and 48 supplied, 64 are allocated, 48 filled and the last 16
        // left undefined. With 80 supplied, the branch above copies the first 64.
        gl->BufferData(GL_UNIFORM_BUFFER, blockSize, nullptr, GL_DYNAMIC_DRAW);
        if (data != nullptr && size > 0) gl->BufferSubData(GL_UNIFORM_BUFFER, 0, size, data);
    }
    gl->BindBufferBase(GL_UNIFORM_BUFFER, binding, buffer);
}

}  // namespace android
