// The colour-retention node's suite fixture: the shared records, message and chroma helpers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AIColorFixture.h"

class AIColorNode : public AIColorTest {
protected:
    // Messages that begin with head and end with tail (a time in ms between them).
    static size_t around(const std::vector<std::string>& lines, const std::string& head, const std::string& tail) {
        return size_t(std::count_if(lines.begin(), lines.end(), [&](const std::string& m) {
            return m.size() > head.size() + tail.size() && m.compare(0, head.size(), head) == 0 &&
                   m.compare(m.size() - tail.size(), tail.size(), tail) == 0 &&
                   m.find_first_not_of("0123456789", head.size()) == m.size() - tail.size();
        }));
    }
    static std::string pointer(const void* p) {
        char text[32];
        std::snprintf(text, sizeof(text), "%p", p);
        return text;
    }
    // The first chroma byte of an NV buffer at pixel (x, y); paintChroma sets every chroma byte.
    static uint8_t chromaAt(void* buffer, int x, int y) {
        return DizHostBuffers::planeRow(buffer, 1, uint32_t(y / 2))[x / 2 * 2];
    }
    static void paintChroma(void* buffer, uint8_t value) {
        DizHostBufferLayout l{};
        ASSERT_TRUE(DizHostBuffers::layout(buffer, &l));
        for (uint32_t y = 0; y < l.planes[1].rows; ++y) std::memset(DizHostBuffers::planeRow(buffer, 1, y), value, l.planes[1].rowBytes);
    }
    // Input 0's face record: one face, in the frame's own pixels (no face space given).
    static void oneFace(RtbFrame& f, uint32_t left, uint32_t top, uint32_t width, uint32_t height) {
        faces(f, {{left, top, width, height}});
    }
    // The same with faces of (left, top, width, height) and their roll angles.
    static void faces(RtbFrame& f, const std::vector<std::array<uint32_t, 4>>& rects, const std::vector<float>& rolls = {}) {
        ::PlatformFaceROIInfo info{};
        info.faceNum = uint32_t(rects.size());
        for (size_t i = 0; i < rects.size(); ++i) info.faces[i] = {rects[i][0], rects[i][1], rects[i][2], rects[i][3], {}};
        for (size_t i = 0; i < rolls.size(); ++i) info.roll[i] = rolls[i];
        std::vector<uint8_t> b(sizeof(info));
        std::memcpy(b.data(), &info, sizeof(info));
        f.setTagBytes(0, "com.tavro.PlatformFaceROIInfoDIZ", b.data(), b.size());
    }
};
