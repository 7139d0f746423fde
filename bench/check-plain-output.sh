#!/bin/sh
# Runs tenpin-bench ($1) on the benchmarks matching $2 with its output into a pipe, as tools read
# it: no colour codes anywhere, and every line that names RESULT starts with it.
set -u
out=$("$1" --benchmark_filter="$2") || { echo "tenpin-bench failed"; exit 1; }
printf '%s\n' "$out"
esc=$(printf '\033')
case "$out" in
    *"$esc"*) echo "FAIL: colour codes in the piped output"; exit 1 ;;
esac
printf '%s\n' "$out" | grep -q '^RESULT ' || { echo "FAIL: no RESULT line"; exit 1; }
if printf '%s\n' "$out" | grep 'RESULT' | grep -vq '^RESULT '; then
    echo "FAIL: a RESULT line that does not start its line"
    exit 1
fi
echo "plain output"
