#!/usr/bin/env bash
# Makes the game's sound effects and music loops with sox (Debian package `sox`) into content/Sounds.
# The WAV files are committed; run this again only to change a sound. 22050 Hz, mono, 16 bit.
# Pitches are semitones from A4 (440 Hz): C4 = -9, C5 = 3, C6 = 15.
set -euo pipefail
command -v sox >/dev/null || { echo "sox is needed: apt-get install sox" >&2; exit 1; }
root="$(cd "$(dirname "$0")/.." && pwd)"
se="$root/content/Sounds/SE"
bgm="$root/content/Sounds/BGM"
mkdir -p "$se" "$bgm"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fmt=(-r 22050 -c 1 -b 16)
# Helpers run in command substitutions, so each takes a fresh file name rather than a counter.
fresh() { mktemp -p "$work" "$1XXXXXX.wav"; }

# note TYPE SEMITONE SECONDS VOLUME: one note with soft edges, printed as a file name.
note() {
    local f release
    f="$(fresh n)"
    release=$(awk -v d="$3" 'BEGIN { r = d * 0.6; if (r > 0.4) r = 0.4; print r }')
    sox -n "${fmt[@]}" "$f" synth "$3" "$1" "%$2" fade h 0.006 "$3" "$release" vol "$4"
    echo "$f"
}
rest() {
    local f
    f="$(fresh r)"
    sox -n "${fmt[@]}" "$f" trim 0 "$1"
    echo "$f"
}
# combine seq|mix FILE...: the files one after another, or on top of each other, as a new file.
combine() {
    local how="$1" f; shift
    f="$(fresh j)"
    if [ "$how" = seq ] || [ $# -eq 1 ]; then sox "$@" "${fmt[@]}" "$f"; else sox -m "$@" "${fmt[@]}" "$f"; fi
    echo "$f"
}
# chord TYPE SECONDS VOLUME SEMITONE...: the notes at once.
chord() {
    local type="$1" d="$2" v="$3"; shift 3
    local parts=() s
    for s in "$@"; do parts+=("$(note "$type" "$s" "$d" "$v")"); done
    combine mix "${parts[@]}"
}
# finish IN OUT SECONDS [EFFECT...]: effects, cut to length, levelled a little below full scale.
finish() {
    local in="$1" out="$2" len="$3"; shift 3
    sox "$in" "${fmt[@]}" "$work/fx.wav" "$@"
    sox "$work/fx.wav" "${fmt[@]}" "$out" trim 0 "$len" gain -n -3
}

# ---- effects
# Pi: a bright, short "yes" blip.
finish "$(note sine 15 0.12 0.8)" "$se/Pi.wav" 0.2 pad 0 0.08 reverb 20
# Bu: a low, muffled "no" buzz, falling a little.
finish "$(combine seq "$(note sawtooth -21 0.14 0.4)" "$(note sawtooth -23 0.16 0.4)")" "$se/Bu.wav" 0.35 lowpass 700 gain -4
# Moth: a soft wooden tap.
finish "$(note pluck -2 0.2 0.9)" "$se/Moth.wav" 0.3 lowpass 2500 pad 0 0.1 reverb 15
# Ka: a dry click for the next line of text.
sox -n "${fmt[@]}" "$work/ka.wav" synth 0.03 pinknoise fade h 0.001 0.03 0.025
finish "$work/ka.wav" "$se/Ka.wav" 0.06 highpass 1500
# Pirorin: three rising notes and a ring.
finish "$(combine seq "$(note sine 15 0.08 0.7)" "$(note sine 19 0.08 0.7)" "$(note sine 22 0.45 0.7)")" "$se/Pirorin.wav" 0.8 pad 0 0.2 reverb 40
# StartChapter: a rising chime over a low chord.
rise="$(combine seq "$(note triangle 3 0.14 0.6)" "$(note triangle 7 0.14 0.6)" "$(note triangle 10 0.14 0.6)" \
    "$(note triangle 15 0.45 0.6)")"
finish "$(combine mix "$rise" "$(chord sine 0.87 0.25 -9 -5 -2)")" "$se/StartChapter.wav" 0.95 pad 0 0.1 reverb 40

# ---- music: loops of four bars, each a pad of chords under a melody.
# track TYPE BEAT VOLUME STEP...: a melody; a step is a semitone or "r" (rest), with ":beats" to hold.
track() {
    local type="$1" beat="$2" v="$3"; shift 3
    local parts=() step s len
    for step in "$@"; do
        s="${step%%:*}"
        len=1; [ "$s" != "$step" ] && len="${step#*:}"
        len=$(awk -v b="$beat" -v l="$len" 'BEGIN { print b * l }')
        if [ "$s" = r ]; then parts+=("$(rest "$len")"); else parts+=("$(note "$type" "$s" "$len" "$v")"); fi
    done
    combine seq "${parts[@]}"
}
# pad TYPE SECONDS VOLUME "CHORD" ...: one chord (semitones separated by spaces) per bar.
pad() {
    local type="$1" d="$2" v="$3"; shift 3
    local parts=() c
    # shellcheck disable=SC2086
    for c in "$@"; do parts+=("$(chord "$type" "$d" "$v" $c)"); done
    combine seq "${parts[@]}"
}

# 01-Home: calm and warm, C major, C - Am - F - G.
home="$(combine mix \
    "$(pad sine 2 0.15 "-21 -9 -5 -2" "-24 -12 -9 -5" "-28 -16 -12 -9" "-26 -14 -10 -7")" \
    "$(track pluck 0.25 0.8 7 r 3 7 10:2 7 r  3 r 0 3 7:2 r r  0 r -4 0 3:2 5 3  2 r -2 2 5:2 2 r)")"
finish "$home" "$bgm/01-Home.wav" 8 lowpass 4000 reverb 30

# 02-Title: quiet and curious, A minor, Am - F - C - E.
title="$(combine mix \
    "$(pad sine 2 0.2 "-24 -12 -9 -5" "-28 -16 -12 -9" "-21 -9 -5 -2" "-29 -17 -13 -10")" \
    "$(track sine 0.5 0.35 12 15 19:2  8 12 15:2  10 7 3:2  11:2 8 r)")"
finish "$title" "$bgm/02-Title.wav" 8 reverb 50

# 98-Acoustic: a picked guitar, G major, G - Em - C - D, eighth-note arpeggios.
acoustic="$(combine mix \
    "$(track pluck 0.25 0.6 -14 -7 -2 2 -2 -7 -2 2  -17 -10 -5 -2 -5 -10 -5 -2  -21 -14 -9 -5 -9 -14 -9 -5  -19 -12 -7 -3 -7 -12 -7 -3)" \
    "$(track pluck 1 0.35 -26 -26 -29 -29 -33 -33 -31 -31)")"
finish "$acoustic" "$bgm/98-Acoustic.wav" 8 lowpass 3500 reverb 20

for f in "$se"/*.wav "$bgm"/*.wav; do
    printf '%-16s %6.2f s %7d bytes\n' "$(basename "$f")" "$(soxi -D "$f")" "$(stat -c %s "$f")"
done
