#!/bin/sh
# The manual keeps up with the program's tables: every long option that
# --help lists has an item of its own in OPTIONS; every format the program
# names (in its message for an unknown one, made from its table of
# formats) is in the list of --format's item, and each but the report has
# its item in OUTPUT FORMATS, which has no item for a format the program
# does not name.
# usage: options_in_manual.sh WIREMESH MANPAGE
wiremesh=$1
page=$2
if [ -z "$wiremesh" ] || [ ! -r "$page" ]; then
  echo "usage: $0 WIREMESH MANPAGE" >&2
  exit 2
fi
work=$(mktemp -d) || exit 2
trap 'rm -rf "$work"' EXIT
fail=0

# The line after each .TP of a section: its items' heads, "\-" as "-".
item_heads() {
  awk -v section="$1" '
    /^\.SH/ { on = index($0, section) > 0; next }
    on && taken { print; taken = 0 }
    on && /^\.TP/ { taken = 1 }' "$page" | sed 's/\\-/-/g'
}

"$wiremesh" --help </dev/null | grep -E '^(  -[a-z],|      --)' |
  awk '{ for (i = 1; i <= NF && $i ~ /^-/; i++) print $i }' |
  grep -oE -- '^--[a-z][a-z-]*' | sort -u >"$work/options"
[ -s "$work/options" ] || { echo "$wiremesh --help lists no long options"; exit 1; }
item_heads OPTIONS | grep -oE -- '--[a-z][a-z-]*' | sort -u >"$work/items"
for option in $(comm -23 "$work/options" "$work/items"); do
  echo "--help lists $option, the manual's OPTIONS have no item for it"
  fail=1
done

# Every option --help lists stands in the SYNOPSIS, in its long or its
# short form.
awk '/^\.SH/ { on = $2 == "SYNOPSIS"; next } on' "$page" | sed 's/\\-/-/g; s/\\c//g' |
  tr -s ' |[]=' '\n' | sort -u >"$work/synopsis"
"$wiremesh" --help </dev/null | grep -E '^(  -[a-z],|      --)' |
  awk '{ line = ""
         for (i = 1; i <= NF && $i ~ /^-/; i++) { sub(/[=,].*/, "", $i); line = line " " $i }
         print line }' >"$work/help_lines"
while read -r forms; do
  found=0
  for form in $forms; do grep -qx -- "$form" "$work/synopsis" && found=1; done
  [ "$found" -eq 1 ] || { echo "the manual's SYNOPSIS shows none of: $forms"; fail=1; }
done <"$work/help_lines"

"$wiremesh" --format=/ 2>&1 </dev/null | sed -n "s/.*unknown format '\/' (\(.*\)).*/\1/p" |
  sed 's/,//g; s/ or / /' | tr ' ' '\n' | sort -u >"$work/formats"
[ -s "$work/formats" ] || { echo "$wiremesh --format=/ names no formats"; exit 1; }
# --format's item: its paragraph up to the next item.
awk '/^\.TP/ { item = 0 } item; /^\.BI \\-\\-format= FORMAT/ { item = 1 }' "$page" |
  tr -d '"' | tr ' ;,.' '\n\n\n\n' | sort -u >"$work/listed"
item_heads '"OUTPUT FORMATS"' | awk '$1 == ".B" { print $2 }' | sort -u >"$work/described"
for format in $(cat "$work/formats"); do
  grep -qx "$format" "$work/listed" || {
    echo "the manual's --format item does not list $format"
    fail=1
  }
  [ "$format" = report ] || grep -qx "$format" "$work/described" || {
    echo "the manual's OUTPUT FORMATS have no item for $format"
    fail=1
  }
done
for format in $(comm -13 "$work/formats" "$work/described"); do
  echo "the manual's OUTPUT FORMATS describe $format, which the program does not name"
  fail=1
done
[ "$fail" -eq 0 ] && echo "$(wc -l <"$work/options") options and $(wc -l <"$work/formats") formats are in the manual"
exit $fail
