#!/bin/bash
# `trfp --help` and `trfp --version` answer on the terminal where there is no display at all:
# no window system is asked for, so the program neither aborts nor waits for one.
#   CommandLineTest.sh <trfp> <version>
set -u
trfp=$1 version=$2
export QT_QPA_PLATFORM= DISPLAY= WAYLAND_DISPLAY=
fail() { echo "FAIL: $*"; exit 1; }

for option in --help -h; do
    out=$(timeout 20 "$trfp" "$option" 2>&1) || fail "trfp $option exited with $?: $out"
    # Every way the program is started, the sub-command among them.
    for verb in "trfp " "trfp copy-store" "--version" "--help"; do
        grep -qF -- "$verb" <<<"$out" || fail "trfp $option does not name '$verb': $out"
    done
done
for option in --version -v; do
    out=$(timeout 20 "$trfp" "$option" 2>&1) || fail "trfp $option exited with $?: $out"
    [ "$(head -n1 <<<"$out")" = "trfp $version" ] || fail "trfp $option printed: $out"
done
echo ok
