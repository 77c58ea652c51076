#!/usr/bin/env bash
# Builds the program and either starts it, runs every test or makes the installable package.
#   bash tools/setup.sh run      install what is missing, build, start the program
#   bash tools/setup.sh test     install what is missing, build, run every test
#   bash tools/setup.sh package  install what is missing, build build-package/trfp_<version>_<arch>.deb
# Works as root on a fresh Debian 12 machine; installs with apt-get only what is not there yet.
set -euo pipefail

cd "$(dirname "$0")/.."
mode=${1:-run}

# What the program needs to build and run.
run_packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libpq-dev qt6-svg-dev libqt6svg6
  qt6-image-formats-plugins libsqlite3-dev libgl-dev
  libwmf-dev libemf2svg-dev
  libcups2-dev libsodium-dev
  fonts-arphic-uming xdg-utils qt6-translations-l10n
)
# What making the package needs: dpkg-shlibdeps for its dependencies (which asks `file` what
# the programs are), and lintian to check it.
package_packages=(dpkg-dev file lintian)
# What the tests need besides: the test framework, a PDF reader, a printing system with a PDF
# queue, a PostgreSQL server for a private test cluster, clang for the fuzz target, and for the
# package's test what making the package needs and the sqlite3 shell that reads the installed
# program's store.
test_packages=(
  googletest libgtest-dev poppler-utils cups printer-driver-cups-pdf postgresql
  clang-14 libclang-rt-14-dev
  "${package_packages[@]}" sqlite3
)

packages=("${run_packages[@]}")
[ "$mode" = test ] && packages+=("${test_packages[@]}")
[ "$mode" = package ] && packages+=("${package_packages[@]}")
[ -r tools/extra-packages.txt ] && mapfile -t -O "${#packages[@]}" packages < <(grep -v '^#' tools/extra-packages.txt | grep .)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  echo "installing: ${missing[*]}"
  # The tests start a cluster of their own; installing the server must not create and start the
  # system's cluster.
  if [[ " ${missing[*]} " == *" postgresql "* ]] && [ ! -e /etc/postgresql-common/createcluster.conf ]; then
    mkdir -p /etc/postgresql-common
    echo 'create_main_cluster = false' >/etc/postgresql-common/createcluster.conf
    export UCF_FORCE_CONFFOLD=1 # keep that file
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends -o Dpkg::Options::=--force-confold "${missing[@]}"
fi

jobs=$(nproc)
case "$mode" in
  run)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DTRFP_BUILD_TESTS=OFF
    cmake --build build -j"$jobs" --target trfp
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "no graphical session found: starting the program on a virtual screen (xvfb-run)"
      command -v xvfb-run >/dev/null || apt-get install -y -qq xvfb xauth
      exec xvfb-run -a -s "-screen 0 1600x1200x24" build/bin/trfp
    fi
    exec build/bin/trfp
    ;;
  test)
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTRFP_BUILD_TESTS=ON
    cmake --build build -j"$jobs"
    cd build && exec ctest --output-on-failure -j"$jobs" --timeout 600
    ;;
  package)
    # A build tree of its own, built with the flags Debian builds its packages with (hardened;
    # CMake takes no CPPFLAGS, so they go with the compiler's flags).
    cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DTRFP_BUILD_TESTS=OFF \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build build-package -j"$jobs" --target trfp trfp-picture package_layouts package_docs
    rm -f build-package/trfp_*.deb
    (cd build-package && cpack)
    deb=$(ls build-package/trfp_*.deb)
    echo "lintian:"
    LANG=C.UTF-8 lintian "$deb" || true
    echo "package: $deb"
    echo "install it with: apt install ./$deb"
    ;;
  *)
    echo "usage: bash tools/setup.sh run|test|package" >&2
    exit 2
    ;;
esac
