#!/usr/bin/env bash
# Installs what is missing, builds, creates the embedded demo base on first use and opens the console.
# The outside services simulator (zerix servicos) runs for the demo base while the console is open,
# unless one that serves this same base already answers on its port.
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

base_absoluta="$(cd "$base" && pwd)"

saude_servicos() {
  ( exec 3<>"/dev/tcp/127.0.0.1/$porta_servicos" &&
    printf 'GET /saude HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n' >&3 &&
    timeout 2 cat <&3 ) 2>/dev/null || true
}
# /saude names the base the simulator serves: one started for another base would refuse every
# login (each demo base draws its own passwords).
servicos_desta_base() {
  saude_servicos | grep -qF "\"base\":\"$base_absoluta\""
}
servicos_no_ar() {
  saude_servicos | grep -q '"situacao":"ok"'
}

simulador=""
if ! servicos_desta_base && servicos_no_ar; then
  outra="$(saude_servicos | grep -o '"base":"[^"]*"' | cut -d'"' -f4)"
  echo "Aviso: a porta $porta_servicos atende o simulador da base ${outra:-desconhecida}, não de $base_absoluta;" \
       "encerre-o para que o console use um simulador desta base." >&2
elif ! servicos_desta_base; then
  "$zerix" --base "$base" servicos --porta "$porta_servicos" >>"$base/servicos.log" 2>&1 &
  simulador=$!
  trap 'kill -TERM "$simulador" 2>/dev/null; wait "$simulador" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    servicos_desta_base && break
    sleep 0.1
  done
  servicos_desta_base || echo "Aviso: o simulador de serviços não respondeu; veja $base/servicos.log" >&2
fi
"$zerix" --base "$base" console "$@"
