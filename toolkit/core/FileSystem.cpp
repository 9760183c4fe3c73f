/*
 * True only for a name whose status can be read, that exists and is no folder; an empty name is
 * false at once.
 */
#include <LayoutBox/FileSystem.h>

#include <filesystem>
#include <system_error>

namespace tk {

bool FileExists(const std::string& FileName) {
    if (FileName.empty())
        return false;
    std::error_code ec;
    auto st = std::filesystem::status(FileName, ec);
    return !ec && std::filesystem::exists(st) && !std::filesystem::is_directory(st);
}

} // namespace tk
