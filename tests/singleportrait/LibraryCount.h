// Libraries the product opened and has not closed yet (LibraryCount.cpp wraps dlopen and
// dlclose; the libraries are never unmapped, so a missing close shows nowhere else).
#pragma once

namespace sptest {
int librariesOpen();
}  // namespace sptest
