#!/usr/bin/env bash
# The format check passes a formatted tree and fails on a badly formatted file,
# naming that file and only that one.
set -euo pipefail
check=$(cd "$(dirname "$0")/../.." && pwd)/scripts/check-format
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/sub"
printf 'int twice(int x) {\n    return 2 * x;\n}\n' >"$tree/good.cpp"
printf '#pragma once\nint twice(int x);\n' >"$tree/sub/good.h"

out=$("$check" "$tree") || { echo "a formatted tree failed: $out"; exit 1; }

printf 'int  twice( int x ){ return 2*x; }\n' >"$tree/sub/bad.cpp"
status=0
out=$("$check" "$tree") || status=$?
[[ $status -eq 1 ]] || { echo "expected exit 1, got $status: $out"; exit 1; }
grep -qx '  sub/bad.cpp' <<<"$out" || { echo "bad file not named: $out"; exit 1; }
if grep -q 'good' <<<"$out"; then echo "a good file was named: $out"; exit 1; fi
echo "ok"
