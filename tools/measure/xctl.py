# Keys and screenshots on the X display in $DISPLAY through libX11 and the XTEST
# extension (ctypes, nothing to install): play-measure.sh plays the game with it.
#   xctl.py key NAME...           presses and releases each key, 0.2 s apart
#   xctl.py hold NAME SECONDS     holds the key down that long (a walk of a few steps)
#   xctl.py shot OUT.png          the root window as a PNG
#   xctl.py differ A.png B.png    the mean difference of two pictures' pixels (0-255)
#                                 and the share of B's that are near black
#   xctl.py fill                  stands in for a desktop's window manager (Xvfb has
#                                 none) with one rule: every window covers the
#                                 whole screen, as a full-screen window does; runs
#                                 until killed
#   xctl.py extent IN.png         width and height of the part of the picture that
#                                 is not black (the game's frame in the root window)
import ctypes, ctypes.util, struct, sys, time, zlib

KEYSYMS = {'Return': 0xFF0D, 'Escape': 0xFF1B, 'Left': 0xFF51, 'Up': 0xFF52, 'Right': 0xFF53, 'Down': 0xFF54,
           'space': 0x20, 'Tab': 0xFF09}


def display():
    x = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    d = x.XOpenDisplay(None)
    if not d:
        sys.exit('xctl: no X display')
    return x, d


def key(names, held=0.1):
    x, d = display()
    t = ctypes.CDLL(ctypes.util.find_library('Xtst') or 'libXtst.so.6')
    x.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    t.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
    x.XFlush.argtypes = [ctypes.c_void_p]
    for name in names:
        sym = KEYSYMS[name] if name in KEYSYMS else ord(name[0])
        code = x.XKeysymToKeycode(d, sym)
        t.XTestFakeKeyEvent(d, code, 1, 0)
        x.XFlush(d)
        time.sleep(held)
        t.XTestFakeKeyEvent(d, code, 0, 0)
        x.XFlush(d)
        time.sleep(0.2)


class XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.c_void_p), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


def shot(out):
    x, d = display()
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XGetImage.restype = ctypes.POINTER(XImage)
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                            ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    w, h = x.XDisplayWidth(d, 0), x.XDisplayHeight(d, 0)
    img = x.XGetImage(d, x.XDefaultRootWindow(d), 0, 0, w, h, 0xFFFFFFFF, 2).contents
    if img.bits_per_pixel != 32:
        sys.exit('xctl: %d bits a pixel' % img.bits_per_pixel)
    raw = ctypes.string_at(img.data, img.bytes_per_line * h)
    rows = []
    for y in range(h):
        line = raw[y * img.bytes_per_line:y * img.bytes_per_line + 4 * w]
        rgb = bytearray(3 * w)
        rgb[0::3], rgb[1::3], rgb[2::3] = line[2::4], line[1::4], line[0::4]
        rows.append(b'\x00' + bytes(rgb))

    def chunk(tag, data):
        return struct.pack('>I', len(data)) + tag + data + struct.pack('>I', zlib.crc32(tag + data))
    png = (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
           chunk(b'IDAT', zlib.compress(b''.join(rows))) + chunk(b'IEND', b''))
    open(out, 'wb').write(png)


def pixels(path):
    data = open(path, 'rb').read()
    w, h = struct.unpack('>II', data[16:24])
    idat, at = b'', 8
    while at < len(data):
        n, tag = struct.unpack('>I4s', data[at:at + 8])
        if tag == b'IDAT':
            idat += data[at + 8:at + 8 + n]
        at += 12 + n
    raw = zlib.decompress(idat)
    return w, h, raw


def differ(a, b):
    wa, ha, ra = pixels(a)
    wb, hb, rb = pixels(b)
    if (wa, ha) != (wb, hb):
        print('255 0')
        return
    total = dark = n = 0
    for y in range(0, ha, 4):
        at = y * (3 * wa + 1) + 1
        for x in range(0, 3 * wa, 12):
            p, q = ra[at + x:at + x + 3], rb[at + x:at + x + 3]
            total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
            dark += q[0] + q[1] + q[2] < 24
            n += 1
    print('%.1f %.3f' % (total / (3 * n), dark / n))


def fill():
    x, d = display()
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XDisplayWidth.argtypes = x.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
    x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x.XMoveResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint]
    x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x.XFlush.argtypes = [ctypes.c_void_p]
    root, w, h = x.XDefaultRootWindow(d), x.XDisplayWidth(d, 0), x.XDisplayHeight(d, 0)
    x.XSelectInput(d, root, 1 << 20)  # SubstructureRedirectMask
    event = (ctypes.c_long * 24)()
    while True:
        x.XNextEvent(d, event)
        kind = event[0] & 0xFFFFFFFF
        if kind in (20, 23):  # MapRequest, ConfigureRequest: the window is event[5]
            window = event[5] & 0xFFFFFFFFFFFFFFFF
            x.XMoveResizeWindow(d, window, 0, 0, w, h)
            if kind == 20:
                x.XMapWindow(d, window)
            x.XFlush(d)


def extent(path):
    w, h, raw = pixels(path)
    right = bottom = 0
    for y in range(0, h, 2):
        row = raw[y * (3 * w + 1) + 1:(y + 1) * (3 * w + 1)]
        for x in range(0, w, 2):
            if row[3 * x] + row[3 * x + 1] + row[3 * x + 2] > 24:
                right, bottom = max(right, x + 2), max(bottom, y + 2)
    print('%d %d' % (right, bottom))


if __name__ == '__main__':
    {'key': lambda a: key(a), 'hold': lambda a: key(a[:1], float(a[1])), 'fill': lambda a: fill(), 'shot': lambda a: shot(a[0]), 'differ': lambda a: differ(a[0], a[1]),
     'extent': lambda a: extent(a[0])}[sys.argv[1]](sys.argv[2:])
