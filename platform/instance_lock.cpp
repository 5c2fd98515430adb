#include "platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace platform {

TInstanceLock::TInstanceLock(const std::string& name, const std::string& folder)
{
    std::string base;
    for (unsigned char c : name)
        if (std::isalnum(c) || c == '-' || c == '_')
            base += static_cast<char>(c);
    std::string where = folder;
    if (where.empty()) {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::error_code error;
        where = runtime && *runtime ? runtime : std::filesystem::temp_directory_path(error).string();
    }
    // The user's id in the name: instances of other users are no concern.
    m_sPath = where + "/" + base + "-" + std::to_string(getuid()) + ".lock";
    m_nFile = open(m_sPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_nFile < 0) {
        m_bFurther = true;
        return;
    }
    m_bFurther = flock(m_nFile, LOCK_EX | LOCK_NB) != 0;
}

TInstanceLock::~TInstanceLock()
{
    if (m_nFile >= 0)
        close(m_nFile);
}

}  // namespace platform
