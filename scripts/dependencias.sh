#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the demo and the tests need and is missing.
set -euo pipefail

pacotes=(
  build-essential cmake ninja-build pkg-config ccache
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql
  libsqlite3-dev sqlite3 libpq-dev postgresql
  libcurl4-openssl-dev nlohmann-json3-dev libxlsxwriter-dev libcpp-httplib-dev openssl
  libgtest-dev
  python3 python3-xlrd python3-openpyxl libfreexl-dev poppler-utils
  dash
  qt6-translations-l10n
  # Programs the tests start besides these: localedef builds a pt_BR locale from the locales
  # package's sources; nm comes with build-essential's binutils; runuser with util-linux.
  locales binutils
)
if [ "${ZERIX_LIBREOFFICE:-0}" = 1 ]; then
  pacotes+=(libreoffice-calc-nogui)
fi

faltam=()
for pacote in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$pacote" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$pacote")
done
[ ${#faltam[@]} -eq 0 ] && exit 0

echo "Instalando: ${faltam[*]}"
sudo_=""
[ "$(id -u)" -ne 0 ] && sudo_="sudo"
$sudo_ apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq --no-install-recommends "${faltam[@]}"
