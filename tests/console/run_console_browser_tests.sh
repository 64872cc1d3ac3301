#!/usr/bin/env bash
# run_console_browser_tests.sh SOURCE_DIR BUILD_DIR: the operator console's browser tests in a real
# headless Chromium driven by playwright-core. Exits 77 (ctest: skipped), saying why, where no
# browser can start here: no Node.js, no chromium on PATH (or in $LUMBRA_CHROMIUM), or
# playwright-core not installable.
set -euo pipefail
source_dir=$1
build_dir=$2
skip() {
    echo "SKIPPED: the console's browser tests cannot run here: $*"
    exit 77
}
command -v node >/dev/null || skip "no node on PATH (Debian package nodejs)"
command -v npm >/dev/null || skip "no npm on PATH (Debian package npm)"
command -v python3 >/dev/null || skip "no python3 on PATH (it reads the game's player store)"
chromium=${LUMBRA_CHROMIUM:-$(command -v chromium || true)}
[ -n "$chromium" ] && [ -x "$chromium" ] || skip "no chromium on PATH and LUMBRA_CHROMIUM unset (Debian package chromium)"

# playwright-core as pinned by the lock file, installed once into the build tree.
modules=$build_dir/console-browser-tests
if ! cmp -s "$source_dir/tests/console/package-lock.json" "$modules/package-lock.json" ||
    [ ! -f "$modules/node_modules/playwright-core/package.json" ]; then
    mkdir -p "$modules"
    cp "$source_dir/tests/console/package.json" "$source_dir/tests/console/package-lock.json" "$modules/"
    (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >npm.log 2>&1) ||
        skip "npm ci of playwright-core failed: $(tail -3 "$modules/npm.log")"
fi
export NODE_PATH=$modules/node_modules
exec node "$source_dir/tests/console/console_browser_test.mjs" "$source_dir" "$build_dir" "$chromium" "$modules/node_modules"
