#!/usr/bin/env bash
# Installs what is missing, builds the player and the tools, publishes the
# bundled demo document into a player executable and into a bundle folder
# (with its .tar.gz), and plays the bundle's executable.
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
# The build's player carries no debug information (it is in
# vantorix-player.debug beside it), so the published demo stays small.
publish=("$build/tools/publish/vantorix-publish" --player "$build/app/vantorix-player" --document "$out/demo.kelv"
  --width 800 --height 600 --driver 5 --color-bits 32 --depth-bits 24
  --loading-color 0xFF203040 --loading-text 'Loading the Vantorix demo $PROGRESS$...')
# One file for this machine, and a bundle to send to others: the same
# executable with the libraries a desktop may lack, also as a .tar.gz.
"${publish[@]}" -o "$out/vantorix-demo"
"${publish[@]}" --bundle "$out/vantorix-demo-bundle" --archive "$out/vantorix-demo-bundle.tar.gz" --force

echo "== What the published executable carries"
"$build/tools/inspect/vantorix-inspect" "$out/vantorix-demo"
echo "== Sizes: executable $(stat -c %s "$out/vantorix-demo") bytes, bundle $(du -sb "$out/vantorix-demo-bundle" | cut -f1) bytes"

game="$out/vantorix-demo-bundle/Vantorix-demo"
echo "== Playing $game"
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
  xvfb-run -a -s "-screen 0 1024x768x24" "$game" "$@"
else
  "$game" "$@"
fi
