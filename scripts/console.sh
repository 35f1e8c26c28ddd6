#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo base on first use and opens the console.
# After the first run it opens at once: the package check runs again only when the package list
# changed, CMake configures only a new build folder, and a build with nothing changed does nothing.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
build="$raiz/build"
marca="$build/.dependencias.sha256"
assinatura="$(sha256sum "$raiz/scripts/dependencias.sh" | cut -d' ' -f1)"
if [ ! -f "$marca" ] || [ "$(cat "$marca")" != "$assinatura" ]; then
  "$raiz/scripts/dependencias.sh"
  mkdir -p "$build"
  echo "$assinatura" > "$marca"
fi
if [ ! -f "$build/build.ninja" ]; then
  "$raiz/scripts/compila.sh" "$build"
else
  if ! saida="$(cmake --build "$build" --target zerix integracao_roteirizacao -j"$(nproc)" 2>&1)"; then
    echo "$saida" >&2
    exit 1
  fi
  grep -v -e '^ninja: no work to do' -e 'Re-checking globbed directories' <<<"$saida" || true
fi
base="${ZERIX_BASE:-$raiz/demo}"
if [ ! -f "$base/ZERIX_BASE.db" ]; then
  "$build/bin/zerix" --base "$base" init --demo
fi
exec "$build/bin/zerix" --base "$base" console "$@"
