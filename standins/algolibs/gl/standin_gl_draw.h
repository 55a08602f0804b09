// Full-screen drawing for GLES stand-ins: a program of a vertex and a fragment shader, drawn once
// over a whole target texture on the caller's current context.
#pragma once

#include <GLES3/gl32.h>

#include "standin_rt.h"

namespace standin_gl {

// The vertex shader of a triangle that covers the target.
constexpr const char* kFullScreenVertex = R"(#version 320 es
void main() {
    vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
    gl_Position = vec4(p, 0.0, 1.0);
})";

inline GLuint compile(GLenum type, const char* text) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// The linked program of the full-screen vertex shader and fragment, or 0.
inline GLuint program(const char* fragment) {
    GLuint v = compile(GL_VERTEX_SHADER, kFullScreenVertex);
    GLuint f = compile(GL_FRAGMENT_SHADER, fragment);
    GLuint p = 0;
    if (v != 0 && f != 0) {
        p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLint ok = 0;
        glGetProgramiv(p, GL_LINK_STATUS, &ok);
        if (!ok) {
            glDeleteProgram(p);
            p = 0;
        }
    }
    if (v != 0) glDeleteShader(v);
    if (f != 0) glDeleteShader(f);
    return p;
}

// Draws fragment over the whole of texture out; uniforms(program, width, height) binds the
// inputs. False (journalled) when GL refuses.
template <typename Uniforms>
bool drawInto(standin_lib* L, const char* fragment, int out, Uniforms uniforms) {
    GLuint prog = program(fragment);
    if (prog == 0) {
        standin_journal(L, "draw: program failed");
        return false;
    }
    GLint width = 0, height = 0;
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(out));
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    GLuint fbo = 0, vao = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(out), 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glViewport(0, 0, width, height);
        glUseProgram(prog);
        uniforms(prog, width, height);
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glFinish();
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &vao);
        glUseProgram(0);
    } else {
        standin_journal(L, "draw: framebuffer incomplete");
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteProgram(prog);
    return complete && glGetError() == GL_NO_ERROR;
}

}  // namespace standin_gl
