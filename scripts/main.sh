#!/usr/bin/env bash
# The main job: build, then count the legal move tree of the start position.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/bench/perft "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w" 5
