#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given), with every warning on.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
pasta="${1:-$raiz/build}"
shift || true
cmake -S "$raiz" -B "$pasta" -G Ninja -DCMAKE_BUILD_TYPE="${ZERIX_TIPO_BUILD:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$pasta" -j"$(nproc)"
