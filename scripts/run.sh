#!/usr/bin/env bash
# Builds the program and starts it; arguments go to the program. The build
# shows its progress and its errors; only a successful build starts Tarvenix.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/deps.sh" --run
# A first build leaves the tests out (they need the test toolchain); a build
# directory that scripts/test.sh set up keeps its choice.
testing=()
[ -f "$here/build/CMakeCache.txt" ] || testing=(-DBUILD_TESTING=OFF)
if ! configure=$(cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${testing[@]}" 2>&1); then
  printf '%s\n' "$configure" >&2
  echo "run.sh: the build could not be set up (see above)." >&2
  exit 1
fi
if ! cmake --build "$here/build" -j "$(nproc)" --target tarvenix tvx_manual; then
  echo "run.sh: the build failed (see above); Tarvenix was not started." >&2
  exit 1
fi
exec "$here/build/app/tarvenix" "$@"
