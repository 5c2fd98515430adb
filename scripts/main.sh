#!/usr/bin/env bash
# The main job: build, then solve the sample collection without a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
./build/cli/brenmoor-cli sample_problems.cp
