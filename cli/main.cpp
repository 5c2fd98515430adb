#include <cstdio>

#include "cli/cli_runner.h"

int main(int argc, char** argv)
{
    return RunConsoleSolver(argc, argv, stdout, stderr);
}
