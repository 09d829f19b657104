#!/bin/sh
# README command 2: installs what is missing, builds everything with warnings as errors
# and runs every test; then runs the core libraries' tests again under ASan+UBSan.
set -e
cd "$(dirname "$0")/.."
./scripts/deps.sh
JOBS=$(nproc)
# No debug information in the test builds (it only slows the compile); the sanitizer build
# keeps line tables for its reports.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g0" -DDEX_WERROR=ON -DDEX_BENCH=ON >/dev/null
cmake --build build-test -j "$JOBS"
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 600)

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -g1" -DDEX_SANITIZE=ON -DDEX_WERROR=ON -DDEX_BENCH=OFF >/dev/null
cmake --build build-asan -j "$JOBS"
(cd build-asan && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$JOBS" --timeout 900 -L "platform|module|data|store|validation|export|delivery|mail|components|viewer")
echo "All tests passed."
