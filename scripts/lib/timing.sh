# What the whole-process comparisons share; sourced by scripts/compare-plot and
# scripts/compare-integral after they set `name` (their own name, for messages).
#
#   timing_setup DEFAULT_RUNS "$@"   reads [runs] [build-dir] into $runs and $dir, configures the
#                                    build if it is new and builds plotgraph-headless there;
#                                    sets the buttons' press positions ($MENU, $OK, ...) from
#                                    the build's presses.txt; makes the scratch folder $work
#                                    (removed at exit)
#   timed FUNCTION STATUS            runs FUNCTION once, which must end with STATUS, and appends
#                                    "wall_ms cpu_ms" (user + system) to $work/FUNCTION.times;
#                                    any other status stops the script with its error output
#   median COLUMN FUNCTION           the median of column 1 (wall) or 2 (CPU) of those times

timing_setup() {
  local default_runs=$1
  shift
  runs=${1:-$default_runs}
  dir=${2:-"$root/build-bench"}
  case $runs in
    '' | *[!0-9]* | 0)
      echo "$name: runs must be a whole number above 0, got '$runs'" >&2
      exit 2
      ;;
  esac
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" --preset bench -B "$dir" >/dev/null
  fi
  cmake --build "$dir" --target plotgraph-headless -j2 >/dev/null
  headless="$dir/bin/plotgraph-headless"
  source "$dir/presses.txt"
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
}

timed() {
  local fn=$1 want=$2 status=0
  local TIMEFORMAT='%3R %3U %3S'
  { time "$fn" >/dev/null 2>"$work/stderr"; } 2>"$work/time" || status=$?
  if [ "$status" -ne "$want" ]; then
    echo "$name: $fn ended with status $status, expected $want" >&2
    cat "$work/stderr" >&2
    exit 1
  fi
  awk '{ printf "%.1f %.1f\n", $1 * 1000, ($2 + $3) * 1000 }' "$work/time" >>"$work/$fn.times"
}

median() {
  cut -d' ' -f"$1" "$work/$2.times" | sort -n |
    awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
