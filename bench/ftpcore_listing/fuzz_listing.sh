#!/bin/sh
# Builds the listing parser's libFuzzer target with clang under
# AddressSanitizer and UndefinedBehaviorSanitizer and runs it for a bounded
# time (seconds, default 60). Needs the Debian packages clang and
# libclang-rt-14-dev. Exit status 0 when nothing was found.
set -e
SECONDS_TO_RUN=${1:-60}
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
WORK=${FUZZ_WORK:-$(mktemp -d /tmp/listing-fuzz.XXXXXX)}
ENGINE=$ROOT/ftpcore/src
mkdir -p "$WORK/corpus"
clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$ROOT/ftpcore/include" -I"$ENGINE" -I"$ROOT/uikit/include" -I"$ROOT/filekit/include" -I"$ROOT/platform/include" \
  "$HERE/listing_fuzzer.cpp" \
  "$ENGINE"/listing/date_scanners.cpp "$ENGINE"/listing/date_text.cpp "$ENGINE"/listing/dos_format.cpp \
  "$ENGINE"/listing/line_fields.cpp "$ENGINE"/listing/login_state.cpp "$ENGINE"/listing/numeric_date.cpp \
  "$ENGINE"/listing/parse_listing_line.cpp "$ENGINE"/listing/server_layout.cpp "$ENGINE"/listing/server_path.cpp \
  "$ENGINE"/listing/server_tables.cpp "$ENGINE"/listing/type_rules.cpp "$ENGINE"/listing/unix_format.cpp \
  "$ENGINE"/listing/vms_format.cpp "$ENGINE"/settings/record_access.cpp "$ENGINE"/settings/keyword_tables.cpp \
  "$ROOT/platform/kernel/codepages.cpp" -o "$WORK/listing_fuzzer"
# Seeds: one line of each server family the tests know.
i=0
for seed in "$HERE"/seeds/*; do
  cp "$seed" "$WORK/corpus/seed$i"
  i=$((i + 1))
done
cd "$WORK"
./listing_fuzzer -max_total_time="$SECONDS_TO_RUN" -max_len=2048 -print_final_stats=1 corpus
