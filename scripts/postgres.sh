#!/usr/bin/env bash
# A private PostgreSQL cluster for the tests and for trying zerix --pg: it lives in one folder,
# listens only on a Unix socket inside that folder (no TCP port) and trusts local connections,
# which only the folder's owner (and root) can reach.
#
#   scripts/postgres.sh inicia PASTA   creates and starts the cluster in PASTA (new or empty) and
#                                      prints its libpq connection text (superuser "postgres")
#   scripts/postgres.sh para PASTA     stops the cluster and removes PASTA
#
# PostgreSQL refuses to run as root: under root the cluster belongs to the system user
# "postgres" (created by Debian's package), which then owns PASTA.
set -euo pipefail

uso() {
  echo "Uso: $0 inicia PASTA | para PASTA" >&2
  exit 2
}

[ $# -eq 2 ] || uso
acao="$1"
pasta="$2"
porta=5432

binarios() {
  local versao
  versao="$(ls /usr/lib/postgresql 2>/dev/null | sort -V | tail -n 1)"
  if [ -z "$versao" ] || [ ! -x "/usr/lib/postgresql/$versao/bin/initdb" ]; then
    return 1
  fi
  echo "/usr/lib/postgresql/$versao/bin"
}

instala() {
  echo "Instalando o PostgreSQL (pacotes do Debian)..." >&2
  local sudo_=""
  [ "$(id -u)" -ne 0 ] && sudo_="sudo"
  $sudo_ apt-get update -qq >&2
  DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends postgresql >&2
}

# Runs a PostgreSQL program as the cluster's owner.
como_dono() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

inicia() {
  local bin
  bin="$(binarios)" || { instala; bin="$(binarios)"; } || {
    echo "PostgreSQL não encontrado em /usr/lib/postgresql após a instalação." >&2
    exit 1
  }
  mkdir -p "$pasta"
  pasta="$(cd "$pasta" && pwd)"
  if [ -n "$(ls -A "$pasta")" ]; then
    echo "A pasta $pasta não está vazia." >&2
    exit 1
  fi
  chmod 700 "$pasta"
  if [ "$(id -u)" -eq 0 ]; then
    getent passwd postgres >/dev/null || { echo "O usuário postgres não existe." >&2; exit 1; }
    chown postgres: "$pasta"
    if ! runuser -u postgres -- test -w "$pasta"; then
      echo "O usuário postgres não alcança $pasta (use uma pasta temporária como /tmp)." >&2
      exit 1
    fi
  fi

  como_dono "$bin/initdb" -D "$pasta/dados" -U postgres -A trust -E UTF8 --locale=C.UTF-8 \
    >"$pasta/initdb.log" 2>&1 || {
    cat "$pasta/initdb.log" >&2
    exit 1
  }
  # Throw-away data: durability settings off, which makes CREATE DATABASE and the tests fast.
  como_dono "$bin/pg_ctl" -D "$pasta/dados" -l "$pasta/servidor.log" -w -t 60 \
    -o "-c listen_addresses='' -c unix_socket_directories='$pasta' -p $porta -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
    start >/dev/null || {
    cat "$pasta/servidor.log" >&2
    exit 1
  }
  echo "host=$pasta port=$porta user=postgres dbname=postgres"
}

para() {
  [ -d "$pasta" ] || return 0
  local bin
  if [ -f "$pasta/dados/postmaster.pid" ] && bin="$(binarios)"; then
    como_dono "$bin/pg_ctl" -D "$pasta/dados" -m fast -w -t 60 stop >/dev/null 2>&1 ||
      echo "Não foi possível parar o PostgreSQL de $pasta." >&2
  fi
  # Only a folder this script made (or an empty one) is removed.
  if [ -d "$pasta/dados" ] || [ -z "$(ls -A "$pasta")" ]; then
    rm -rf "$pasta"
  else
    echo "$pasta não parece um cluster criado por $0; não foi removida." >&2
  fi
}

case "$acao" in
  inicia) inicia ;;
  para) para ;;
  *) uso ;;
esac
