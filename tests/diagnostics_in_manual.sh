#!/bin/sh
# Every diagnostic the program can write is in the manual: the texts of
# the I/O failures (the os and input layers' fail_with_errno calls), the
# command line's messages (options.cpp) and the refusals' words
# (stop_text.cpp, and the pointer to --check after them) and every text of the check's warnings
# (check/finding_text.cpp, a deck's in check/deck_finding_text.cpp and
# the feeds' in check/feed_finding_text.cpp)
# and of a deck's problems (deck/deck_problem_text.cpp), each looked for
# in the formatted page. Exits 77 (the suite's "skipped") when groff is
# missing.
. "$(dirname "$0")/lib.sh"
src=$1
page=$2
if [ -z "$src" ] || [ -z "$page" ]; then
  echo "usage: $0 SOURCE_DIR MANPAGE" >&2
  exit 2
fi
need_command groff
make_work
# One long line: no hyphenation, no breaks inside a text.
groff -man -Tascii -P-cbou -rHY=0 -rLL=2000n "$page" 2>/dev/null | tr -s ' \n' '  ' >"$work/page"
[ -s "$work/page" ] || { echo "cannot format $page"; exit 1; }

{
  # The literal that each failure call begins with.
  grep -ho 'fail_with_errno\(_at\)\?([^,]*, "[^"]*"' "$src"/os/*.cpp "$src"/input/*.cpp |
    sed 's/.*, "//; s/"$//'
  # The command line's own messages, up to their first conversion.
  grep -ho '"wiremesh: [^"%]*' "$src"/driver/options.cpp | sed 's/^"wiremesh: //'
  grep -ho 'usage_error(status, "[^"%]*' "$src"/driver/options.cpp | sed 's/.*, "//'
  # The refusals' and the missing terminator's words.
  awk '/^static void put_refusal|^void render_missing_terminator/ { on = 1 }
       on && /^}/ { on = 0 }
       on' "$src"/record/stop_text.cpp | grep -o 'line_text(line, "[^"]*"' |
    sed 's/line_text(line, "//; s/"$//'
  # The pointer to --check after a refusal.
  grep -ho 'line_text(line, "[^"]*"' "$src"/driver/run_diagnostic.cpp |
    sed 's/line_text(line, "//; s/"$//'
  # The warnings' words: every string literal of their renderer, those
  # written apart on several lines joined, comments and includes left out.
  cat "$src"/check/finding_text.cpp "$src"/check/deck_finding_text.cpp \
    "$src"/check/feed_finding_text.cpp "$src"/deck/deck_problem_text.cpp | grep -v '^#include' | sed 's|//.*||' |
    perl -0777 -ne 'while (/"((?:[^"\\]|\\.)*)"((?:\s*"(?:[^"\\]|\\.)*")*)/g) {
                      my ($text, $rest) = ($1, $2);
                      $text .= $1 while $rest =~ /"((?:[^"\\]|\\.)*)"/g;
                      print "$text\n" }'
} | sed "s/^[ :;(,']*//; s/[ :;(,')']*\$//" | awk 'length($0) >= 4' | sort -u >"$work/texts"

count=$(wc -l <"$work/texts")
[ "$count" -ge 20 ] || { echo "found only $count diagnostic texts in $src"; exit 1; }
missing=0
while IFS= read -r text; do
  if ! grep -qF -- "$text" "$work/page"; then
    echo "not in the manual: $text"
    missing=$((missing + 1))
  fi
done <"$work/texts"
[ "$missing" -eq 0 ] || exit 1
echo "all $count diagnostic texts are in the manual"
