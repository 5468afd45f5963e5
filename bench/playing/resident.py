#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Where a running program's resident memory lies, by kind of mapping (/proc/PID/smaps), in MiB:
#   bench/playing/resident.py PID
# Used for the side-by-side table of bench/README.md's MIDI memory section. The heap's own split
# (what FluidSynth holds in it) comes from heaptrack, see there.
import re
import sys

KINDS = [
    ("Qt 6 libraries and plugins", r"libQt6|/qt6/plugins/"),
    ("ICU", r"libicu"),
    ("font files", r"/usr/share/fonts/"),
    ("text rendering (HarfBuzz, FreeType, Fontconfig, PNG ...)",
     r"harfbuzz|freetype|fontconfig|graphite|libpng|brotli|expat|libz\.so|bz2|pcre"),
    ("X11, xcb, GL, Wayland", r"libX|libxcb|libGL|libEGL|libOpenGL|gbm|drm|wayland|xkbcommon|libICE|libSM"),
    ("FluidSynth and the libraries only it needs",
     r"fluidsynth|instpatch|gomp|readline|tinfo|libdb-|jack|libgobject"),
    ("GLib, D-Bus, systemd and the like",
     r"libglib|libgmodule|libgthread|systemd|lz4|zstd|lzma|gcrypt|gpg-error|capng|libdbus|libcap|libffi"),
    ("sound output (SDL, PulseAudio, ALSA)", r"SDL|pulse|asound|samplerate|libasyncns|memfd"),
    ("decoders (libsndfile and its codecs, libmpg123)",
     r"sndfile|FLAC|vorbis|ogg|opus|mpg123|mp3lame|twolame|gsm|mvec"),
    ("C and C++ runtime", r"libc\.so|libstdc|libm\.so|ld-linux|libgcc_s|/usr/lib/locale/"),
]


def kind(name):
    if name in ("", "[heap]"):
        return "heap and other anonymous memory"
    if name.startswith("[stack"):
        return "stacks"
    for label, pattern in KINDS:
        if re.search(pattern, name):
            return label
    return "the program's own code and other files"


def main():
    totals = {}
    name = ""
    with open(f"/proc/{sys.argv[1]}/smaps") as smaps:
        for line in smaps:
            mapping = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if mapping:
                name = mapping[1]
            elif line.startswith("Rss:"):
                label = kind(name)
                totals[label] = totals.get(label, 0) + int(line.split()[1])
    for label, kib in sorted(totals.items(), key=lambda item: -item[1]):
        print(f"{kib / 1024:6.1f} MiB  {label}")
    print(f"{sum(totals.values()) / 1024:6.1f} MiB  total")


if __name__ == "__main__":
    main()
