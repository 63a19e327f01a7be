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

# ---- music: bars of a pad of chords under a melody.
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


# ---- the rooms' effects
# Unlock: a lock's bolt drawn back, a low knock and a click.
finish "$(combine seq "$(note pluck -26 0.12 0.9)" "$(rest 0.04)" "$(note pluck -14 0.1 0.8)")" "$se/Unlock.wav" 0.4 lowpass 1800 reverb 15
# DoorOpen: a heavy door, a long creak falling in pitch, then the thud.
sox -n "${fmt[@]}" "$work/creak.wav" synth 0.9 sawtooth 190-120 tremolo 23 60 vol 0.35
finish "$(combine seq "$work/creak.wav" "$(note pluck -33 0.4 0.9)")" "$se/DoorOpen.wav" 1.4 lowpass 1200 reverb 30
# Gear: two teeth catching, a dry double tick.
finish "$(combine seq "$(note square 22 0.02 0.5)" "$(rest 0.05)" "$(note square 20 0.02 0.5)")" "$se/Gear.wav" 0.2 highpass 800 lowpass 5000
# Chime: the tall clock striking once, a low bell with its overtones.
finish "$(chord sine 2.4 0.3 -21 -9 -2 3 10)" "$se/Chime.wav" 2.6 reverb 60
# MusicBox: the six notes of Yukie's song, high and bright, as a music box plays them.
finish "$(track pluck 0.3 0.7 22 19 20 17 15 19:3)" "$se/MusicBox.wav" 2.6 highpass 300 reverb 40

# ---- themes: sections of four bars (one chord a bar under a melody), arranged into a minute or more.
# section BEAT LEADTYPE LEADVOL PADTYPE PADVOL "STEPS" "CHORD" "CHORD" "CHORD" "CHORD": one section as a
# file; each bar is four beats.
section() {
    local beat="$1" lt="$2" lv="$3" pt="$4" pv="$5" steps="$6"; shift 6
    local bar
    bar=$(awk -v b="$beat" 'BEGIN { print b * 4 }')
    # shellcheck disable=SC2086
    combine mix "$(pad "$pt" "$bar" "$pv" "$@")" "$(track "$lt" "$beat" "$lv" $steps)"
}
# ticks BEAT BARS VOLUME: a soft clock tick on every beat (the workshop and the tower).
ticks() {
    local parts=() i
    for ((i = 0; i < $2 * 4; i++)); do
        if ((i % 2 == 0)); then parts+=("$(note pluck 27 "$1" "$3")"); else parts+=("$(note pluck 22 "$1" "$(awk -v v="$3" 'BEGIN { print v * 0.7 }')")"); fi
    done
    combine seq "${parts[@]}"
}
# theme OUT SECONDS EFFECTS -- SECTION...: the sections one after another, finished as a loop.
theme() {
    local out="$1" len="$2"; shift 2
    local fx=()
    while [ "$1" != -- ]; do fx+=("$1"); shift; done
    shift
    finish "$(combine seq "$@")" "$work/theme.wav" "$len" "${fx[@]}"
    sox "$work/theme.wav" -C 3 "$out"
    rm -f "${out%.ogg}.wav"
}

# Chords (semitones from A4), as the themes use them.
C="-21 -9 -5 -2"; G="-26 -14 -10 -7"; Am="-24 -12 -9 -5"; F="-28 -16 -12 -9"; Em="-29 -17 -10 -5"
Dm="-31 -19 -16 -12"; Bb="-23 -11 -7 -4"; A="-24 -12 -8 -5"; Gm="-26 -14 -11 -7"; Eb="-30 -18 -14 -11"
D="-31 -19 -15 -12"; E="-29 -17 -13 -10"; B="-22 -10 -6 -3"

# 01-Home: calm and warm, C major.
a="$(section 0.5 pluck 0.7 sine 0.15 "7 3 7 10  7:2 3 0  0 -4 0 3  2:4" "$C" "$Am" "$F" "$G")"
b="$(section 0.5 pluck 0.7 sine 0.15 "12 10 7 10  12:2 15 12  10 8 7 5  7:4" "$F" "$G" "$Em" "$Am")"
c="$(section 0.5 pluck 0.7 sine 0.15 "3 5 7 8  10:2 7 3  5 3 2 -2  3:4" "$F" "$G" "$Am" "$C")"
theme "$bgm/01-Home.ogg" 64 lowpass 4000 reverb 30 -- "$a" "$b" "$a" "$c" "$a" "$b" "$c" "$a"

# 02-Title: quiet and curious, A minor.
a="$(section 0.5 sine 0.35 sine 0.2 "12 15 19:2  8 12 15:2  10 7 3:2  11:2 8 r" "$Am" "$F" "$C" "$E")"
b="$(section 0.5 sine 0.35 sine 0.2 "15 12 8 12  10:2 7 r  8 10 12 15  14:4" "$Dm" "$F" "$Am" "$E")"
c="$(section 0.5 sine 0.35 sine 0.2 "19 17 15 12  15:2 12 10  8 7 8 10  12:4" "$F" "$C" "$E" "$Am")"
theme "$bgm/02-Title.ogg" 64 reverb 50 -- "$a" "$b" "$a" "$c" "$b" "$a" "$c" "$a"

# 03-Opening: dusk on the hill, E minor, slow (the opening and the interlude).
a="$(section 0.6 sine 0.35 triangle 0.15 "7:2 10 9  7:2 5 2  3 5 7 9  7:4" "$Em" "-33 -21 -14 -9" "$Am" "$B")"
b="$(section 0.6 sine 0.35 triangle 0.15 "14:2 12 10  9:2 10 12  10 9 7 5  2:4" "$G" "$D" "$Em" "$B")"
c="$(section 0.6 sine 0.35 triangle 0.15 "7 9 10 12  14:3 15  14 12 10 9  7:4" "-33 -21 -14 -9" "$G" "$Am" "$Em")"
theme "$bgm/03-Opening.ogg" 67 lowpass 3500 reverb 60 -- "$a" "$b" "$a" "$c" "$b" "$c" "$a"

# 04-Workshop: the clockmaker's room, D minor over a ticking clock.
a="$(section 0.5 pluck 0.6 triangle 0.14 "5 r 8 12  10 8 7:2  5 7 8 10  7:4" "$Dm" "$Bb" "$C" "$A")"
b="$(section 0.5 pluck 0.6 triangle 0.14 "12 r 13 12  10:2 8 7  8 10 12 15  12:4" "$F" "$Bb" "$C" "$Dm")"
c="$(section 0.5 pluck 0.6 triangle 0.14 "5 5 7 8  10 r 8 7  5 3 0 3  5:4" "$Dm" "$Gm" "$A" "$Dm")"
d="$(section 0.5 pluck 0.6 triangle 0.14 "8 r 7 5  3:2 5 7  8 7 5 3  5:2 r r" "$Bb" "$C" "$A" "$Dm")"
tune="$(combine seq "$a" "$b" "$a" "$c" "$b" "$d" "$a" "$d")"
theme "$bgm/04-Workshop.ogg" 64 lowpass 3800 reverb 25 -- "$(combine mix "$tune" "$(ticks 0.5 32 0.12)")"

# 05-Study: snow at the window, F major, bell-like.
a="$(section 0.45 sine 0.4 triangle 0.13 "12 r 15 12  10 8 10:2  8 7 5 7  8:4" "$F" "$Dm" "$Gm" "$C")"
b="$(section 0.45 sine 0.4 triangle 0.13 "15 17 15 13  12:2 10 8  10 12 13 10  12:4" "$Bb" "$F" "$Gm" "$Am")"
c="$(section 0.45 sine 0.4 triangle 0.13 "8 12 15 17  15:2 12 r  13 12 10 7  8:4" "$F" "$Bb" "$C" "$F")"
theme "$bgm/05-Study.ogg" 65 reverb 70 -- "$a" "$b" "$a" "$c" "$b" "$a" "$c" "$a" "$b"

# 06-Tower: the great clock's works, G minor, driving.
a="$(section 0.36 pluck 0.6 square 0.06 "10 10 13 17  15 13 12 10  8 8 12 15  17:2 15 12" "$Gm" "$Eb" "$F" "$D")"
b="$(section 0.36 pluck 0.6 square 0.06 "13 15 17 13  15 17 18 15  12 13 15 12  9:2 10 12" "$Eb" "$F" "$Gm" "$D")"
c="$(section 0.36 pluck 0.6 square 0.06 "17 r 15 r  13 r 12 r  10 12 13 15  17:4" "$Gm" "$Eb" "$F" "$D")"
d="$(section 0.36 pluck 0.6 square 0.06 "10:2 12 13  15:2 13 12  10 9 10 12  10:4" "$Eb" "$F" "$D" "$Gm")"
tune="$(combine seq "$a" "$b" "$a" "$c" "$d" "$a" "$b" "$c" "$d" "$a" "$d")"
theme "$bgm/06-Tower.ogg" 63 lowpass 3000 reverb 30 -- "$(combine mix "$tune" "$(ticks 0.36 44 0.1)")"

# 07-Ending: Yukie's song (G E F D C E), C major, warm.
a="$(section 0.55 pluck 0.6 sine 0.16 "10:2 7 8  5:2 3 7  10:2 12 10  7:4" "$C" "$G" "$F" "$C")"
b="$(section 0.55 pluck 0.6 sine 0.16 "12:2 10 8  7:2 5 3  5 7 8 10  12:4" "$F" "$C" "$Dm" "$G")"
c="$(section 0.55 pluck 0.6 sine 0.16 "15:2 12 10  8:2 10 12  10 8 7 5  3:4" "$Am" "$F" "$G" "$C")"
theme "$bgm/07-Ending.ogg" 70 lowpass 4500 reverb 45 -- "$a" "$b" "$a" "$c" "$b" "$c" "$a" "$a"

# 08-Quiz: light and quick, F major: the one quiz music (the quiz window's default, BGM1).
a="$(section 0.3 pluck 0.6 triangle 0.12 "8 12 15 12  13 12 10 8  10 7 5 7  8 r 8 r" "$F" "$Bb" "$C" "$F")"
b="$(section 0.3 pluck 0.6 triangle 0.12 "15 13 12 10  12 10 8 7  5 7 8 10  12 r 15 r" "$Dm" "$Bb" "$C" "$F")"
theme "$bgm/08-Quiz.ogg" 62 lowpass 4500 reverb 20 -- "$a" "$b" "$a" "$b" "$a" "$a" "$b" "$a" "$b" "$a" "$b" "$a" "$a"

# 98-Acoustic: a picked guitar, G major, G - Em - C - D, eighth-note arpeggios.
acoustic="$(combine mix \
    "$(track pluck 0.25 0.6 -14 -7 -2 2 -2 -7 -2 2  -17 -10 -5 -2 -5 -10 -5 -2  -21 -14 -9 -5 -9 -14 -9 -5  -19 -12 -7 -3 -7 -12 -7 -3)" \
    "$(track pluck 1 0.35 -26 -26 -29 -29 -33 -33 -31 -31)")"
finish "$acoustic" "$bgm/98-Acoustic.wav" 8 lowpass 3500 reverb 20

for f in "$se"/*.wav "$bgm"/*.wav "$bgm"/*.ogg; do
    [ -e "$f" ] || continue
    printf '%-16s %6.2f s %7d bytes\n' "$(basename "$f")" "$(soxi -D "$f")" "$(stat -c %s "$f")"
done
