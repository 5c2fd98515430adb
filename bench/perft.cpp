// perft FEN DEPTH [--divide]: leaf count of the legal move tree.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/chess_exception.h"
#include "board/move_writer.h"
#include "board/perft.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: perft FEN DEPTH [--divide]\n");
        return 2;
    }
    const int depth = std::atoi(argv[2]);
    if (depth < 1 || depth > 12) {
        std::fprintf(stderr, "perft: DEPTH must be 1 to 12\n");
        return 2;
    }
    const bool divide = argc > 3 && std::strcmp(argv[3], "--divide") == 0;
    try {
        TRootPosition root(argv[1], depth);
        const auto start = std::chrono::steady_clock::now();
        uint64_t nodes = 0;
        if (divide) {
            for (const auto& [move, count] : PerftDivide(root.Board(), depth)) {
                std::printf("%s %llu\n", move.c_str(), static_cast<unsigned long long>(count));
                nodes += count;
            }
        } else {
            nodes = Perft(root.Board(), depth);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // A position deep in the tree had more moves than a list holds.
        if (DroppedMoveCount() != 0) {
            std::fprintf(stderr, "perft: a move list overflowed below the root; the count is not exact\n");
            return 1;
        }
        std::printf("nodes %llu\n", static_cast<unsigned long long>(nodes));
        std::printf("nps %.0f\n", seconds > 0 ? nodes / seconds : 0.0);
    } catch (const ChessException& e) {
        std::fprintf(stderr, "perft: %s\n", e.m_Message.c_str());
        return 1;
    }
    return 0;
}
