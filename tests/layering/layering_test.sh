#!/usr/bin/env bash
# The folders of src/ include each other in one direction only, and the check that says so
# fails when an include closes a circle.
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
check=$root/tools/check_layering.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

"$check" "$root/src" || fail "src/ has an include circle between folders"

# A copy of src/ where the lowest folder includes the top one.
cp -r "$root/src" "$work/src"
echo '#include "carousel/pictoreel.h"' >> "$work/src/model/numbers.h"
if "$check" "$work/src" 2> "$work/report"; then
  fail "an include from model/ to carousel/ was not reported"
fi
grep -q 'model/numbers.h: #include "carousel/pictoreel.h"' "$work/report" ||
  fail "the report does not name the include that closes the circle: $(cat "$work/report")"

# The same circle closed by a path relative to the including file, as the installed headers
# write theirs.
cp -r "$root/src" "$work/relative"
echo '#include "../carousel/pictoreel.h"' >> "$work/relative/model/enums.h"
if "$check" "$work/relative" 2> "$work/report"; then
  fail "a relative include from model/ to carousel/ was not reported"
fi
grep -q 'model/enums.h: #include "../carousel/pictoreel.h"' "$work/report" ||
  fail "the report does not name the relative include: $(cat "$work/report")"

# Two folders of a small tree that include each other; a third one, included by both, is
# not part of any circle.
mkdir -p "$work/tree/a" "$work/tree/b" "$work/tree/c"
touch "$work/tree/c/c.h"
printf '#include "b/b.h"\n#include "c/c.h"\n' > "$work/tree/a/a.h"
printf '#include "c/c.h"\n' > "$work/tree/b/b.h"
"$check" "$work/tree" > /dev/null || fail "a tree without a circle was reported"
printf '#include "a/a.h"\n' > "$work/tree/b/b.cpp"
if "$check" "$work/tree" 2> "$work/report"; then fail "a circle between a/ and b/ was not reported"; fi
grep -q 'b/b.cpp: #include "a/a.h"' "$work/report" || fail "report: $(cat "$work/report")"
if grep -q '^  c/' "$work/report"; then fail "c/ is named although it is in no circle"; fi

echo "layering: ok"
