# Shell functions of the bench scripts, sourced by them: a generated collection made once, clock
# readings and medians.

# generate LAST SCRIPT FOLDER GAMES: unless the file LAST exists, the generator SCRIPT writes
# GAMES games into FOLDER (generated data stays out of the source tree).
generate() {
  if [ ! -f "$1" ]; then
    echo "generating $4 games in $3 ..." >&2
    python3 "$2" "$3" "$4"
  fi
}

# The median of the numbers on standard input, separated by spaces or line breaks.
median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
now() { date +%s.%N; }
# Seconds since the reading $1 of now.
since() { echo "$(now) - $1" | bc -l; }
