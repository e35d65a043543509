# Sourced by the bench scripts: start_xvfb starts a virtual display of its
# own (Xvfb picks a free number and says it once it is ready) and sets
# $display and $xvfb (its pid); the caller stops it.
start_xvfb() {
  local pipe number=""
  pipe="$(mktemp -u)"
  mkfifo "$pipe"
  Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$pipe" >/dev/null 2>&1 &
  xvfb=$!
  read -r number <"$pipe" || true
  rm -f "$pipe"
  if [ -z "$number" ]; then
    echo "Xvfb did not start" >&2
    return 1
  fi
  display=":$number"
}
