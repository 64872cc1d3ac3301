#!/usr/bin/env bash
# install_and_run.sh CMAKE BUILD_DIR: installs BUILD_DIR into a fresh prefix and runs the installed
# programs from an unrelated working folder, where only the install (or LUMBRA_ASSETS) can give
# them their assets. Then takes the install's assets away to check what the programs say.
set -euo pipefail
cmake=$1
build=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Deep enough that the programs' search for an "assets" folder above them stays inside $work.
prefix=$work/a/b/c/prefix
mkdir -p "$work/elsewhere"
cd "$work/elsewhere"
unset LUMBRA_ASSETS

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
expect_in() {  # expect_in FILE TEXT
    grep -qF -- "$2" "$1" || fail "\"$2\" missing from: $(cat "$1")"
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log"
for program in lumbra lumbra-server lumbra-sim lumbra-sample; do
    [ -x "$prefix/bin/$program" ] || fail "$program was not installed in $prefix/bin"
done
[ -f "$prefix/share/lumbra/Config/Trovana.json" ] || fail "the assets were not installed in $prefix/share/lumbra"

"$prefix/bin/lumbra-sim" --spins 1000 >sim.txt || fail "installed lumbra-sim exited $?: $(cat sim.txt)"
expect_in sim.txt "Every figure agrees"
# On the virtual clock the five seconds may well pass before the first service reply arrives: the
# game must then quit cleanly with its requests in flight.
"$prefix/bin/lumbra" --headless --quit-after 5 --data-dir "$work/data" 2>game.txt ||
    fail "installed lumbra exited $?: $(cat game.txt)"
[ -f "$work/data/playerprefs.db" ] || fail "the installed game stored nothing in its data folder"
# The log holds no debug lines unless asked for (--verbose, below).
! grep -q "^\[Debug\]" game.txt || fail "debug lines at the default level: $(grep "^\[Debug\]" game.txt)"

# Without the install's assets both programs refuse and name every place they looked.
refuses_naming_every_place() {  # refuses_naming_every_place PROGRAM ARGS...
    local status=0
    "$@" >/dev/null 2>err.txt || status=$?
    [ "$status" -eq 1 ] || fail "$1 without assets exited $status, not 1"
    expect_in err.txt "$prefix/bin/assets"
    expect_in err.txt "$work/a/assets"
    expect_in err.txt "$prefix/share/lumbra"
    expect_in err.txt "LUMBRA_ASSETS (unset)"
}
mv "$prefix/share/lumbra" "$work/moved"
refuses_naming_every_place "$prefix/bin/lumbra-sim" --spins 1000
refuses_naming_every_place "$prefix/bin/lumbra" --headless --quit-after 1 --data-dir "$work/data"

# LUMBRA_ASSETS brings them back, and --assets comes before it.
LUMBRA_ASSETS=$work/moved "$prefix/bin/lumbra-sim" --spins 1000 >sim.txt || fail "lumbra-sim with LUMBRA_ASSETS exited $?"
# The ad module starts with play, once the loading screen has the service's replies. At wall-clock
# pace: on the virtual clock a loaded machine let the twenty seconds pass before the replies came.
LUMBRA_ASSETS=$work/elsewhere "$prefix/bin/lumbra" --headless --realtime --quit-after 20 --data-dir "$work/data" \
    --assets "$work/moved" --verbose 2>game.txt || fail "lumbra with --assets exited $?: $(cat game.txt)"
expect_in game.txt "[Debug] Adverts: the framework's ad module starts"
echo "installed in $prefix; the programs ran from $work/elsewhere"
