#!/usr/bin/env bash
# Installs the Debian packages that are missing: with --run only what building
# and running Tarvenix need (scripts/run.sh); without, also the test
# toolchain that scripts/test.sh uses (GoogleTest, libvterm, clang, CUPS for
# the test queues, poppler's tools).
set -euo pipefail
run_packages=(cmake ninja-build g++ pkg-config libcups2-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core
              libqpdf-dev libpoppler-cpp-dev)
test_packages=(man-db libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev cups-daemon cups-client cups
               clang clang-format clang-tidy libclang-rt-14-dev poppler-utils cups-filters qpdf)
packages=("${run_packages[@]}")
if [ "${1:-}" != "--run" ]; then packages+=("${test_packages[@]}"); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "Please install these Debian packages first: ${missing[*]}" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
