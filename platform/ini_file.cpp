#include "platform/ini_file.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "platform/file_utils.h"
#include "platform/text_utils.h"

namespace platform {

namespace {

std::string Trim(const std::string& s)
{
    size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

bool SameName(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::vector<std::string> ReadLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Section name of a "[name]" line, or false.
bool SectionOf(const std::string& line, std::string& name)
{
    std::string t = Trim(line);
    if (t.size() < 2 || t.front() != '[' || t.back() != ']')
        return false;
    name = Trim(t.substr(1, t.size() - 2));
    return true;
}

// Key and value of a "key=value" line, or false.
bool KeyOf(const std::string& line, std::string& key, std::string& value)
{
    size_t eq = line.find('=');
    if (eq == std::string::npos)
        return false;
    std::string t = Trim(line);
    if (t.empty() || t[0] == ';')
        return false;
    key = Trim(line.substr(0, eq));
    value = Trim(line.substr(eq + 1));
    return true;
}

}  // namespace

std::string GetPrivateProfileString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue, const std::string& path)
{
    bool inSection = false;
    for (const std::string& line : ReadLines(path)) {
        std::string name, k, v;
        if (SectionOf(line, name)) {
            inSection = SameName(name, section);
            continue;
        }
        if (inSection && KeyOf(line, k, v) && SameName(k, key))
            return v;
    }
    return defaultValue;
}

long long GetPrivateProfileInt(const std::string& section, const std::string& key, long long defaultValue,
                               const std::string& path)
{
    std::string v = GetPrivateProfileString(section, key, std::string(), path);
    if (v.empty())
        return defaultValue;
    char* end = nullptr;
    long long n = std::strtoll(v.c_str(), &end, 10);
    return end == v.c_str() ? defaultValue : n;
}

bool WritePrivateProfileStrings(const std::string& section,
                                const std::vector<std::pair<std::string, std::string>>& values,
                                const std::string& path)
{
    std::vector<std::string> lines = ReadLines(path);
    for (const auto& [key, value] : values) {
        bool inSection = false, sectionSeen = false, done = false;
        size_t insertAt = lines.size();
        for (size_t i = 0; i < lines.size() && !done; ++i) {
            std::string name, k, v;
            if (SectionOf(lines[i], name)) {
                if (inSection) {
                    insertAt = i;
                    break;
                }
                inSection = SameName(name, section);
                if (inSection) {
                    sectionSeen = true;
                    insertAt = i + 1;
                }
                continue;
            }
            if (!inSection)
                continue;
            if (KeyOf(lines[i], k, v) && SameName(k, key)) {
                lines[i] = key + "=" + value;
                done = true;
            } else if (!Trim(lines[i]).empty()) {
                insertAt = i + 1;
            }
        }
        if (!done) {
            if (!sectionSeen) {
                lines.push_back("[" + section + "]");
                insertAt = lines.size();
            }
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), key + "=" + value);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + '\n';
    return WriteWholeFile(Utf8ToWide(path.data(), path.size()), TPreviousFile::Replace, text) ==
           TWriteResult::Written;
}

bool WritePrivateProfileString(const std::string& section, const std::string& key, const std::string& value,
                               const std::string& path)
{
    return WritePrivateProfileStrings(section, {{key, value}}, path);
}

}  // namespace platform
