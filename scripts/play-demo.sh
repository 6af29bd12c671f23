#!/usr/bin/env bash
# Installs what is missing, builds the player and the tools, publishes the
# bundled demo document into a player executable and plays it.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/install-deps.sh"
build="$root/build"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_SANITIZE=OFF -DORV_BUILD_BENCH=OFF -DORV_BUILD_TESTS=OFF
cmake --build "$build" -j"$(nproc)" --target vantorix-player vantorix-publish vantorix-inspect vantorix-make-demo

out="$root/out"
mkdir -p "$out"
"$build/tools/demo/vantorix-make-demo" "$out/demo.kelv"
"$build/tools/publish/vantorix-publish" --player "$build/app/vantorix-player" --document "$out/demo.kelv" \
  -o "$out/vantorix-demo" --width 800 --height 600 --driver 5 --color-bits 32 --depth-bits 24 \
  --loading-color 0xFF203040 --loading-text 'Loading the Vantorix demo $PROGRESS$...'

echo "== What the published executable carries"
"$build/tools/inspect/vantorix-inspect" "$out/vantorix-demo"

echo "== Playing $out/vantorix-demo"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  xvfb-run -a -s "-screen 0 1024x768x24" "$out/vantorix-demo" "$@"
else
  "$out/vantorix-demo" "$@"
fi
