#!/usr/bin/env bash
# The one list of Debian packages Tovix needs to build, run and test.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake ninja-build pkg-config git ccache python3
  clang-14 libfuzzer-14-dev libclang-rt-14-dev clang-format
  # Qt 6 (Widgets, DBus, Test), its X11 and Wayland platform plugins, and its translations
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libxkbcommon-x11-0 qt6-wayland
  qt6-translations-l10n
  fonts-liberation fonts-dejavu-core
  # decoding (MP3, WAV, then FFmpeg for the rest), MIDI synthesis and the General MIDI SoundFont
  libmpg123-dev libsndfile1-dev libavformat-dev libavcodec-dev libavutil-dev libswresample-dev
  libfluidsynth-dev timgm6mb-soundfont
  # the tags of a track (title, artist, album, picture) for the desktop's media controls
  libtag1-dev
  # sound output and a sound server for headless runs and tests
  libpulse-dev pulseaudio pulseaudio-utils
  # PipeWire and its PulseAudio server, for benchmarks of what most desktops run
  pipewire pipewire-bin pipewire-pulse wireplumber
  # headless display, window manager, input and screenshots
  xvfb openbox xdotool imagemagick x11-utils
  # private D-Bus buses for tests
  dbus dbus-bin
  # test and benchmark libraries, fixture tools
  libgtest-dev libgmock-dev libbenchmark-dev ffmpeg procps
  # the desktop: validators of the installed files, the MIME database and GIO's view of it,
  # the Debian packaging (dpkg-shlibdeps), and a media-controls client for MPRIS2
  desktop-file-utils appstream shared-mime-info libglib2.0-bin dpkg-dev playerctl lintian
  # what screen readers use (AT-SPI, for the accessibility test), and a Wayland compositor
  # with XWayland and screenshots, for the tests of the window on Wayland
  at-spi2-core python3-pyatspi sway xwayland grim
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "install-deps: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
