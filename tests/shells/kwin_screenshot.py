"""The whole screen through KWin's ScreenShot2 (allowed to any client with
KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1), written as a binary PPM to the path given."""

import os
import sys
import threading

import dbus

bus = dbus.SessionBus()
shots = dbus.Interface(bus.get_object("org.kde.KWin", "/org/kde/KWin/ScreenShot2"), "org.kde.KWin.ScreenShot2")
read_end, write_end = os.pipe()
data = []
reader = threading.Thread(target=lambda: data.append(os.fdopen(read_end, "rb").read()))
reader.start()
result = shots.CaptureWorkspace({"native-resolution": True}, dbus.types.UnixFd(write_end))
os.close(write_end)
reader.join()
width, height, stride = int(result["width"]), int(result["height"]), int(result["stride"])
pixels = bytearray()
for row in range(height):  # QImage's 32-bit formats: B, G, R, A in memory
    line = data[0][row * stride:row * stride + width * 4]
    for x in range(0, len(line), 4):
        pixels += bytes((line[x + 2], line[x + 1], line[x]))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6 %d %d 255\n" % (width, height) + bytes(pixels))
