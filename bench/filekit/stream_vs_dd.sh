#!/usr/bin/env bash
# Sequential write and read throughput of FILEKIT streams beside dd on the
# same 256 MB file in the same folder, in one run.
# Usage: stream_vs_dd.sh BUILD_DIR [FOLDER]
# Build BUILD_DIR without sanitizers for figures worth comparing.
set -euo pipefail
build=${1:?usage: stream_vs_dd.sh BUILD_DIR [FOLDER]}
folder=${2:-$(mktemp -d /tmp/ondrel-bench-XXXXXX)}
bench="$build/bin/filekit_stream_bench"
file="$folder/bench.dat"
trap 'rm -f "$file"' EXIT

# bytes per second from dd's summary line ("N bytes (...) copied, S s, ...")
dd_rate() {
  LC_ALL=C dd "$@" 2>&1 >/dev/null | awk '/copied/ { printf "%.0f\n", $1 / $(NF-3) }'
}
stream_rate() {
  ONDREL_BENCH_DIR="$folder" "$bench" --benchmark_filter="$1" --benchmark_format=json 2>/dev/null |
    awk -F': ' '/"bytes_per_second"/ { gsub(/,/, "", $2); printf "%.0f\n", $2; exit }'
}
mb() { awk -v r="$1" 'BEGIN { printf "%8.1f MB/s", r / 1e6 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

for block in 4096 32768; do
  dd_write=$(dd_rate if=/dev/zero of="$file" bs=$block count=$((268435456 / block)))
  stream_write=$(stream_rate "BM_StreamWrite/$block\$")
  dd_read=$(dd_rate if="$file" of=/dev/null bs=$block)
  stream_read=$(stream_rate "BM_StreamRead/$block\$")
  echo "block $block: write stream $(mb "$stream_write")  dd $(mb "$dd_write")  ratio $(ratio "$stream_write" "$dd_write")"
  echo "block $block: read  stream $(mb "$stream_read")  dd $(mb "$dd_read")  ratio $(ratio "$stream_read" "$dd_read")"
done
