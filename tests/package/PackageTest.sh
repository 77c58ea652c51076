#!/usr/bin/env bash
# The package as a clerk gets it: made by CPack from a build tree whose programs are built,
# installed with dpkg into a throw-away root that has a package database of its own, started
# from there as an ordinary user with the installed files read-only, then removed with dpkg.
# A throw-away root rather than the test machine's own: installing system-wide would replace a
# copy of the program that someone installed on purpose, change the machine for everybody who
# builds on it at the same time, and a run stopped halfway would leave the package installed.
# The installed program still runs on the machine's own libraries, which the package names in
# its Depends (checked below with apt against this machine).
#   PackageTest.sh <build folder> <source folder>
set -euo pipefail
build=$1
source=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "== $*"; }

if [ "$(id -u)" != 0 ]; then
  echo "SKIP: installing with dpkg and starting the program as another user needs root"
  exit 77
fi
export PATH=$PATH:/usr/sbin:/sbin # dpkg looks for ldconfig and friends

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work" # the ordinary user below reaches its folders through it

# The version has one home: the project line of the top CMakeLists.txt.
version=$(sed -n 's/^project(trfp VERSION \([0-9.]*\) .*/\1/p' "$source/CMakeLists.txt")
[ -n "$version" ] || fail "no version on the project line of CMakeLists.txt"
deb=$work/out/trfp_${version}_$(dpkg --print-architecture).deb

step "making the package"
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$deb" ] || { ls "$work/out"; fail "no package named $(basename "$deb")"; }

step "its control fields"
dpkg-deb -f "$deb"
depends=$(dpkg-deb -f "$deb" Depends)
# Two found by dpkg-shlibdeps from the linked libraries, two that the program loads by name.
for need in libc6 libqt6widgets6 libqt6sql6-sqlite fonts-arphic-uming; do
  grep -qE "(^|, )$need( |,|$)" <<<"$depends" || fail "Depends lacks $need"
done
# apt would install nothing else on this machine: every dependency names a package it has.
apt-get -s -o Debug::NoLocking=1 install "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "apt cannot install the package here"; }
grep '^Inst ' "$work/apt.log" | grep -v '^Inst trfp ' && fail "apt would install more than trfp"

step "lintian"
LANG=C.UTF-8 lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v 'root privileges' | tee "$work/lintian.txt" || true
grep -qE '^[EW]: ' "$work/lintian.txt" && fail "lintian reports errors or warnings"

step "installing into a throw-away root"
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
: >"$root/var/lib/dpkg/status"
# The root holds only this package: its dependencies are the test machine's own.
dpkg --root="$root" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i failed"; }
for f in usr/bin/trfp usr/lib/trfp/trfp-picture usr/share/trfp/澜捷进出口单据打印帮助.doc \
  usr/share/applications/trfp.desktop usr/share/icons/hicolor/scalable/apps/trfp.svg \
  usr/share/icons/hicolor/48x48/apps/trfp.png usr/share/icons/hicolor/256x256/apps/trfp.png \
  usr/share/man/man1/trfp.1.gz; do
  [ -f "$root/$f" ] || fail "the package does not install /$f"
done
layouts=(进口单1.ini 进口单2.ini 进口单3.ini 支票.ini)
for f in "${layouts[@]}"; do
  [ -s "$root/usr/share/trfp/Kdini/$f" ] || fail "the package has no initial layout $f"
done

# Read-only for everybody, root included as far as the program's own check goes: it decides by
# trying to write, and an ordinary user runs it.
chmod -R a-w "$root/usr"
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
snapshot >"$work/root.before"

user=nobody
group=$(id -gn "$user")
home=$work/home
xdg=$work/xdg
mkdir -p "$home" "$xdg"
chown "$user:$group" "$home" "$xdg"
as_user=(setpriv --reuid="$user" --regid="$group" --clear-groups --)

tables() { # the tables of a database, one line, sorted
  "${as_user[@]}" sqlite3 "$1" "select name from sqlite_master where type='table' order by name" 2>/dev/null | tr '\n' ' '
}
has_tables() {
  local have
  have=" $(tables "$1")"
  for t in djmc jk1 jk2 jk3 jk4 usertable; do
    [[ $have == *" $t "* ]] || return 1
  done
}

# Starts the installed program as the user with the given environment, waits until its store is
# made (at most a minute), lets it run on into the login for two seconds and stops it. It must
# still be running then: ending by itself would be a crash or a refusal to start.
run_trfp() {
  local data=$1
  shift
  "${as_user[@]}" env -i PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@" \
    "$root/usr/bin/trfp" >"$work/trfp.log" 2>&1 &
  local pid=$! waited=0
  until [ -f "$data/trfp.db" ] && has_tables "$data/trfp.db"; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/trfp.log"; fail "trfp ended by itself while starting"; }
    [ $waited -lt 600 ] || { kill "$pid"; fail "no store in $data after a minute"; }
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep 2
  kill -0 "$pid" 2>/dev/null || { cat "$work/trfp.log"; fail "trfp ended by itself after starting"; }
  kill -TERM "$pid"
  wait "$pid" || true
  echo "store ready after about $((waited * 100)) ms"
}

check_data_folder() {
  local data=$1
  [ "$(stat -c %U "$data")" = "$user" ] || fail "$data is not the user's"
  [ "$(stat -c %a "$data")" = 700 ] || fail "$data is open to other users: $(stat -c %a "$data")"
  [ "$("${as_user[@]}" sqlite3 "$data/trfp.db" 'select count(*) from djmc')" = 4 ] ||
    fail "the new store lacks the four template rows"
  for f in "${layouts[@]}"; do
    cmp -s "$root/usr/share/trfp/Kdini/$f" "$data/Kdini/$f" || fail "layout $f not copied into $data"
    "${as_user[@]}" test -w "$data/Kdini/$f" || fail "the user cannot save layout $f"
  done
  snapshot | diff "$work/root.before" - || fail "the program wrote into the installed tree"
}

step "the installed picture decoder"
# The program starts it from the package's lib folder for every form picture; here it decodes a
# form picture of the tree for a box of 40 x 30 pixels: the protocol's magic "TRPI", status 0.
install -m 644 "$source/resources/forms/kind1.jpg" "$work/picture.jpg"
"${as_user[@]}" env -i PATH=/usr/bin:/bin "$root/usr/lib/trfp/trfp-picture" stretch 40 30 "$work/picture.jpg" \
  >"$work/picture.out" 2>/dev/null || fail "the installed picture decoder failed"
[ "$(head -c 8 "$work/picture.out" | od -An -c | tr -d ' ')" = 'TRPI\0\0\0\0' ] ||
  fail "the installed picture decoder did not answer with a picture"
[ "$(stat -c %s "$work/picture.out")" -ge $((40 * 30 * 4)) ] || fail "the decoded picture is short"

step "first start, data folder by default under HOME"
run_trfp "$home/.local/share/trfp" HOME="$home"
check_data_folder "$home/.local/share/trfp"

step "a start with XDG_DATA_HOME set"
run_trfp "$xdg/trfp" HOME="$home" XDG_DATA_HOME="$xdg"
check_data_folder "$xdg/trfp"

step "removing the package"
sums() { (cd "$1" && find . -type f -exec sha256sum {} + | sort -k2); }
sums "$home/.local/share/trfp" >"$work/data.before"
dpkg --root="$root" -r trfp >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r failed"; }
for f in usr/bin/trfp usr/lib/trfp usr/share/trfp; do
  [ ! -e "$root/$f" ] || fail "dpkg -r left /$f"
done
sums "$home/.local/share/trfp" | diff "$work/data.before" - || fail "removing the package changed the user's data"
echo "PASS"
