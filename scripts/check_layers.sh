#!/usr/bin/env bash
# Fails when a source file includes a header of a higher layer.
# Layers, lowest first: platform, board, storage, registers, problem, online,
# engine, shell, then the front ends cli and app, which may include everything below them
# but not each other. A file may include its own layer and lower ones.
# Usage: check_layers.sh [SOURCE_ROOT]   (default: the folder above this one)
# Prints each offending include as file:line and exits 1 when there is one.
set -euo pipefail

root="${1:-$(dirname "$0")/..}"
cd "$root"

layers=(platform board storage registers problem online engine shell cli app)
folders=()
for layer in "${layers[@]}"; do
  [ -d "$layer" ] && folders+=("$layer")
done
if [ ${#folders[@]} -eq 0 ]; then
  echo "check_layers: no layer folders under $root" >&2
  exit 2
fi

violations=$(
  find "${folders[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r awk '
      BEGIN {
        n = split("platform board storage registers problem online engine shell", lower, " ")
        for (i = 1; i <= n; ++i)
          rank[lower[i]] = i
        rank["cli"] = n + 1
        rank["app"] = n + 1
      }
      # The top folder of a path from the root, after resolving "." and ".."
      # against the including file (includes are normally written from the root).
      function layer_of(path, from,    parts, kept, n, k, i) {
        if (path ~ /^\.\.?\//) {
          sub(/\/[^\/]*$/, "", from)
          path = from "/" path
        }
        n = split(path, parts, "/")
        k = 0
        for (i = 1; i <= n; ++i) {
          if (parts[i] == "." || parts[i] == "")
            continue
          if (parts[i] == "..") {
            if (k > 0)
              --k
            continue
          }
          kept[++k] = parts[i]
        }
        return k > 1 ? kept[1] : ""
      }
      /^[ \t]*#[ \t]*include[ \t]*"/ {
        header = $0
        sub(/^[ \t]*#[ \t]*include[ \t]*"/, "", header)
        sub(/".*$/, "", header)
        own = FILENAME
        sub(/\/.*$/, "", own)
        target = layer_of(header, FILENAME)
        if (!(target in rank) || target == own)
          next
        if (rank[target] > rank[own])
          printf "%s:%d: %s includes \"%s\" of the higher layer %s\n", FILENAME, FNR, own, header, target
        else if (rank[target] == rank[own])
          printf "%s:%d: %s includes \"%s\" of the other front end %s\n", FILENAME, FNR, own, header, target
      }
    '
)

if [ -n "$violations" ]; then
  echo "$violations"
  echo "check_layers: $(echo "$violations" | wc -l) include(s) break the layers" >&2
  exit 1
fi
echo "check_layers: every include stays within its layer or below"
