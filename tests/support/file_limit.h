// Writes that fail half-way, as on a full disk: the work runs in a forked
// child whose files may not grow past a size limit (a write past it fails
// with EFBIG; SIGXFSZ, which would kill the child, is ignored).
#pragma once

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

namespace file_limit {

// The exit code of work() run under the limit; -1 when the child died
// otherwise, 99 when work threw.
inline int RunWithFileSizeLimit(uint64_t limitBytes, const std::function<int()>& work)
{
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(limitBytes), static_cast<rlim_t>(limitBytes)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(98);
        int code;
        try {
            code = work();
        } catch (...) {
            code = 99;
        }
        ::_exit(code);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Every file of a folder (not below it) with its bytes; a sub-folder by its
// name alone.
inline std::map<std::string, std::string> FolderContents(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_directory()) {
            files[entry.path().filename().string() + "/"] = "";
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

// The check every writer of the program's files must pass: two saves cut
// short by the limit both tell their caller, and leave the folder (the
// previous file, its ".BAK", no temporary file) byte for byte as it was.
// save() returns true when it reported success.
inline void ExpectFailedSavesChangeNothing(const std::filesystem::path& folder, uint64_t limitBytes,
                                           const std::function<bool()>& save)
{
    const auto before = FolderContents(folder);
    const int code = RunWithFileSizeLimit(limitBytes, [&] {
        const bool first = save();
        const bool second = save();
        return (first ? 1 : 0) | (second ? 2 : 0);
    });
    EXPECT_EQ(code, 0) << "1 or 2: a cut save reported success; 98/99/-1: the child failed";
    const auto after = FolderContents(folder);
    std::string listing;
    for (const auto& [name, bytes] : after)
        listing += " " + name + (before.count(name) && before.at(name) == bytes ? "" : "(changed)");
    EXPECT_TRUE(after == before) << "files after the cut saves:" << listing;
}

}  // namespace file_limit
