// Single-instance detection: the first program instance of a user holds a
// named lock; a further instance finds it held. In place of a named mutex
// of the session: a lock file in the user's runtime folder, locked with
// flock, released by the system when its holder ends (also by a crash).
#pragma once

#include <string>

namespace platform {

class TInstanceLock {
public:
    // name: letters, digits, "-" and "_" are kept, other characters dropped.
    // folder: where the lock file lies; empty means $XDG_RUNTIME_DIR, or
    // the temporary folder when that is not set.
    explicit TInstanceLock(const std::string& name, const std::string& folder = std::string());
    ~TInstanceLock();
    TInstanceLock(const TInstanceLock&) = delete;  // owns the lock file's descriptor
    TInstanceLock& operator=(const TInstanceLock&) = delete;

    // True when another instance holds the lock (this one then runs as a
    // further instance). A lock file that cannot be made at all counts as
    // held: the careful side (read-only caches) is taken.
    bool IsFurtherInstance() const { return m_bFurther; }
    const std::string& Path() const { return m_sPath; }

private:
    int m_nFile = -1;
    bool m_bFurther = false;
    std::string m_sPath;
};

}  // namespace platform
