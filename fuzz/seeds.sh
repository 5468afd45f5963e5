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
  wav | mp3 | midi | mci)
    "$build/fuzz/seedmaker" "$name" "$dir"
    ;;
esac
