#!/bin/sh
# Throughput of the suite's ftpserver beside Debian's vsftpd serving the same
# files in the same run, curl as the client, on 127.0.0.1 only:
#   one large download, one large upload, 32 concurrent clients (16 up, 16 down).
# usage: bench/ftpserver/run.sh [path/to/ftpserver] [megabytes]
# vsftpd is the copy scripts/install-deps unpacks (VSFTPD=path to choose another).
set -eu
SERVER=${1:-$(dirname "$0")/../../build/bin/ftpserver}
MB=${2:-256}
VSFTPD=${VSFTPD:-$(cd "$(dirname "$0")/../.." && pwd)/build/deps/vsftpd/usr/sbin/vsftpd}
[ -x "$VSFTPD" ] || { echo "no vsftpd at $VSFTPD: run scripts/install-deps" >&2; exit 1; }
WORK=$(mktemp -d)
chmod 755 "$WORK"
PIDS=""
cleanup() { for p in $PIDS; do kill "$p" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$WORK"; }
trap cleanup EXIT INT TERM

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'; }
now() { date +%s.%N; }
rate() { python3 -c "import sys; print('%.1f' % ($1 / ($3 - $2)))"; }

mkdir -p "$WORK/root/pub" "$WORK/home/windows" "$WORK/vsroot/pub" "$WORK/empty" "$WORK/out"
chmod 755 "$WORK/vsroot/pub"
head -c $((MB * 1048576)) /dev/urandom > "$WORK/big.bin"
head -c $((MB * 1048576 / 16)) /dev/urandom > "$WORK/part.bin"
for root in "$WORK/root/pub" "$WORK/vsroot/pub"; do
  cp "$WORK/big.bin" "$root/big.bin"
  for i in $(seq 0 15); do cp "$WORK/part.bin" "$root/p$i.bin"; done
done

OPORT=$(free_port)
printf '[FTP Server Users]\nbench=0\n\n[bench]\nOndrel FTP=\nPASSWORD=bench\nDEFAULT-DIRECTORY=C:\\pub [rwdsl]\n' > "$WORK/home/windows/QFTPUSER.INI"
printf '[FTP Server Global Data]\nMAX-USERS=40\n' > "$WORK/home/windows/QNAPPS.INI"
"$SERVER" --home "$WORK/home" --drive "C=$WORK/root" --address 127.0.0.1 --port "$OPORT" > "$WORK/ondrel.out" 2>&1 &
PIDS="$PIDS $!"

VPORT=$(free_port)
cat > "$WORK/vsftpd.conf" <<CONF
listen=YES
listen_ipv6=NO
listen_address=127.0.0.1
listen_port=$VPORT
background=NO
anonymous_enable=YES
anon_root=$WORK/vsroot
no_anon_password=YES
local_enable=NO
write_enable=YES
anon_upload_enable=YES
anon_other_write_enable=YES
anon_world_readable_only=NO
anon_umask=022
pasv_enable=YES
connect_from_port_20=NO
secure_chroot_dir=$WORK/empty
run_as_launching_user=YES
ftp_username=$(id -un)
seccomp_sandbox=NO
xferlog_enable=NO
max_clients=64
max_per_ip=64
CONF
"$VSFTPD" "$WORK/vsftpd.conf" > "$WORK/vsftpd.out" 2>&1 &
PIDS="$PIDS $!"
sleep 1

measure() { # name url-prefix
  name=$1; url=$2
  t0=$(now); curl -sS --max-time 600 -o "$WORK/out/$name.down" "$url/big.bin"; t1=$(now)
  cmp -s "$WORK/out/$name.down" "$WORK/big.bin" || { echo "$name: download differs" >&2; exit 1; }
  down=$(rate "$MB" "$t0" "$t1")
  t0=$(now); curl -sS --max-time 600 -T "$WORK/big.bin" "$url/up.bin"; t1=$(now)
  up=$(rate "$MB" "$t0" "$t1")
  t0=$(now)
  for i in $(seq 0 15); do
    curl -sS --max-time 600 -o "$WORK/out/$name.p$i" "$url/p$i.bin" &
    curl -sS --max-time 600 -T "$WORK/part.bin" "$url/u$i.bin" &
  done
  wait; t1=$(now)
  for i in $(seq 0 15); do cmp -s "$WORK/out/$name.p$i" "$WORK/part.bin" || { echo "$name: p$i differs" >&2; exit 1; }; done
  many=$(rate "$((MB * 2))" "$t0" "$t1")
  echo "$name $down $up $many"
}

O=$(measure ondrel "ftp://bench:bench@127.0.0.1:$OPORT")
cmp -s "$WORK/root/pub/up.bin" "$WORK/big.bin" || { echo "ondrel: upload differs" >&2; exit 1; }
V=$(measure vsftpd "ftp://anonymous:x@127.0.0.1:$VPORT/pub")
cmp -s "$WORK/vsroot/pub/up.bin" "$WORK/big.bin" || { echo "vsftpd: upload differs" >&2; exit 1; }
echo "MB/s            download   upload   32 clients"
echo "$O" | awk '{printf "ftpserver   %10s %8s %12s\n", $2, $3, $4}'
echo "$V" | awk '{printf "vsftpd      %10s %8s %12s\n", $2, $3, $4}'
echo "$O $V" | awk '{printf "ratio       %10.2f %8.2f %12.2f\n", $2/$6, $3/$7, $4/$8}'
