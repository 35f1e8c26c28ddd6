#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless: once in a normal
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
"$raiz/scripts/dependencias.sh"

"$raiz/scripts/compila.sh" "$raiz/build"
(cd "$raiz/build" && ctest --output-on-failure -j"$(nproc)")

if [ "${ZERIX_SEM_SANITIZADORES:-0}" != 1 ]; then
  ZERIX_TIPO_BUILD=Debug "$raiz/scripts/compila.sh" "$raiz/build-asan" -DZERIX_SANITIZERS=ON
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$raiz/build-asan" && ctest --output-on-failure -j"$(nproc)" -LE lento)
fi
