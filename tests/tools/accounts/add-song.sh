#!/bin/sh
# An editor that adds one song to the end of a list it is given, numbered after the last, and
# leaves any other file alone.
case "$1" in
*.uta)
    songs=$(grep -c '^No:' "$1")
    printf 'No: %d\nTITLE: haru.wav\nPRICE: 3\n' $((songs + 1)) >> "$1"
    ;;
esac
