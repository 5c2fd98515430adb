// Opens a large collection through the console front end and solves its
// first problem: prints the time and the peak memory of the process.
//   collection_bench [PROBLEMS]   (default 10000 two-movers)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "cli/cli_runner.h"

namespace {

long PeakResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const std::string path = "/tmp/collection_bench_" + std::to_string(::getpid()) + ".cp";
    {
        std::ofstream out(path);
        out << "UTF-8\n\n";
        for (int i = 1; i <= count; ++i)
            out << i << " #2\n{\n\tFEN: 8/3R4/5k2/8/6B1/6N1/4N3/K1B5\n\tAnswer:  Bg4-f5\n}\n\n";
    }
    const long before = PeakResidentKb();
    const auto start = std::chrono::steady_clock::now();
    const char* args[] = {"brenmoor-cli", path.c_str(), "1"};
    // The reader reports every problem it reads on the standard output.
    std::fflush(stdout);
    const int saved = ::dup(1);
    std::FILE* sink = std::freopen("/dev/null", "w", stdout);
    const int status = RunConsoleSolver(3, args, sink, stderr);
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(saved);
    std::FILE* console = ::fdopen(1, "w");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::remove(path.c_str());
    std::fprintf(console, "problems %d, exit %d, %.2f s, peak memory %ld MB (%ld MB before reading)\n", count, status,
                 seconds, PeakResidentKb() / 1024, before / 1024);
    return status;
}
