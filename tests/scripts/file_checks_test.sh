#!/usr/bin/env bash
# The files the programs read and write are checked: output to a full disk, a table too large or a pipe in
# place of a table, a screenshot to a pipe nobody reads or to a full disk, and a file size limit (ulimit -f),
# which must make a write fail with a message instead of ending the program by its signal.
#
# Usage: file_checks_test.sh tools GRIDFIGHTER_TOOLS   (needs GRIDFIGHTER_ASSETS)
#        file_checks_test.sh game GRIDFIGHTER          (the desktop game, run with SDL's dummy drivers)
set -u
mode=${1:?tools or game}
program=${2:?the program}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME CODE TEXT: the last run ended with CODE and said TEXT on its error output.
expect() {
    if [[ $code -ne $2 ]]; then
        echo "FAIL $1: exit code $code, expected $2; it said: $(cat "$work/err")"
        failures=$((failures + 1))
    elif [[ -n $3 ]] && ! grep -qF -- "$3" "$work/err"; then
        echo "FAIL $1: no \"$3\" in: $(cat "$work/err")"
        failures=$((failures + 1))
    else
        echo "ok   $1"
    fi
}

run() { timeout 60 "$@" > "$work/out" 2> "$work/err"; code=$?; }

case $mode in
tools)
    timeout 60 "$program" csv "$GRIDFIGHTER_ASSETS/Monster.csv" > /dev/full 2> "$work/err"
    code=$?
    expect "output to a full disk" 1 "csv: cannot write its output (No space left on device)"

    # Sparse: nine mebibytes that take no room on the disk.
    truncate -s 9M "$work/big.csv"
    run "$program" csv "$work/big.csv"
    expect "csv of a table too large" 2 "\"$work/big.csv\" is too large (9437184 bytes; at most 8388608)"
    run "$program" encounters --level 1 --monsters "$work/big.csv"
    expect "encounters on a table too large" 2 "is too large (9437184 bytes; at most 8388608)"

    mkfifo "$work/pipe.csv"
    run "$program" csv "$work/pipe.csv"
    expect "csv of a pipe" 2 "is not a file"
    run "$program" encounters --level 1 --monsters "$work/pipe.csv"
    expect "encounters on a pipe" 2 "is not a file"

    # 48 KiB: the save takes a few steps, then its writes fail as on a full disk.
    (ulimit -f 48 && exec "$program" campaign --seed 3 --max-attempts 1 --save "$work/limited.db") \
        > "$work/out" 2> "$work/err"
    code=$?
    expect "campaign under a file size limit" 1 "the file has reached its size limit"
    ;;
game)
    export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
    mkfifo "$work/shot.png"
    run "$program" --save "$work/progress.db" --quit-after 0.2 --screenshot "$work/shot.png"
    expect "screenshot to a pipe nobody reads" 3 "\"$work/shot.png\" is a pipe that nobody reads"
    run "$program" --save "$work/progress.db" --quit-after 0.2 --screenshot /dev/full
    expect "screenshot to a full disk" 3 "\"/dev/full\" could not be written whole (No space left on device)"
    (ulimit -f 16 && exec "$program" --save "$work/progress.db" --quit-after 0.2 --screenshot "$work/big.png") \
        > "$work/out" 2> "$work/err"
    code=$?
    expect "screenshot under a file size limit" 3 "could not be written whole (File too large)"
    run "$program" --save "$work/progress.db" --quit-after 0.2 --screenshot "$work/fine.png"
    expect "a screenshot that can be written" 0 ""
    [[ -s "$work/fine.png" ]] || { echo "FAIL the screenshot is empty"; failures=$((failures + 1)); }
    ;;
*)
    echo "usage: $0 tools|game PROGRAM" >&2
    exit 2
    ;;
esac
exit $((failures > 0))
