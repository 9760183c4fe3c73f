// Questions about files.
#pragma once

#include <string>

namespace tk {

// True for an existing file that is not a folder.
bool FileExists(const std::string& FileName);

} // namespace tk
