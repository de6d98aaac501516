# Sourced by the engine benches: needs $root; builds tarvenix-batch in its own
# Release tree and sets $batch, and a scratch directory $work removed at exit.
[ -x /usr/bin/time ] || { echo "Please install GNU time (apt-get install time)" >&2; exit 1; }
build="${TVX_BENCH_BUILD:-$root/build-bench}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTVX_WERROR=ON >/dev/null
cmake --build "$build" --target tarvenix-batch -j 6 > "$build/bench-build.log" || { cat "$build/bench-build.log" >&2; exit 1; }
batch="$build/app/tarvenix-batch"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
