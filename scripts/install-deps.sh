#!/usr/bin/env bash
# Installs the Debian packages the build needs. As root it runs apt-get;
# otherwise it prints the exact command to run and stops.
set -euo pipefail
PKGS=(cmake ninja-build g++ pkg-config ccache
      libbullet-dev libsqlite3-dev nettle-dev libmimalloc-dev libpugixml-dev nlohmann-json3-dev libglm-dev
      libsdl2-dev libimgui-dev libstb-dev libopenal-dev libtinygltf-dev fonts-dejavu-core
      libcli11-dev
      xvfb xauth libgl1-mesa-dri libegl-dev
      libgtest-dev libgmock-dev libbenchmark-dev libmcrypt-dev
      lld                    # links the programs faster than ld.bfd
      clang libclang-rt-14-dev)  # the fuzz build: clang with libFuzzer
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
