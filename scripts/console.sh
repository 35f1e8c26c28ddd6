#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo base on first use and opens the console.
# The outside services simulator (zerix servicos) runs for the demo base while the console is open,
# unless one already answers on its port.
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
zerix="$raiz/build/bin/zerix"
porta_servicos=8765
if [ ! -f "$base/ZERIX_BASE.db" ]; then
  "$zerix" --base "$base" init --demo
fi

servicos_no_ar() {
  ( exec 3<>"/dev/tcp/127.0.0.1/$porta_servicos" &&
    printf 'GET /saude HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3 &&
    timeout 2 cat <&3 | grep -q '"situacao":"ok"' ) 2>/dev/null
}

simulador=""
if ! servicos_no_ar; then
  "$zerix" --base "$base" servicos --porta "$porta_servicos" >>"$base/servicos.log" 2>&1 &
  simulador=$!
  trap 'kill -TERM "$simulador" 2>/dev/null; wait "$simulador" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    servicos_no_ar && break
    sleep 0.1
  done
  servicos_no_ar || echo "Aviso: o simulador de serviços não respondeu; veja $base/servicos.log" >&2
fi
"$zerix" --base "$base" console "$@"
