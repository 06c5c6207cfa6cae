#!/usr/bin/env bash
# Runs the browser tests (*.test.mjs under tests/browser) with node's test
# runner. Needs LANTEVA_BINARY, the lanteva program to start (scripts/test
# sets it). Installs playwright-core only when node_modules is missing or
# package-lock.json changed since the last install.
set -euo pipefail
if [ -n "${LANTEVA_BINARY:-}" ] && [ "${LANTEVA_BINARY#/}" = "$LANTEVA_BINARY" ]; then
  LANTEVA_BINARY=$PWD/$LANTEVA_BINARY
fi
export LANTEVA_BINARY
cd "$(dirname "${BASH_SOURCE[0]}")"

mapfile -t tests < <(find . -name node_modules -prune -o -name '*.test.mjs' -print | sort)
if [ ${#tests[@]} -eq 0 ]; then
  echo "browser tests: none in tests/browser, skipped"
  exit 0
fi

: "${LANTEVA_BINARY:?set LANTEVA_BINARY to the lanteva program, e.g. build/test/lanteva}"
[ -x "$LANTEVA_BINARY" ] || { echo "error: $LANTEVA_BINARY is not an executable" >&2; exit 1; }

stamp=node_modules/.lanteva-lock.sha256
if ! sha256sum --status -c "$stamp" 2>/dev/null; then
  echo "==> installing browser test packages (npm ci)"
  npm ci --no-audit --no-fund --loglevel=error
  sha256sum package-lock.json >"$stamp"
fi

echo "==> browser tests: ${#tests[@]} file(s)"
exec node --test "${tests[@]}"
