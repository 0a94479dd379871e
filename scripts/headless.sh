# Sourced by run.sh and the end-to-end harness: start a virtual display, a window manager, a
# PulseAudio daemon with a null sink and private D-Bus buses, and stop exactly what was
# started (by process id). Everything lives under $HEADLESS_DIR (a temporary folder).

HEADLESS_PIDS=()
HEADLESS_DIR=${HEADLESS_DIR:-$(mktemp -d /tmp/tovix-headless.XXXXXX)}

headless_wait_for() { # <seconds> <command...>: wait until the command succeeds
  local deadline=$((SECONDS + $1)); shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

headless_start_display() {
  local n
  for n in $(seq 90 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1280x800x24 -nolisten tcp >"$HEADLESS_DIR/xvfb.log" 2>&1 &
    HEADLESS_PIDS+=($!)
    export DISPLAY=":$n"
    if headless_wait_for 10 xdpyinfo; then
      break
    fi
  done
  unset WAYLAND_DISPLAY
  # The window manager has started once the root window names its check window ("window id
  # # 0x..."; without one, xprop says "no such atom on any window"). One that ends before
  # that is started again.
  local try wm
  for try in 1 2 3; do
    openbox --sm-disable >>"$HEADLESS_DIR/openbox.log" 2>&1 &
    wm=$!
    headless_wait_for 10 sh -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
      ps -o stat= -p $wm | grep -q '^Z' || ! kill -0 $wm"
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
      HEADLESS_PIDS+=($wm)
      return 0
    fi
    kill "$wm" 2>/dev/null || true
    wait "$wm" 2>/dev/null || true
  done
  echo "headless: the window manager did not start (see $HEADLESS_DIR/openbox.log)" >&2
  return 1
}

headless_start_buses() {
  dbus-daemon --session --nofork --nopidfile --address="unix:path=$HEADLESS_DIR/session_bus" \
    >"$HEADLESS_DIR/dbus-session.log" 2>&1 &
  HEADLESS_PIDS+=($!)
  export DBUS_SESSION_BUS_ADDRESS="unix:path=$HEADLESS_DIR/session_bus"
  headless_wait_for 10 test -S "$HEADLESS_DIR/session_bus"
}

# A private PulseAudio daemon with a null sink, when no sound server answers.
headless_start_sound() {
  if [ "${1:-}" != "--private" ] && pactl info >/dev/null 2>&1; then
    return 0
  fi
  export XDG_RUNTIME_DIR="$HEADLESS_DIR/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export PULSE_RUNTIME_PATH="$XDG_RUNTIME_DIR/pulse"
  export PULSE_SERVER="unix:$PULSE_RUNTIME_PATH/native"
  pulseaudio --daemonize=no --exit-idle-time=-1 --disallow-exit -n \
    --load="module-native-protocol-unix" --load="module-null-sink sink_name=tovix_null" \
    --log-target=stderr >"$HEADLESS_DIR/pulse.log" 2>&1 &
  HEADLESS_PIDS+=($!)
  headless_wait_for 10 pactl info
}

# A private PipeWire, its PulseAudio server and a null sink as the default output: what most
# desktops run today. Only the benchmarks start it (bench/private_session.sh with
# SOUND_SERVER=pipewire); the tests use PulseAudio.
headless_start_pipewire() {
  export XDG_RUNTIME_DIR="$HEADLESS_DIR/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  unset PULSE_RUNTIME_PATH
  pipewire >"$HEADLESS_DIR/pipewire.log" 2>&1 &
  HEADLESS_PIDS+=($!)
  headless_wait_for 10 test -S "$XDG_RUNTIME_DIR/pipewire-0"
  wireplumber >"$HEADLESS_DIR/wireplumber.log" 2>&1 &
  HEADLESS_PIDS+=($!)
  pipewire-pulse >"$HEADLESS_DIR/pipewire-pulse.log" 2>&1 &
  HEADLESS_PIDS+=($!)
  export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
  headless_wait_for 10 pactl info
  pactl load-module module-null-sink sink_name=tovix_null >/dev/null
  headless_wait_for 10 sh -c 'pactl list short sinks | grep -q tovix_null'
  pactl set-default-sink tovix_null
}

headless_stop() {
  local i
  for ((i = ${#HEADLESS_PIDS[@]} - 1; i >= 0; i--)); do
    kill "${HEADLESS_PIDS[$i]}" 2>/dev/null || true
  done
  for ((i = ${#HEADLESS_PIDS[@]} - 1; i >= 0; i--)); do
    wait "${HEADLESS_PIDS[$i]}" 2>/dev/null || true
  done
  HEADLESS_PIDS=()
}

# Window id of the first visible window whose title is exactly $1.
headless_window_id() {
  xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}
