#!/usr/bin/env bash
# Starts the window front end under a virtual X display (xvfb-run), types a short session into the
# input line (with xdotool, when it is installed) and saves a PNG of the screen:
#   scripts/window-screenshot.sh [build/kav] [kav-window.png]
# Needs xvfb, xauth and xwd (Debian x11-apps); the PNG is written from xwd's dump by python3.
# Not part of `make test`.
set -euo pipefail
kav=$(realpath "${1:-build/kav}")
out=$(realpath -m "${2:-kav-window.png}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
export HOME="$work"
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  "$0" /WINDOW &
  pid=$!
  sleep 3
  if command -v xdotool >/dev/null 2>&1; then
    for line in "ZZZZ" "CALC 1+2"; do
      xdotool type --delay 30 "$line"
      xdotool key Return
      sleep 1
    done
  fi
  xwd -root -silent > screen.xwd
  kill "$pid" 2>/dev/null || true
' "$kav"
python3 - screen.xwd "$out" <<'PY'
# A 24- or 32-bit ZPixmap dump of xwd (big-endian header) written as an RGB PNG.
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
h = struct.unpack(">25I", data[:100])
header_size, width, height = h[0], h[4], h[5]
bits_per_pixel, bytes_per_line, ncolors = h[11], h[12], h[19]
if bits_per_pixel not in (24, 32):
    sys.exit("xwd dump has %d bits a pixel" % bits_per_pixel)
step = bits_per_pixel // 8
pixels = data[header_size + 12 * ncolors:]
byte_order = h[7]  # 0: LSBFirst (BGRX on this machine)
rows = bytearray()
for y in range(height):
    row = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
    rows.append(0)
    for x in range(width):
        p = row[x * step:x * step + step]
        rows += bytes((p[2], p[1], p[0])) if byte_order == 0 else bytes(p[-3:])
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
PY
echo "saved $out"
