#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/cli_runner.h"
#include "shell/program_shell.h"

namespace {

// A standard stream the caller closed is held by /dev/null opened for
// reading: a file the program opens later cannot take its number (results
// would land in it), and every write to it fails, so lost output is seen.
void HoldClosedStandardStreams()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int held = open("/dev/null", O_RDONLY);
        if (held >= 0 && held != fd) {
            dup2(held, fd);
            close(held);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    HoldClosedStandardStreams();
    // As the desktop program starts: options.ini of the working directory,
    // the instance lock (a second instance only reads the answer files), the
    // program log. No message box and no message channel on the console.
    TProgramStart start;
    start.m_bShowFurtherInstanceNote = false;
    start.m_bReadMessageChannel = false;
    start.m_bCheckAutoSave = false;
    start.m_bPrefillPools = false;
    StartProgram(start);
    int status = RunConsoleSolver(argc, argv, stdout, stderr);
    // Online lookups still under way get a short while; one that does not
    // end then is not waited for.
    const bool ended = ShutdownProgram(2000);
    // The last buffered results are written by the close; a failure there
    // loses them as surely as a failed write.
    errno = 0;
    if (std::fclose(stdout) != 0 && status != CLI_OUTPUT_FAILED) {
        std::fprintf(stderr, "brenmoor-cli: the results could not be written: %s\n",
                     std::strerror(errno ? errno : EIO));
        status = CLI_OUTPUT_FAILED;
    }
    ExitProgram(status, ended);
}
