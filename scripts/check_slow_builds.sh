#!/usr/bin/env bash
# Runs the test suite where its timing is at its worst, as on a shared or slow CI machine:
#
#   scripts/check_slow_builds.sh hog|coverage|asan [RUNS]
#
#   hog       the installed build, with one spinning process per core beside it
#   coverage  a Debug build with gcov coverage (build folder build/coverage), checked to be both
#   asan      the extension, the simulator and the test-only builds with AddressSanitizer,
#             run with libasan preloaded and leak detection off (Python leaks by design)
#
# RUNS suite runs in a row (default 1). Run it from the repository's folder with the virtual
# environment of the suite active. coverage and asan install the Release build again at the end,
# also when a run failed. Exit status 0 when every run passed.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:?usage: scripts/check_slow_builds.sh hog|coverage|asan [RUNS]}
runs=${2:-1}
SANITIZE="-fsanitize=address -fno-omit-frame-pointer"

run_suite() {
    local i
    for i in $(seq "$runs"); do
        echo "== suite run $i of $runs ($mode)"
        "$@" python3 -m pytest -q -p no:cacheprovider || return 1
    done
}

install_release() {
    echo "== installing the Release build again"
    python3 -m pip install . -q
}

installed_libraries() {
    # Found without being loaded: a sanitized module cannot load without its runtime preloaded.
    python3 -c 'import glob, importlib.util, os; m = importlib.util.find_spec("pyksvlib").origin; print(m); [print(p) for p in sorted(glob.glob(os.path.join(os.path.dirname(m), "lib*.so")))]'
}

# Fails unless every installed library of the package refers to the AddressSanitizer runtime.
check_sanitized() {
    local library libraries
    libraries=$(installed_libraries)
    [ "$(echo "$libraries" | wc -l)" -eq 5 ]
    for library in $libraries; do
        if ! nm -D "$library" | grep -q " U __asan_"; then
            echo "not built with AddressSanitizer: $library" >&2
            return 1
        fi
    done
    echo "== every installed library is built with AddressSanitizer"
}

# Fails unless every compilation unit of every installed library was compiled with debug
# information, without optimisation and with coverage counters.
check_debug_coverage() {
    local library producers libraries
    libraries=$(installed_libraries)
    [ "$(echo "$libraries" | wc -l)" -eq 5 ]
    for library in $libraries; do
        producers=$(readelf --debug-dump=info "$library" | grep DW_AT_producer || true)
        if [ -z "$producers" ] || echo "$producers" | grep -v -- " -g " | grep -q . ||
            echo "$producers" | grep -q -- " -O[1-3s]" ||
            echo "$producers" | grep -v -- "-fprofile-arcs -ftest-coverage" | grep -q .; then
            echo "not a Debug build with coverage: $library" >&2
            return 1
        fi
    done
}

case "$mode" in
hog)
    hogs=()
    for _ in $(seq "$(nproc)"); do
        (while :; do :; done) &
        hogs+=($!)
    done
    trap 'kill "${hogs[@]}"' EXIT
    echo "== ${#hogs[@]} spinning processes: ${hogs[*]}"
    run_suite
    ;;
coverage)
    trap install_release EXIT
    python3 -m pip install . -q -C build-dir=build/coverage -C cmake.build-type=Debug \
        -C cmake.define.CMAKE_CXX_FLAGS=--coverage \
        -C cmake.define.CMAKE_SHARED_LINKER_FLAGS=--coverage \
        -C cmake.define.CMAKE_MODULE_LINKER_FLAGS=--coverage
    check_debug_coverage
    notes=$(find build/coverage -name "*.gcno" | wc -l)
    find build/coverage -name "*.gcda" -delete
    echo "== every installed library is a Debug build with coverage ($notes objects)"
    run_suite
    data=$(find build/coverage -name "*.gcda" | wc -l)
    [ "$data" -gt 0 ]
    echo "== coverage data written for $data objects (build/coverage)"
    ;;
asan)
    trap install_release EXIT
    python3 -m pip install . -q -C build-dir=build/asan -C cmake.build-type=RelWithDebInfo \
        -C "cmake.define.CMAKE_CXX_FLAGS=$SANITIZE" \
        -C "cmake.define.CMAKE_SHARED_LINKER_FLAGS=-fsanitize=address" \
        -C "cmake.define.CMAKE_MODULE_LINKER_FLAGS=-fsanitize=address"
    check_sanitized
    # The runtime comes first; libstdc++ is preloaded beside it, or the runtime finds no C++
    # throw to intercept in the interpreter (which does not link it) and aborts at the first
    # exception. Reports go to files: a process that ASan stops loses its captured stderr.
    reports="$PWD/build/asan/reports"
    rm -rf "$reports" && mkdir -p "$reports"
    # The test-only builds take the flags from the environment, in folders of their own.
    passed=1
    run_suite env CXXFLAGS="$SANITIZE" LDFLAGS="-fsanitize=address" \
        LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libstdc++.so)" \
        ASAN_OPTIONS="detect_leaks=0:log_path=$reports/asan" || passed=0
    if [ -n "$(ls -A "$reports")" ]; then
        cat "$reports"/*
        echo "AddressSanitizer reported errors (above; in $reports)" >&2
        exit 1
    fi
    echo "== no AddressSanitizer report"
    [ "$passed" = 1 ]
    ;;
*)
    echo "unknown mode \"$mode\": hog, coverage or asan" >&2
    exit 2
    ;;
esac
