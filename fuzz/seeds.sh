#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the seed corpus of one fuzz target into DIR, made here rather than copied from anywhere.
#   fuzz/seeds.sh NAME DIR [BUILD_DIR]
# The sound fuzzers' seeds (wav, mp3, midi, mci) come from BUILD_DIR/fuzz/seedmaker.
set -euo pipefail
name=$1
dir=$2
build=${3:-$(cd "$(dirname "$0")/.." && pwd)/build-fuzz}
mkdir -p "$dir"
case "$name" in
  songlist)
    printf 'No: 1\nTITLE: haru.wav\nPRICE: 215\nNo: 2\nTITLE: C:\\ongaku\\yoru.mid\nPRICE: 180\n' >"$dir/seed-example"
    printf 'No: 1\r\nTITLE: a.mp3\r\nPRICE: 3m20\r\n' >"$dir/seed-crlf"
    printf 'No:1 TITLE: x y.wav PRICE: -5' >"$dir/seed-shifted"
    printf '\xEF\xBB\xBFNo: 1\nTITLE: \x82\xA4\x82\xBD.wav\nPRICE: 99999999999\n' >"$dir/seed-bom-cp932"
    printf 'No: 1\nTITLE: %0300d\nPRICE: 1\nNo: 2\nTITLE:' 0 >"$dir/seed-long"
    ;;
  songlist_utf16)
    # A control byte (bit 0: big-endian; the rest: the size of the conversion's pieces), then
    # the text in UTF-16 without its mark.
    wide() { printf '%s' "$2" | iconv -f UTF-8 -t "$1"; }
    { printf '\x06'; wide UTF-16LE $'No: 1\r\nTITLE: haru\xe6\x98\xa5.wav\r\nPRICE: 215\r\n'; } >"$dir/seed-little"
    { printf '\x03'; wide UTF-16BE $'No: 1\nTITLE: \xf0\x9f\x8e\xb5.mid\nPRICE: 9\nNo: 2\nTITLE:'; } >"$dir/seed-big-pair"
    { printf '\x00'; wide UTF-16LE $'\xef\xbb\xbfNo: 1 TITLE: a.wav PRICE: 1'; printf '\x00\xdc'; } >"$dir/seed-lone-surrogate"
    { printf '\xfe'; wide UTF-16LE $'No:1 TITLE: x y.wav PRICE: -5'; printf 'x'; } >"$dir/seed-odd-byte"
    ;;
  wav | mp3 | midi | mci)
    "$build/fuzz/seedmaker" "$name" "$dir"
    ;;
esac
