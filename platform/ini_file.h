// Private profile (ini) files: sections of key=value lines, read with
// defaults and written back key by key, other keys and sections kept.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace platform {

// The value of key in section, or defaultValue when the file, the section or
// the key is missing. Section and key names compare without letter case.
std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path);
// The leading decimal number of the value, or defaultValue.
long long GetPrivateProfileInt(const std::string& section, const std::string& key, long long defaultValue,
                               const std::string& path);
// Replaces or adds the key (in place, or at the end of its section, or in a
// new section at the end of the file). False when the file cannot be written.
bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& path);
// The same for several keys of one section, in one rewrite of the file: a
// failed write leaves the file as it was, with none of the keys changed.
bool WritePrivateProfileStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& values,
                                const std::string& path);

}  // namespace platform
