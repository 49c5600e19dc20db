# Sourced by the bench scripts that start a display of their own. Needs
# $work (a scratch folder), $pin (a taskset prefix or empty) and, in $1, the
# prefix of the variable naming the first display number to try (e.g.
# LEVEL_FPS gives LEVEL_FPS_DISPLAY, 99 by default). Sets $server to the X
# server's process and exports DISPLAY; the caller kills $server at its exit.
#
# The first free number from there is taken when the server says it is ready
# (-displayfd). It never resets (-noreset): a server that resets when its last
# client leaves refuses the connection the game opens just after SDL's probe
# closes its own.
start_server() {
  eval "n=\${$1_DISPLAY:-99}"
  for _ in $(seq 1 32); do
    if [ ! -e "/tmp/.X$n-lock" ]; then
      : >"$work/ready"
      $pin Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp -noreset -displayfd 3 3>"$work/ready" >"$work/xvfb.log" 2>&1 &
      server=$!
      for _ in $(seq 1 100); do
        [ -s "$work/ready" ] && { DISPLAY=:$n; export DISPLAY; return 0; }
        kill -0 "$server" 2>/dev/null || break
        sleep 0.1
      done
      kill "$server" 2>/dev/null || true
      server=
    fi
    n=$((n + 1))
  done
  echo "$(basename "$0"): no X server would start" >&2
  exit 1
}
