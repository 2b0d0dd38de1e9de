# Writes an X window dump (xwd, 24 or 32 bits a pixel) as a PNG: play-measure.sh uses
# it for its screenshots. usage: xwd2png.py in.xwd out.png
import sys, struct, zlib
d = open(sys.argv[1], 'rb').read()
h = struct.unpack('>25I', d[:100])
hsize, w, hh, bpp, bpl, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
byte_order = h[7]
off = hsize + ncolors * 12
rows = []
for y in range(hh):
    n = bpp // 8
    r = d[off + y * bpl: off + y * bpl + w * n]
    out = bytearray(b'\x00')
    for x in range(w):
        p = r[x*n:x*n+n] + b'\x00'
        b, g, rr = (p[0], p[1], p[2]) if byte_order == 0 else (p[n-1], p[n-2], p[n-3])
        out += bytes((rr, g, b))
    rows.append(bytes(out))
def chunk(t, data): return struct.pack('>I', len(data)) + t + data + struct.pack('>I', zlib.crc32(t + data))
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, hh, 8, 2, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b'')
open(sys.argv[2], 'wb').write(png)
