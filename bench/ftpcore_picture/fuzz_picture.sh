#!/bin/sh
# Builds the picture loader's libFuzzer target with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it for a bounded
# time (seconds, default 60). Needs the Debian packages clang and
# libclang-rt-14-dev. Seeds are the pictures of tools/engine_screens. Exit
# status 0 when nothing was found.
set -e
SECONDS_TO_RUN=${1:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
WORK=${FUZZ_WORK:-$(mktemp -d /tmp/picture-fuzz.XXXXXX)}
ENGINE=$ROOT/ftpcore/src
mkdir -p "$WORK/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT/ftpcore/include" -I"$ENGINE" -I"$ROOT/uikit/include" -I"$ROOT/filekit/include" -I"$ROOT/platform/include" \
  "$HERE/picture_fuzzer.cpp" "$ENGINE"/windows/picture_file.cpp -o "$WORK/picture_fuzzer"
i=0
for seed in "$ROOT"/tools/engine_screens/pictures/*.bmp; do
  cp "$seed" "$WORK/corpus/seed$i"
  i=$((i + 1))
done
cd "$WORK"
./picture_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=20000 -print_final_stats=1 corpus
