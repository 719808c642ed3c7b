#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds, one after the other, from a seed corpus written
# now plus what earlier runs kept. Exits non-zero when a target found a fault; its input is in
# BUILD/fuzz/artifacts, and the lines above say how to run it again.
#   usage: fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]   (TARGET: decode, script; default both)
set -euo pipefail

build=$(cd "${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[ "${#targets[@]}" -gt 0 ] || targets=(decode script)
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
work=$build/fuzz

rm -rf "$work/seeds"
"$build/bin/fuzz_seeds" "$work/seeds"
cp "$root"/docs/*.script "$root"/docs/arrangements/*.script "$work/seeds/script/"
mkdir -p "$work/artifacts"

export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export PICTOREEL_QUIET=1 SDL_VIDEODRIVER=dummy

status=0
for target in "${targets[@]}"; do
  corpus=$work/corpus-$target
  log=$work/$target.log
  mkdir -p "$corpus"
  before=$(find "$work/artifacts" -name "$target-*" ! -name "$target-slow-unit-*" | sort)
  slow_before=$(find "$work/artifacts" -name "$target-slow-unit-*" | sort)
  echo "fuzz: $target for ${seconds} s (log: $log)"
  # One worker process (-fork=1) that is restarted after a fault, so that a run reports every
  # fault it meets, not only the first. -timeout: an input that runs this long is a fault (a
  # hang), as is one that needs more memory than -rss_limit_mb; the pixel limit lets a picture
  # take 400 MB, so the memory limit is well above that.
  "$build/bin/fuzz_$target" "$corpus" "$work/seeds/$target" \
    -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
    -max_total_time="$seconds" -timeout=25 -rss_limit_mb=3072 -max_len=65536 \
    -print_final_stats=1 -artifact_prefix="$work/artifacts/$target-" >"$log" 2>&1 || true
  grep -E '^#[0-9]+: cov: ' "$log" | tail -n 1 || true
  found=$(comm -13 <(echo "$before") \
    <(find "$work/artifacts" -name "$target-*" ! -name "$target-slow-unit-*" | sort) | sed '/^$/d')
  # Inputs that took over 10 s but ended within -timeout: worth a look, not faults (a picture
  # at the pixel limit takes seconds under the sanitizers).
  slow=$(comm -13 <(echo "$slow_before") <(find "$work/artifacts" -name "$target-slow-unit-*" | sort) |
    sed '/^$/d')
  if [ -n "$slow" ]; then
    echo "fuzz: $target: $(wc -l <<<"$slow") input(s) took over 10 s:"
    printf '  %s\n' $slow
  fi
  if [ -n "$found" ]; then
    status=1
    echo "fuzz: $target found $(wc -l <<<"$found") fault(s); each runs again with" \
      "$build/bin/fuzz_$target FILE:" >&2
    # Each input again (up to 20 times, as some faults depend on timing): the report's first
    # line and the first frames in our own code.
    for file in $found; do
      echo "  $file" >&2
      timeout 300 "$build/bin/fuzz_$target" "$file" -runs=20 2>&1 |
        grep -E 'ERROR: |runtime error|^fuzz_(decode|script): |^ +#[0-9]+ .*/(src|fuzz)/' |
        head -n 5 | sed -E 's/^ +#[0-9]+ 0x[0-9a-f]+ in /      /; s/^/    /' | cut -c1-200 >&2 || true
    done
  fi
done
exit "$status"
