#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo base on first use and opens the console.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
"$raiz/scripts/dependencias.sh"
"$raiz/scripts/compila.sh"
base="${ZERIX_BASE:-$raiz/demo}"
if [ ! -f "$base/ZERIX_BASE.db" ]; then
  "$raiz/build/bin/zerix" --base "$base" init --demo
fi
exec "$raiz/build/bin/zerix" --base "$base" console "$@"
