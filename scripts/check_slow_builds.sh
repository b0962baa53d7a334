#!/usr/bin/env bash
# Runs the test suite where its timing is at its worst, as on a shared or slow CI machine:
#
#   scripts/check_slow_builds.sh hog|coverage|asan|tsan [RUNS]
#
#   hog       the installed build, with one spinning process per core beside it
#   coverage  a Debug build with gcov coverage (build folder build/coverage), checked to be both
#   asan      the extension, the simulator and the test-only builds with AddressSanitizer and
#             UndefinedBehaviorSanitizer (build/asan), run with libasan preloaded and leak
#             detection off (Python leaks by design); every report stops its process
#   tsan      the same builds with ThreadSanitizer (build/tsan), run with libtsan preloaded and
#             the suppressions of tests/tsan.supp; the whole suite runs, which holds every test
#             that starts a thread (transfers, decoder threads, the tests' own threads)
#
# RUNS suite runs in a row (default 1). Run it from the repository's folder with the virtual
# environment of the suite active. coverage, asan and tsan install the Release build again at the
# end, also when a run failed, unless REINSTALL_RELEASE=0 (CI gives each its own environment).
# Any sanitizer report fails the run, also one from a child process that a test let die: the
# reports go to files, which are checked after the suite. Exit status 0 when every run passed.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:?usage: scripts/check_slow_builds.sh hog|coverage|asan|tsan [RUNS]}
runs=${2:-1}

run_suite() {
    local i
    for i in $(seq "$runs"); do
        echo "== suite run $i of $runs ($mode)"
        "$@" python3 -m pytest -q -p no:cacheprovider ${pytest_capture:+"--capture=$pytest_capture"} ||
            return 1
    done
}

install_release() {
    [ "${REINSTALL_RELEASE:-1}" = 0 ] && return
    echo "== installing the Release build again"
    python3 -m pip install . -q
}

installed_libraries() {
    # Found without being loaded: a sanitized module cannot load without its runtime preloaded.
    python3 -c 'import glob, importlib.util, os; m = importlib.util.find_spec("pyksvlib").origin; print(m); [print(p) for p in sorted(glob.glob(os.path.join(os.path.dirname(m), "lib*.so")))]'
}

# Fails unless every installed library of the package refers to each runtime named by the given
# symbol prefixes (__asan_, __ubsan_, __tsan_).
check_sanitized() {
    local library libraries prefix
    libraries=$(installed_libraries)
    [ "$(echo "$libraries" | wc -l)" -eq 5 ]
    for library in $libraries; do
        for prefix in "$@"; do
            # grep reads all: with -q, nm could die of a closed pipe and fail the pipeline.
            if ! nm -D "$library" | grep " U $prefix" >/dev/null; then
                echo "not built with the sanitizer of $prefix: $library" >&2
                return 1
            fi
        done
    done
    echo "== every installed library is built with the sanitizers of: $*"
}

# Builds and installs the package into build/$1 with compile flags $2 and link flags $3, then
# checks that every library refers to the runtimes named by $prefixes, runs the suite with the
# runtime library $4 preloaded and the further environment "${@:5}"; the sanitizers' options in
# it send their reports to $reports, each file a failure.
sanitized_suite() {
    local folder=$1 compile=$2 link=$3 runtime=$4
    shift 4
    trap install_release EXIT
    python3 -m pip install . -q -C "build-dir=build/$folder" -C cmake.build-type=RelWithDebInfo \
        -C "cmake.define.CMAKE_CXX_FLAGS=$compile" \
        -C "cmake.define.CMAKE_SHARED_LINKER_FLAGS=$link" \
        -C "cmake.define.CMAKE_MODULE_LINKER_FLAGS=$link"
    # shellcheck disable=SC2086
    check_sanitized $prefixes
    # The runtime comes first; libstdc++ is preloaded beside it, or the runtime finds no C++
    # throw to intercept in the interpreter (which does not link it) and aborts at the first
    # exception. Reports go to files: a process that a sanitizer stops loses its captured stderr.
    # UndefinedBehaviorSanitizer inside the preloaded runtime ignores log_path and writes to
    # stderr, so the suite's own file descriptors are left uncaptured: its reports reach the log.
    rm -rf "$reports" && mkdir -p "$reports"
    pytest_capture=sys
    # The test-only builds take the flags from the environment, in folders of their own.
    passed=1
    run_suite env CXXFLAGS="$compile" LDFLAGS="$link" \
        LD_PRELOAD="$(gcc -print-file-name="$runtime") $(gcc -print-file-name=libstdc++.so)" \
        "$@" || passed=0
    if [ -n "$(ls -A "$reports")" ]; then
        head -n 400 "$reports"/*
        echo "$mode: the sanitizers reported errors (above; all of them in $reports)" >&2
        exit 1
    fi
    echo "== no sanitizer report ($mode)"
    [ "$passed" = 1 ]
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
    reports="$PWD/build/asan/reports" prefixes="__asan_ __ubsan_"
    sanitized_suite asan "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer" \
        "-fsanitize=address,undefined" libasan.so \
        ASAN_OPTIONS="detect_leaks=0:log_path=$reports/asan" \
        UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
    ;;
tsan)
    reports="$PWD/build/tsan/reports" prefixes="__tsan_"
    sanitized_suite tsan "-fsanitize=thread" "-fsanitize=thread" libtsan.so \
        TSAN_OPTIONS="suppressions=$PWD/tests/tsan.supp:log_path=$reports/tsan"
    ;;
*)
    echo "unknown mode \"$mode\": hog, coverage, asan or tsan" >&2
    exit 2
    ;;
esac
