#!/usr/bin/env bash
# Downloads a large file from python3's http.server on 127.0.0.1, beside curl fetching the
# same file from the same server; then `checksum` of that file beside coreutils cksum.
#   bash bench/net_http.sh [megabytes]   (default 512)
# Nothing but 127.0.0.1 is contacted. Peers are shown under the "limit" column.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
mb=${1:-512}
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/srv"
head -c "$((mb * 1024 * 1024))" /dev/urandom > "$work/srv/big.bin"
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
/usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/srv" >/dev/null 2>&1 &
pid=$!
for _ in $(seq 50); do curl -s -o /dev/null "http://127.0.0.1:$port/" && break; sleep 0.1; done
url="http://127.0.0.1:$port/big.bin"

op="download $mb MB over HTTP"
if command -v curl >/dev/null; then
  bench_time "$op" limit curl -s -o "$work/curl.bin" "$url"
fi
printf 'copy %s %s/nx.bin\n' "$url" "$work" > "$work/get.do"
bench_time "$op" Nexum bash -c "bench_nexum < \"$work/get.do\""
cmp -s "$work/srv/big.bin" "$work/nx.bin" || echo "$op: the copy differs" >&2

op="checksum of $mb MB"
bench_time "$op" limit cksum "$work/srv/big.bin"
printf 'checksum %s/srv/big.bin\n' "$work" > "$work/ck.do"
bench_time "$op" Nexum bash -c "bench_nexum < \"$work/ck.do\""
