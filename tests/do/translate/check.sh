#!/usr/bin/env bash
# Helpers of the translate do-files: check.sh make | ps FILE | page FILE N | lines FILE |
#   moves FILE | specials FILE
#   make   writes the input files: t.log (100 lines and a line of PostScript specials),
#          e.log (a Latin-1 byte), split.log (CR LF pairs split at 512 and 65536 bytes)
#   ps     has ghostscript read FILE and prints what it says (nothing when clean or missing)
#   page   prints the number of text lines on page N of a PostScript FILE
#   lines  prints the line count of FILE and how many of its lines are empty
#   moves  prints the font, line and page definitions and the page moves of a PostScript FILE
#   specials prints the lines of FILE showing escaped parentheses, backslashes or octal bytes
set -u
case $1 in
make)
  seq -f 'line %g' 1 100 > t.log
  printf 'a(b)c\\d\n' >> t.log
  printf 'caf\351\n' > e.log
  {
    for i in $(seq 7); do printf '%063d\n' "$i"; done
    printf '%063d\r\n' 8
    for i in $(seq 9 1023); do printf '%063d\n' "$i"; done
    printf '%062d\r\n' 1024
    printf 'last\n'
  } > split.log
  ;;
ps)
  command -v gs > /dev/null || exit 0
  out=$(gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=nullpage "$2" 2>&1 < /dev/null)
  rc=$?
  [ -z "$out" ] && [ $rc -eq 0 ] || printf 'gs (%d): %s\n' "$rc" "$out"
  ;;
page)
  awk -v n="$3" '/^%%Page: /{p = ($3 == n); next} p && /\) show +nextline$/' "$2" | wc -l
  ;;
moves)
  grep -n -e '^/reg ' -e '^/line ' -e '^/nextline ' -e '^%%Page:' -e '^[0-9]* [0-9]* [12] line sub moveto$' "$2"
  ;;
specials)
  grep -F -e '(a\(b\)c\\d) show' -e '\351' -e '\310' "$2"
  ;;
lines)
  printf '%d lines, %d empty\n' "$(wc -l < "$2")" "$(grep -c '^$' "$2")"
  ;;
esac
