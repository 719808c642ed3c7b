#!/usr/bin/env bash
# Fails when the folders of a source tree include each other in a circle.
#
#   tools/check_layering.sh [SRC_DIR]      (default: src beside this script)
#
# Each folder holding sources is a node (src/model, src/platform/gfx, ...). A quoted
# #include "a/b/c.h" of a file in folder F is an edge from F to the folder of the included
# file (a/b); so is #include "../a/b/c.h", the path the installed headers take to each other,
# which names the file from F's own folder. The edges go through tsort(1), which finds any circle; the lines that make the
# circle are printed, so the include to move is easy to find.
set -euo pipefail

src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
[[ -d $src ]] || { echo "check_layering: no folder $src" >&2; exit 2; }

edges=$(mktemp)
trap 'rm -f "$edges"' EXIT

# "from-folder to-folder file: include line" for every include between two folders.
while IFS= read -r -d '' file; do
  rel=${file#"$src"/}
  from=$(dirname "$rel")
  while IFS= read -r written; do
    target=$written
    if [[ $target == ../* ]]; then       # relative to the including file's folder
      target=$(realpath -m --relative-to="$src" "$src/$from/$target")
    fi
    [[ $target == */* ]] || continue      # a file of the same folder
    [[ -e $src/$target ]] || continue     # not one of ours
    to=$(dirname "$target")
    [[ $to == "$from" ]] && continue
    printf '%s %s %s: #include "%s"\n' "$from" "$to" "$rel" "$written"
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find "$src" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z) > "$edges"

if loop=$(cut -d' ' -f1,2 "$edges" | sort -u | tsort 2>&1 >/dev/null) && [[ -z $loop ]]; then
  echo "check_layering: $(cut -d' ' -f1,2 "$edges" | sort -u | wc -l) folder dependencies, no circle"
  exit 0
fi

echo "check_layering: folders include each other in a circle:" >&2
# tsort names the folders of each loop it breaks, one per line after its "input contains a
# loop" line; the includes between those folders are the ones to look at.
mapfile -t members < <(printf '%s\n' "$loop" | sed -n 's/^tsort: \([^:]*\)$/\1/p' | sort -u)
for from in "${members[@]}"; do
  for to in "${members[@]}"; do
    awk -v f="$from" -v t="$to" '$1 == f && $2 == t { $1 = ""; $2 = ""; sub(/^  /, ""); print "  " $0 }' \
      "$edges" >&2
  done
done
exit 1
