#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite headless: once in a normal
# build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
#
# Every database test runs on SQLite and on PostgreSQL. The PostgreSQL server is the one named by
# ZERIX_TESTE_PG (libpq connection text of a role that may create databases); without it a
# private cluster is started in a temporary folder (scripts/postgres.sh) and stopped on every way
# out. ZERIX_SEM_POSTGRES=1 runs SQLite only.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
export QT_QPA_PLATFORM=offscreen
"$raiz/scripts/dependencias.sh"

"$raiz/scripts/compila.sh" "$raiz/build"

if [ -z "${ZERIX_TESTE_PG:-}" ] && [ "${ZERIX_SEM_POSTGRES:-0}" != 1 ]; then
  pasta_pg="$(mktemp -d "${TMPDIR:-/tmp}/zerix-pg.XXXXXX")"
  trap '"$raiz/scripts/postgres.sh" para "$pasta_pg"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  trap 'exit 129' HUP
  ZERIX_TESTE_PG="$("$raiz/scripts/postgres.sh" inicia "$pasta_pg")"
  export ZERIX_TESTE_PG
  echo "PostgreSQL de teste: $ZERIX_TESTE_PG"
fi

(cd "$raiz/build" && ctest --output-on-failure -j"$(nproc)")

if [ "${ZERIX_SEM_SANITIZADORES:-0}" != 1 ]; then
  ZERIX_TIPO_BUILD=Debug "$raiz/scripts/compila.sh" "$raiz/build-asan" -DZERIX_SANITIZERS=ON
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  (cd "$raiz/build-asan" && ctest --output-on-failure -j"$(nproc)" -LE lento)
fi
