#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given), with every warning on.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
pasta="${1:-$raiz/build}"
shift || true
# With ccache, clones of the project in other folders (CI's fresh clone) reuse each other's objects.
export CCACHE_BASEDIR="$raiz" CCACHE_NOHASHDIR=1
cmake -S "$raiz" -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="${ZERIX_TIPO_BUILD:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$pasta" -j"$(nproc)"
