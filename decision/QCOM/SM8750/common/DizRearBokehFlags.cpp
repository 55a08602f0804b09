// Flag rules of the rear bokeh builders.
#include "DizRearBokehFlags.h"

#include <algorithm>

namespace dizbokehflags {

namespace {

using List = std::vector<std::string>;

List::iterator firstOf(List& list, const char* name) { return std::find(list.begin(), list.end(), name); }

void eraseFirst(List& list, const char* name) {
    auto it = firstOf(list, name);
    if (it != list.end()) list.erase(it);
}

bool holds(List& list, const char* name) { return firstOf(list, name) != list.end(); }

}  // namespace

void extend(const std::string& flag, List& list, bool dropRawToYuv) {
    if (dropRawToYuv && flag == "diz_subalgo_raw2yuv") eraseFirst(list, "diz_subalgo_raw2yuv");
    if (flag == "diz_subalgo_face_beauty") {
        list.emplace_back("diz_subalgo_face_beauty_withoutmorph");
        list.emplace_back("diz_subalgo_face_beauty_morph");
        eraseFirst(list, "diz_subalgo_face_beauty");
    }
}

void arrange(List& list, FaceInfoAt faceInfoAt) {
    if (!holds(list, "diz_subalgo_face_beauty_withoutmorph")) return;
    eraseFirst(list, "diz_subalgo_face_beauty_morph");
    eraseFirst(list, "diz_subalgo_face_beauty_withoutmorph");
    eraseFirst(list, "diz_subalgo_face_info");
    list.insert(faceInfoAt == FaceInfoAt::Front ? list.begin() : firstOf(list, "diz_subalgo_prebokeh"),
                "diz_subalgo_face_info");
    if (holds(list, "diz_subalgo_portraitrepair")) {
        eraseFirst(list, "diz_subalgo_portraitrepair");
        auto bokeh = firstOf(list, "diz_subalgo_bokeh");
        if (bokeh != list.end()) list.insert(bokeh, {"diz_subalgo_portraitrepair", "diz_subalgo_face_beauty_withoutmorph"});
    } else {
        auto bokeh = firstOf(list, "diz_subalgo_bokeh");
        if (bokeh != list.end()) list.insert(bokeh, "diz_subalgo_face_beauty_withoutmorph");
    }
    auto bokeh = firstOf(list, "diz_subalgo_bokeh");
    if (bokeh != list.end()) list.insert(bokeh + 1, "diz_subalgo_face_beauty_morph");
}

void arrangeFrontPortrait(List& list) {
    const bool faceBeauty = holds(list, "diz_subalgo_face_beauty");
    if (holds(list, "diz_subalgo_single_portrait"))
        list.insert(firstOf(list, "diz_subalgo_single_portrait"), "diz_subalgo_pre_single_portrait");
    if (!faceBeauty) return;
    eraseFirst(list, "diz_subalgo_face_info");
    eraseFirst(list, "diz_subalgo_face_beauty");
    auto portrait = firstOf(list, "diz_subalgo_single_portrait");
    if (portrait != list.end())
        list.insert(portrait + 1, {"diz_subalgo_face_info", "diz_subalgo_face_beauty_fb", "diz_subalgo_face_beauty_makeup"});
}

}  // namespace dizbokehflags
