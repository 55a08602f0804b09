// One GLES program of the gallery-edit GPU passes: compiled from source and linked, saved to and
// created from a driver binary file (4-byte format, then the binary), and thin setters. Needs the
// caller's context current; never deletes its program by itself (ReleaseProgram does).
#pragma once

#include <GLES3/gl32.h>

#include <cstdint>
#include <string>

#include "DIZExport.h"

namespace android {

class DIZ_EXPORT GLSLProgram {
public:
    GLSLProgram();

    bool CreateProgramFromSourceString(const char* vertexSource, const char* fragmentSource);
    // Links two compiled shaders and deletes them either way.
    bool CreateProgramFromID(GLuint vertexShader, GLuint fragmentShader);
    // kind "PROGRAM" checks the link status, any other the compile status; the info log is logged.
    bool checkCompileErrors(GLuint object, std::string kind);
    bool CreateProgramFromBinary(const char* path);
    // False when the file cannot be opened or the program is not linked.
    bool SaveProgramToBinary(const char* path);
    void ReleaseProgram();

    void use();
    GLuint get_id() const;
    GLint attrib(const char* name) const;
    GLint uniform(const char* name) const;
    void enableVertexAttribArray(GLuint index, GLint size, GLenum type, uint8_t normalized, GLsizei stride,
                                 const void* pointer);
    void disableVertexAttribArray(GLuint index);
    void set2DTextureUnit(int unit, GLuint texture, const char* name) const;
    void set2D_OES_TextureUnit(int unit, GLuint texture, const char* name) const;
    void setUniform(const char* name, int value) const;
    void setUniform(const char* name, float value) const;
    // count 1..4: one vector of that size; 0 and 5: nothing; others (or null values): refused.
    void setUniform(const char* name, const int* values, int count) const;
    void setUniform(const char* name, const float* values, int count) const;
    // Binds the block to binding and gives buffer a store of the block's size, filled from data
    // (at most size bytes of it).
    void setUBOAndBuf(GLuint binding, GLuint buffer, const void* data, int size, const char* blockName) const;

private:
    GLuint mId = 0;
};

}  // namespace android
