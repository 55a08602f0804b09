// Folder listing, path-list search and raw image dumps of the regression test.
#pragma once

#include <string>
#include <vector>

#include "DIZAlgoImageV2.h"

// Appends folder + "/" + name for every entry but "." and "..", in listing order; -1 (list
// untouched) when the folder does not open.
int getFiles(const std::string& folder, std::vector<std::string>& files);
// Index of the first path containing pattern (an empty pattern matches the first); -1 for none.
int checkFileExist(std::vector<std::string> paths, std::string pattern);
// Writes every plane's plane_size bytes to "<prefix>_<w>x<h>_<stride>x<scanline>.NV21".
int dumpImage(const char* prefix, Image* image);
