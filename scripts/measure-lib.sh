# Shared by the measure-* scripts: the programs under measurement and small statistics.
# Sourced with BUILD (a release build folder that holds the game, make_demo and the probes).

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${BUILD:-$ROOT/build/bench}
GAME=$BUILD/src/game
BARE=$BUILD/bench/bare_window
DEMO=${DEMO:-$ROOT/build/measure-demo}

# The demo data, written once per run.
prepare_demo() {
  rm -rf "$DEMO"
  "$BUILD/demo/make_demo" "$DEMO" >/dev/null
}

# min and median of the numbers on standard input: "MIN MEDIAN"
min_median() {
  sort -g | awk '{v[NR] = $1} END {
    if (NR == 0) { print "nan nan"; exit }
    m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
    printf "%s %s\n", v[1], m }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "nan"; else printf "%.2f", a / b }'; }

# Starts the game in the demo folder (dummy audio: a device is open) in the background; PID in $!.
start_game() {
  (cd "$DEMO" && XDG_DATA_HOME="$DEMO/appdata" SDL_AUDIODRIVER=dummy exec "$GAME" >/dev/null 2>&1) &
}

start_bare() { SDL_AUDIODRIVER=dummy "$BARE" >/dev/null 2>&1 & }

# The peer a player would pick instead, when Debian's onscripter is installed: its own small data
# folder with one 800 x 600 picture and one line of text, at a click wait.
PEER=$(command -v onscripter || { [ -x /usr/games/onscripter ] && echo /usr/games/onscripter; } || true)
PEER_DATA=$ROOT/build/measure-peer
prepare_peer() {
  [ -n "$PEER" ] || return 1
  rm -rf "$PEER_DATA"
  mkdir -p "$PEER_DATA"
  "$BARE" --write-bmp "$PEER_DATA/bg.bmp" || return 1
  font=$(fc-match -f '%{file}' 'IPAGothic' 2>/dev/null)
  [ -f "$font" ] && ln -s "$font" "$PEER_DATA/default.ttf"
  { printf ';mode800\r\n*define\r\ngame\r\n*start\r\nbg "bg.bmp",1\r\n'
    printf '夜の空に月が浮かんでいる。@\r\nend\r\n' | iconv -f UTF-8 -t CP932
  } > "$PEER_DATA/0.txt"
}
start_peer() { (cd "$PEER_DATA" && SDL_AUDIODRIVER=dummy exec "$PEER" >/dev/null 2>&1) & }

# Stops a program started above (SIGTERM, then SIGKILL after 3 s).
stop() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || { wait "$1" 2>/dev/null; return; }; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null; wait "$1" 2>/dev/null
}

# Every thread's CPU time (ns, from schedstat) and context switches (voluntary + not) of a
# process: "NS SWITCHES THREADS"
proc_counters() {
  local ns=0 sw=0 n=0 t
  for t in /proc/"$1"/task/*; do
    [ -r "$t/schedstat" ] || continue
    read -r run _ < "$t/schedstat" 2>/dev/null || continue
    ns=$((ns + run))
    sw=$((sw + $(awk '/^(non)?voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$t/status" 2>/dev/null)))
    n=$((n + 1))
  done
  echo "$ns $sw $n"
}

peak_rss_kb() { awk '/^VmHWM/ {print $2}' /proc/"$1"/status; }
